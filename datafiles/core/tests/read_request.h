// The read requests tests and benches pass: the number counted from one, times in a chosen unit.
#pragma once

#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"

namespace testing_support {

// A request for scan, point or peak `number` (from one); times absolute unless `relative`.
inline ReadRequest request_from_one(int number, std::uint16_t unit = kTimeUnitMilliseconds,
                                    bool relative = false) {
  ReadRequest request{};
  request.relativeTime = relative ? 1 : 0;
  request.numberFromOne = 1;
  request.number = number;
  request.timeUnit = unit;
  return request;
}

}  // namespace testing_support
