// Chromatograms: index traces by mode, mass-window traces with subtraction, and SIR channel
// traces converted once.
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

using testing::func_info_bytes;
using testing::index_entry_bytes;
using testing::put_float;
using testing::put_u16;
using testing::put_u32;
using testing::write_file;

// Builds function 1 from identical scans and reads its chromatograms back through the exported
// calls. write_function lays down descriptor, data and index and then initialises the function,
// which has to happen before a trace is read. Since the scans have equal points, a mass trace must
// be flat, while the index gives each scan its own total and time. The expected sums can thus be
// worked out from a single scan.
class RawChromTest : public testing::OpenDataSetTest {
 protected:
  RawChromTest() : OpenDataSetTest("$$ Acquired Name: C\r\n") {}
  // Function 1 of `type` and `data_type`: `scans` copies of one scan of `points` records.
  void write_function(int type, int data_type, const std::string& records, int points, int scans,
                      const std::vector<float>& channels = {}) {
    std::string desc = func_info_bytes(type, data_type);
    // The channel count goes into the high byte of this word; the channel masses follow from
    // offset 160 as floats.
    put_u16(desc, 22, static_cast<std::uint16_t>(channels.size() << 8));
    for (std::size_t c = 0; c < channels.size(); ++c) put_float(desc, 160 + 4 * c, channels[c]);
    write_file(dir_.path(), "_FUNCTNS.INF", desc);
    std::string data, index;
    for (int s = 0; s < scans; ++s) {
      // The offset is the data size before this scan's records are added, so the entry must be
      // made before the append below. Scan s gets a total of 10 + s and the time 0.5 x s.
      std::string entry =
          index_entry_bytes(static_cast<std::uint32_t>(data.size()),
                            static_cast<std::uint32_t>(points), 10.0f + s, 0.5f * s);
      put_u16(entry, 16, 7);  // base-peak intensity 7 x 4^1 for data type 10
      put_u32(entry, 18, 1);
      index += entry;
      data += records;
    }
    write_file(dir_.path(), "_FUNC001.DAT", data);
    write_file(dir_.path(), "_FUNC001.IDX", index);
    // Parsed from the bytes just written, so the description passed to the reader and the one on
    // disk agree.
    info_ = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(desc.data()));
    // Without this call a trace gives kRawNoState, as the first test shows with function 2.
    ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info_, nullptr), kRawOk);
  }
  RawFuncInfo info_{};
};

// The intensity comes first in the record, then the mass.
std::string float_point(float intensity, float mass) {
  std::string bytes(8, '\0');
  put_float(bytes, 0, intensity);
  put_float(bytes, 4, mass);
  return bytes;
}

TEST_F(RawChromTest, IndexTraceIsTheTicUnlessTheModeAsksForTheBasePeak) {
  write_function(0, 10, float_point(1, 100), 1, 3);
  struct Case {
    std::uint16_t mode;
    std::vector<float> values;
  } cases[] = {{1, {10, 11, 12}}, {7, {10, 11, 12}}, {2, {28, 28, 28}}};
  // Modes 1 and 7 give the totals 10, 11 and 12 from the index; mode 2 gives 7 x 4 = 28 for each
  // scan.
  for (const Case& c : cases) {
    std::vector<float> values(3), times(3);
    ASSERT_EQ(RawReadChrom(handle_, 1, 0, 1, 3, values.data(), times.data(), c.mode), kRawOk);
    EXPECT_EQ(values, c.values) << c.mode;
    EXPECT_EQ(times, (std::vector<float>{0, 0.5f, 1.0f}));
  }
  std::vector<float> values(4);
  // Starts at scan 2 and asks for three, so scan 4 is the one without an index entry.
  EXPECT_EQ(RawReadChrom(handle_, 1, 0, 2, 3, values.data(), nullptr, 1), kRawScanNotIndexed);
  EXPECT_EQ(values[1], 12.0f);  // written before the scan that is not indexed
  EXPECT_EQ(RawReadChrom(handle_, 2, 0, 1, 1, values.data(), nullptr, 1), kRawNoState);
}

// The intensities are powers of two, so a sum tells exactly which points were counted: 6 can only
// be the points at 100.0 and 100.5. A 1 in a window's third field subtracts it, so the fifth case
// is 31 - 6 = 25, and the fourth would be -25 but is held at 0.
TEST_F(RawChromTest, MassWindowsIncludeTheLowAndExcludeTheHighMass) {
  std::string points = float_point(1, 99.5f) + float_point(2, 100.0f) + float_point(4, 100.5f) +
                       float_point(8, 101.0f) + float_point(16, 102.0f);
  write_function(0, 10, points, 5, 3);
  struct Case {
    const char* name;
    std::vector<RawMassWindow> windows;
    float value;
  } cases[] = {
      {"[100, 101) excludes 101.0", {{100, 101, 0, 0}}, 6},
      {"a window below every point", {{10, 20, 0, 0}}, 0},
      {"a window above every point", {{200, 300, 0, 0}}, 0},
      {"a subtraction larger than the sum gives 0", {{100, 101, 0, 0}, {99, 103, 1, 0}}, 0},
      {"a smaller subtraction", {{99, 103, 0, 0}, {100, 101, 1, 0}}, 25},
      {"two windows add", {{99, 100, 0, 0}, {101, 103, 0, 0}}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call takes the windows through a writable pointer, so it gets a copy and the table of
    // cases remains constant.
    std::vector<RawMassWindow> windows = c.windows;
    RawTraceSpec trace{0, static_cast<std::uint16_t>(windows.size()), windows.data()};
    std::vector<float> values(3, -1), times(3, -1);
    float* v = values.data();
    float* t = times.data();
    ASSERT_EQ(RawReadChromTraces(handle_, 1, 0, 1, 3, 1, &trace, &v, &t), kRawOk);
    EXPECT_EQ(values, std::vector<float>(3, c.value));
    EXPECT_EQ(times[2], 1.0f);
    // Mass windows are converted only for SIR functions; here they remain masses.
    EXPECT_EQ(trace.converted, 0);
  }
}

TEST_F(RawChromTest, SirWindowsBecomeInclusiveChannelRangesOnce) {
  // One 16-bit word per channel with a zero exponent: the intensities are 1, 2 and 4.
  std::string words(6, '\0');
  put_u16(words, 0, 1 << 3);
  put_u16(words, 2, 2 << 3);
  put_u16(words, 4, 4 << 3);
  write_function(1, 2, words, 3, 2, {100, 101, 102});
  RawMassWindow windows[] = {{100, 101, 0, 0}, {150, 160, 0, 0}};
  RawTraceSpec trace{0, 2, windows};
  // Both passes must use the same trace and windows. The first turns masses 100 to 101 into
  // channels 1 to 2, whose sum is 1 + 2 = 3. Were the second to convert again, it would look for
  // masses 1 to 2, find no channel and lose that sum.
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    std::vector<float> values(2, -1);
    float* v = values.data();
    ASSERT_EQ(RawReadChromTraces(handle_, 1, 0, 1, 2, 1, &trace, &v, nullptr), kRawOk);
    EXPECT_EQ(values, (std::vector<float>{3, 3}));
    EXPECT_EQ(trace.converted, 1);
    EXPECT_EQ(windows[0].low, 1.0f);
    EXPECT_EQ(windows[0].high, 2.0f);
    EXPECT_EQ(windows[1].low, 0.0f);  // holds no channel
    EXPECT_EQ(windows[1].high, 0.0f);
  }
}

}  // namespace
}  // namespace rawreader
