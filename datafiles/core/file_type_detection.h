// File-type detection: the format id of a file from its first bytes, its name and its companions.
#pragma once

#include <cstdint>
#include <string_view>

namespace dorax {

// Answers given only when member codes are asked for: the member files of multi-file data sets.
enum DataSetMember : std::int16_t {
  kMemberShimadzuDirectory = 101,
  kMemberShimadzuRecord = 102,
  kMemberIncosIndex = 103,    // ".mx"
  kMemberIncosData = 104,     // ".mi"
  kMemberInficonData = 105,   // ".acq"
  kMemberInficonIndex = 106,  // ".idx"
  kMemberKratosRun = 110,     // ".run"
};

// The format id 0..28 of the file at `path`, 100 when it is no data file the library knows or
// cannot be read, and with `member_codes` 101..110 for the member files of multi-file data sets
// (their format id otherwise). netCDF files answer 10 whatever they hold. The tests run in a fixed
// order on the first 300 bytes (missing bytes count as 0) and on the path, compared without regard
// to case; the first that matches answers.
std::int16_t DetectFileType(std::string_view path, bool member_codes);

}  // namespace dorax
