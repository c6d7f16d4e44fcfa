// Analog channels and the processing history: descriptors, sample traces, the nearest sample
// and the history head with its records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/tests/open_data_set.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

using testing::put_float;
using testing::put_u16;
using testing::write_file;

// Writes small analog and history files into the open data set and checks what the exported
// readers make of them. The base class opens the set before each test, so the files appear while
// the handle is already in use. Two tests replace their file between calls and expect the next
// call to see the new content. The byte layouts are built by hand here, so the numbers in the
// tests document the format.
class RawAnalogTest : public testing::OpenDataSetTest {
 protected:
  RawAnalogTest() : OpenDataSetTest("$$ Acquired Name: A\r\n") {}
  // Two-channel samples at the given times; channel 1 holds (i + 1) x 4^1, channel 0 the index.
  void write_samples(const std::vector<float>& times, std::size_t extra = 0) {
    std::string data;
    // Each 8-byte record is a float time followed by one 16-bit word per channel. A word holds the
    // value above its low three bits, which hold a power of 4: index 1 stores 2 << 3 | 1 = 17 for
    // channel 1, read back as 2 x 4 = 8.
    for (std::size_t i = 0; i < times.size(); ++i) {
      std::string record(8, '\0');
      put_float(record, 0, times[i]);
      put_u16(record, 4, static_cast<std::uint16_t>(i << 3));
      put_u16(record, 6, static_cast<std::uint16_t>((i + 1) << 3 | 1));
      data += record;
    }
    write_file(dir_.path(), "_ANALOGS.DAT", data + std::string(extra, '\0'));
  }
};

// Sample numbers start at 1, and 0 means there are none. Times outside the trace give the first or
// last sample. The last case is spaced unevenly, so a position estimated from the time range alone
// would miss sample 3.
TEST_F(RawAnalogTest, NearestSampleToATime) {
  struct Case {
    std::vector<float> times;
    float time;
    std::int32_t sample;
  } cases[] = {
      {{}, 1, 0},
      {{5}, 100, 1},
      {{5}, -100, 1},
      {{0, 1, 2, 3}, -1, 1},
      {{0, 1, 2, 3}, 10, 4},
      {{0, 1, 2, 3}, 1.4f, 2},
      {{0, 1, 2, 3}, 1.6f, 3},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 0.2f, 1},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 6.9f, 8},
      {{0, 0.1f, 0.2f, 5, 6, 7}, 0.25f, 3},
  };
  for (const Case& c : cases) {
    write_samples(c.times);
    // Reset for each case, so that the 0 expected for an empty trace must come from the call.
    std::int32_t sample = -1;
    ASSERT_EQ(RawReadAnalogTimeScan(handle_, 2, c.time, &sample), kRawOk);
    EXPECT_EQ(sample, c.sample) << c.times.size() << " samples, time " << c.time;
  }
}

TEST_F(RawAnalogTest, ChannelTracesDecodeAndStopAtAShortRecord) {
  // Gives 3 x 8 + 5 = 29 bytes, which hold three whole records.
  write_samples({0, 1, 2}, 5);  // a fourth record cut short
  std::int32_t samples = 0;
  ASSERT_EQ(RawReadAnalogSize(handle_, 2, &samples), kRawOk);
  EXPECT_EQ(samples, 3);
  std::vector<float> values(5, -1), times(5, -1);
  // Channel 1 of 2, starting at sample 2, for two samples.
  ASSERT_EQ(RawReadAnalogChrom(handle_, 1, 2, 2, 2, values.data(), times.data()), kRawOk);
  EXPECT_EQ(values[0], 8.0f);  // sample 2: 2 x 4
  EXPECT_EQ(values[1], 12.0f);
  EXPECT_EQ(times[1], 2.0f);
  values.assign(5, -1);
  // Five samples are asked for and three exist: those are delivered, the call reports an error and
  // the rest of the array stays untouched. The times may be null.
  EXPECT_EQ(RawReadAnalogChrom(handle_, 0, 2, 1, 5, values.data(), nullptr), kRawBadAnalogChannel);
  EXPECT_EQ(values, (std::vector<float>{0, 1, 2, -1, -1}));
  struct Case {
    std::int32_t channel, channels;
  } bad[] = {{0, 33}, {2, 2}, {-1, 2}};
  for (const Case& c : bad)
    EXPECT_EQ(RawReadAnalogChrom(handle_, c.channel, c.channels, 1, 1, values.data(), nullptr),
              kRawBadAnalogChannel);
  EXPECT_EQ(RawReadAnalogSize(handle_, 40, &samples), kRawBadAnalogChannel);
}

// A descriptor takes 85 bytes, so the 170 bytes hold channels 0 and 1.
TEST_F(RawAnalogTest, DescriptorsAreReadWholeOrAnswer2005) {
  RawAnalogInfo info[32];
  EXPECT_EQ(RawReadAnalogInfo(handle_, 0, info), kRawOpenFailed);
  std::string two(170, '\0');
  two[0] = 'a';
  two[85] = 'b';
  write_file(dir_.path(), "_ANALOGS.INF", two);
  EXPECT_EQ(RawReadAnalogInfo(handle_, 32, info), kRawBadAnalogChannel);
  EXPECT_EQ(RawReadAnalogInfo(handle_, 2, info), kRawBadAnalogChannel);
  ASSERT_EQ(RawReadAnalogInfo(handle_, 1, info), kRawOk);
  EXPECT_EQ(info[0].bytes[0], 'b');
  // Channel -1 reads all descriptors, while a single channel is put into the first element
  // whatever its number.
  ASSERT_EQ(RawReadAnalogInfo(handle_, -1, info), kRawOk);
  EXPECT_EQ(info[0].bytes[0], 'a');
  EXPECT_EQ(info[1].bytes[0], 'b');
}

TEST_F(RawAnalogTest, HistoryHeadAndRecords) {
  RawHistoryHead head{};
  RawHistoryRecord records[4];
  // A stale value, to show that the call sets the head even when there is no history file.
  head.last_record = 9;
  ASSERT_EQ(RawReadProcInfo(handle_, &head, nullptr), kRawOk);
  // The unary plus hands the macro a copy of the field's value instead of a reference to the
  // field.
  EXPECT_EQ(+head.word0, 32);
  EXPECT_EQ(+head.last_record, 0);
  EXPECT_EQ(RawReadProcInfo(handle_, &head, records), kRawSlotNotOpen);

  // A head of 132 bytes followed by two records of 123 bytes. The word at offset 2 is the index of
  // the last record, so 1 means two.
  std::string file(132 + 2 * 123, '\0');
  put_u16(file, 0, 7);
  put_u16(file, 2, 1);  // two records
  file[132 + 123] = 'r';
  write_file(dir_.path(), "_HISTORY.INF", file);
  ASSERT_EQ(RawReadProcInfo(handle_, &head, records), kRawOk);
  EXPECT_EQ(+head.word0, 7);
  EXPECT_EQ(records[1].bytes[0], 'r');
  // The head still promises two records, but only the first is there.
  write_file(dir_.path(), "_HISTORY.INF", file.substr(0, 132 + 123));
  EXPECT_EQ(RawReadProcInfo(handle_, &head, records), kRawShortHistory);
  write_file(dir_.path(), "_HISTORY.INF", file.substr(0, 100));
  EXPECT_EQ(RawReadProcInfo(handle_, &head, nullptr), kRawShortHistory);
}

}  // namespace
}  // namespace rawreader
