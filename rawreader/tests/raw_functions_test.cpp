// Function descriptors: usable scan counts, reading all descriptors, mass ranges and the
// parameter summaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/temp_dir.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_files.h"
#include "rawreader/raw_functions.h"
#include "rawreader/tests/open_data_set.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

using testing::func_info_bytes;
using testing::index_entry_bytes;
using testing::put_float;
using testing::put_u16;
using testing::write_file;

// The base class opens a data set with just a header text; each test adds the function files it
// needs through dir_ and reads them back through handle_.
class RawFunctionsTest : public testing::OpenDataSetTest {
 protected:
  RawFunctionsTest() : OpenDataSetTest("$$ Acquired Name: F\r\n") {}

  // Function 1 as data type 0 (4 bytes a point): `scans` entries of 2 points each, the data file
  // holding `data_scans` of them.
  void write_function(int scans, int data_scans) {
    std::string index;
    // Scan i starts at byte 8 * i and has 2 points of 4 bytes, so the scans follow one another
    // without gaps. The index can then promise more data than the data file holds.
    for (int i = 0; i < scans; ++i) index += index_entry_bytes(8u * i, 2, 1, 0.1f * i);
    write_file(dir_.path(), "_FUNC001.IDX", index);
    write_file(dir_.path(), "_FUNC001.DAT", std::string(8u * data_scans, '\0'));
  }
};

TEST_F(RawFunctionsTest, UsableScanCountStopsAtTheLastScanWhoseDataIsComplete) {
  struct Case {
    const char* name;
    int scans, data_scans, data_type;
    std::int32_t expected;
  } cases[] = {
      {"the last 3 of 100 point past the data", 100, 97, 0, 97},
      {"every entry points past the data", 100, 0, 0, 1},
      {"all data present", 10, 10, 0, 10},
      {"the last scan's data is one point short", 5, 4, 0, 4},
      {"an empty index", 0, 10, 0, 0},
      {"a data type without geometry", 10, 10, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_function(c.scans, c.data_scans);
    // Adjusts the one row with 5 scans: the data file becomes 36 bytes long, while its last scan
    // needs bytes 32 to 39. Four of them are there, but a partly stored scan doesn't count.
    if (c.scans == 5) write_file(dir_.path(), "_FUNC001.DAT", std::string(8 * 5 - 4, '\0'));
    // The count walks back from the last entry until a scan's data fits into the file: with 97 * 8
    // = 776 bytes, scan 96 ends exactly at the end. The first scan is kept even when no data
    // exists, hence 1 in the second row.
    EXPECT_EQ(RawCountScans(handle_, 1, c.data_type), c.expected);
  }
}

TEST_F(RawFunctionsTest, ScanCountIsZeroWithoutFilesOrWhileTheFunctionIsHeldOpen) {
  EXPECT_EQ(RawCountScans(handle_, 1, 0), 0);  // no index file
  write_function(10, 10);
  // Counting has to open the data file itself, and a slot can be open only once. While the caller
  // holds it the count is 0, which looks the same as a function without scans, so close the file
  // before asking.
  ASSERT_EQ(RawCompFileOpen(handle_, kFuncData, 1, kOpenRead), kRawOk);
  EXPECT_EQ(RawCountScans(handle_, 1, 0), 0);
  ASSERT_EQ(RawCompFileClose(handle_, kFuncData, 1), kRawOk);
  EXPECT_EQ(RawCountScans(handle_, 1, 0), 10);
}

TEST_F(RawFunctionsTest, ReadingAllDescriptorsFillsOnlyCompleteRecords) {
  // Two descriptors and a cut-off third: the entry behind the second stays as the caller had it.
  std::string descriptors = func_info_bytes(0, 0) + func_info_bytes(2, 0);
  descriptors += std::string(100, '\x7F');
  write_file(dir_.path(), "_FUNCTNS.INF", descriptors);
  write_function(12, 12);
  RawFuncInfo info[3] = {};
  // Marks the entry that only the cut-off record could fill. Together with the flag value 5 it
  // shows that 100 bytes of a descriptor change neither output.
  info[2].scan_count = -7;
  std::int16_t flags[3] = {5, 5, 5};
  // Function 0 asks for all descriptors. Their scan counts come from the index files and not from
  // the records: function 1 has 12 complete scans, and function 2 has no index, so it gets 0.
  ASSERT_EQ(RawReadFuncInfo(handle_, 0, info, flags), kRawOk);
  EXPECT_EQ(+info[0].scan_count, 12);
  EXPECT_EQ(function_type(info[1]), 2);
  EXPECT_EQ(+info[1].scan_count, 0);
  EXPECT_EQ(+info[2].scan_count, -7);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 5);

  RawFuncInfo one = {};
  one.cycle_time = 3;
  // Asking for one function past the end still answers kRawOk. The caller can't tell from the
  // status that no record was read, and should set up the structure beforehand.
  ASSERT_EQ(RawReadFuncInfo(handle_, 5, &one, flags), kRawOk);  // beyond the last: kept
  EXPECT_EQ(+one.cycle_time, 3.0f);
  EXPECT_EQ(+one.scan_count, 0);
}

// A descriptor of `type` with segment count `segments` and the given bytes set.
RawFuncInfo descriptor(int type, int segments) {
  std::string bytes = func_info_bytes(type, 0);
  put_float(bytes, 2, 1.0f);    // cycle time
  put_float(bytes, 6, 0.1f);    // inter-scan delay
  put_float(bytes, 28, 50);     // plain low mass
  // Offset 32 has two meanings, depending on whether the function has segments. The one value 500
  // serves for both, so a test can switch between them through the segment count alone.
  put_float(bytes, 32, 500);    // plain high mass, dwell of segment 0
  put_float(bytes, 36, 0.25f);  // dwell of segment 1
  // These two floats lie inside the dwell array, across its element borders, and the high mass
  // comes first. They apply to type 17 only.
  put_float(bytes, 70, 900);    // Maldi high mass
  put_float(bytes, 74, 100);    // Maldi low mass
  // Segment 0 covers 60 to 150 and segment 1 covers 200 to 400. The starts and the ends are kept
  // in separate arrays, 128 bytes apart.
  put_float(bytes, 160, 60), put_float(bytes, 164, 200);
  put_float(bytes, 288, 150), put_float(bytes, 292, 400);
  // The segment count is the high byte of the word at 22, so it is shifted by 8. The largest count
  // used here, 200, gives 51200 and still fits into 16 bits.
  put_u16(bytes, 22, static_cast<std::uint16_t>(segments << 8));
  return RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
}

TEST_F(RawFunctionsTest, MassRangeFollowsTheFunctionTypeAndSegments) {
  struct Case {
    const char* name;
    int type, segments, index;
    std::int32_t result;
    float low, high, time;
  } cases[] = {
      {"plain range: cycle 1.0 s less delay 0.1 s", 0, 0, 0, 1, 50, 500, 0.9f},
      {"whole segmented function", 0, 2, -1, 1, 60, 400, 0},
      {"second segment", 0, 2, 1, 1, 200, 400, 0.25f},
      {"segment beyond the count", 0, 2, 2, 0, 0, 0, 0},
      {"SIR has no range", 1, 2, -1, 0, 0, 0, 0},
      {"MRM has no range", 9, 2, 0, 0, 0, 0, 0},
      {"a rangeless type", 3, 2, 0, 1, 0, 0, 0},
      {"type 19 rangeless too", 19, 0, -1, 1, 0, 0, 0},
      {"Maldi reads its own floats", 17, 0, 0, 1, 100, 900, 0},
      {"more than 32 segments read as 32", 0, 200, 40, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawFuncInfo info = descriptor(c.type, c.segments);
    // Started at -1 so that the zeros in the table prove a write: even a refused request clears
    // all three outputs. For types 3 and 19 the result is 1 with an empty range, so a result of 1
    // doesn't promise usable masses.
    float low = -1, high = -1, time = -1;
    // A count of 200 is limited to the 32 elements the arrays have, so index 40 is refused instead
    // of reading beyond them.
    EXPECT_EQ(RawReadGetFuncMassRange(&info, c.index, &low, &high, &time), c.result);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_NEAR(time, c.time, 1e-6);
  }
}

TEST_F(RawFunctionsTest, SettingTheRangeChangesOnlyTheCallersCopy) {
  struct Case {
    const char* name;
    int type, segments, index;
    std::int32_t result;
    float low, high;  // the whole function's range afterwards
  } cases[] = {
      {"-1 turns a plain range into one segment", 0, 0, -1, 1, 70, 700},
      {"a second segment", 0, 2, 1, 1, 60, 700},
      {"an index at the count", 0, 2, 2, 0, 60, 400},
      {"SIR is left alone", 1, 2, -1, 0, 0, 0},
      {"Maldi stores its own floats", 17, 0, 0, 1, 70, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawFuncInfo info = descriptor(c.type, c.segments);
    // Index -1 on a descriptor without segments gives it one segment of 70 to 700. With two
    // segments, index 1 replaces only 200 to 400, so the whole function then runs from 60, the
    // start of segment 0, to 700.
    EXPECT_EQ(RawReadSetFuncMassRange(&info, c.index, 70, 700), c.result);
    float low = 0, high = 0;
    // Reads the range back from the same structure with index -1. The time output is null, which
    // the call accepts. For SIR this read is refused and gives zeros, so both expected values are
    // 0.
    RawReadGetFuncMassRange(&info, -1, &low, &high, nullptr);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
}

TEST_F(RawFunctionsTest, CalibrationCountAndParametersOfMissingFunctions) {
  // Goes through the 32 values a 5-bit type can take. Types 6 to 9 and 11 need two calibrations,
  // the others one.
  for (int type = 0; type < 32; ++type)
    EXPECT_EQ(RawReadGetFuncCalibNum(type), (type >= 6 && type <= 9) || type == 11 ? 2 : 1) << type;
  RawStaticParams stat{};
  RawDynamicParams dyn{};
  // Function 2 has no descriptor: nothing to fill the parameters from.
  EXPECT_EQ(RawReadGetStaticParams(handle_, 2, &stat), 0);
  EXPECT_EQ(RawReadGetDynamicParams(handle_, 2, &dyn), 0);
  // Function 1 exists, but without experiment records there is no resolution.
  EXPECT_EQ(RawReadGetStaticParams(handle_, 1, &stat), 0);
  EXPECT_EQ(RawReadGetDynamicParams(handle_, 1, &dyn), 0);
}

TEST_F(RawFunctionsTest, MaldiParametersNeedNoResolution) {
  std::string bytes = func_info_bytes(17, 0);
  put_float(bytes, 70, 900);
  put_float(bytes, 74, 100);
  write_file(dir_.path(), "_FUNCTNS.INF", bytes);
  RawStaticParams stat{};
  // Set to a nonzero value so the test can see that the call clears fields it has no data for. No
  // experiment file exists here, and a leftover 5 would look like a measured resolution.
  stat.lm_resolution = 5;
  ASSERT_EQ(RawReadGetStaticParams(handle_, 1, &stat), 1);
  EXPECT_EQ(+stat.low_mass, 100.0f);
  EXPECT_EQ(+stat.high_mass, 900.0f);
  // The span is derived and not stored: 900 - 100 = 800.
  EXPECT_EQ(+stat.first_span, 800.0f);
  EXPECT_EQ(+stat.lm_resolution, 0.0f);
  RawDynamicParams dyn{};
  // The same check for the dynamic parameters: the old 5 must be gone after a successful call.
  dyn.offset28 = 5;
  ASSERT_EQ(RawReadGetDynamicParams(handle_, 1, &dyn), 1);
  EXPECT_EQ(+dyn.first_low, 100.0f);
  EXPECT_EQ(+dyn.offset28, 0.0f);
}

}  // namespace
}  // namespace rawreader
