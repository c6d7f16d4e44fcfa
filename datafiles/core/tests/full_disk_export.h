// A signal file written through the exports of dorax32 onto a disk with little room left.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "datafiles/core/exports.h"
#include "platform/testing/file_size_limit.h"

namespace testing_support {

// Opens `path` for `format`, announces three points and, with only `room` bytes of disk, writes
// them and closes the file. Answers the first failure of the writes and the close, kStatusOk when
// none failed; a file that does not open or take its header fails the test.
inline std::int16_t WriteThreePointsWithRoom(const char* path, std::int16_t format, rlim_t room) {
  if (const std::int16_t opened = WriteFileOpen(path, format); opened != kStatusOk) {
    ADD_FAILURE() << "the file does not open: " << opened;
    return opened;
  }
  HeaderInfo header{};
  header.scanCount = 3;
  if (const std::int16_t filled = FillHeaderInfo(&header); filled != kStatusOk) {
    ADD_FAILURE() << "the header is refused: " << filled;
    WriteFileClose();
    return filled;
  }
  std::int16_t answer = kStatusOk;
  FileSizeLimit full_disk(room);
  for (int i = 0; i < 3; ++i) {
    double values[2] = {i + 1.0, DBL_MAX};
    SignalPoint point{i * 100.0, values};
    if (answer == kStatusOk) answer = WriteSignal(&point);
  }
  const std::int16_t closed = WriteFileClose();
  return answer == kStatusOk ? closed : answer;
}

}  // namespace testing_support
