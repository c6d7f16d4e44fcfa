// Signal files written through the exports of dorax32, on a disk with room or with little left.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "datafiles/core/exports.h"
#include "platform/testing/file_size_limit.h"

namespace testing_support {

struct WrittenPoint {
  double time;  // milliseconds
  double value;
};

// Opens `path` for `format`, announces `announced` points under the title "round trip", writes
// `points` and closes the file; each call must succeed.
inline void WriteSignalFile(const char* path, std::int16_t format, std::int32_t announced,
                            const std::vector<WrittenPoint>& points) {
  ASSERT_EQ(WriteFileOpen(path, format), kStatusOk);
  HeaderInfo header{};
  header.scanCount = announced;
  header.title = const_cast<char*>("round trip");
  ASSERT_EQ(FillHeaderInfo(&header), kStatusOk);
  for (const WrittenPoint& p : points) {
    double values[2] = {p.value, DBL_MAX};
    SignalPoint point{p.time, values};
    ASSERT_EQ(WriteSignal(&point), kStatusOk) << p.time;
  }
  ASSERT_EQ(WriteFileClose(), kStatusOk);
}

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
