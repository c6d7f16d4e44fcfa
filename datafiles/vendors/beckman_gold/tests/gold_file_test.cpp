// TGoldFile: Beckman Gold signal files built from the byte layout and read back.
#include "datafiles/vendors/beckman_gold/gold_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/beckman_gold/tests/gold_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/stream_driver.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using gold_testing::BuildGold;
using gold_testing::GoldLayout;
using GoldReader = vendor_testing::StreamReader<dorax::TGoldFile>;

// Quarter steps from -7 are exact in a float, so the tests can compare the values read back
// without a tolerance: point 11 is 0.25 * 10 - 7 = -4.5.
std::vector<float> Ramp(int n) {
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(0.25f * static_cast<float>(i) - 7.0f);
  return values;
}

// The point `number` of `run` in `unit`: its status, time and value.
struct Point {
  std::int16_t status;
  double time;
  double value;
};
// The value starts as NaN, which equals nothing, so a read that reports success but stores no
// value still fails the comparison. The status is taken from the file object after the call, since
// GetSignal's result is not used here.
Point ReadPoint(GoldReader& run, std::int32_t number, bool from_one = true,
                std::uint16_t unit = kTimeUnitMilliseconds) {
  double value = std::numeric_limits<double>::quiet_NaN();
  SignalPoint point{0, &value};
  run.Bind(kOperationSignal, number, from_one, unit);
  run.file.GetSignal(point);
  return {run.file.status, point.time, value};
}

// The type is unknown until the header has been read, hence the two checks of GetFileType around
// the Header call.
TEST(GoldFileTest, HeaderGivesRunTimeRangeAndDisplayValues) {
  GoldReader run(BuildGold(Ramp(100)));
  EXPECT_EQ(run.file.GetFileType(), kNotADataFile);
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(run.file.GetFileType(), kFormatBeckmanGold);
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  // 100 points at 10 per second last 10 s. The end time counts a full interval for each point, so
  // it lies one interval after the last point, which is at 9900 ms.
  EXPECT_DOUBLE_EQ(+header.endTime, 10000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 10);
  EXPECT_DOUBLE_EQ(+header.rangeLow, -7);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 0.25 * 99 - 7);
  EXPECT_EQ(+header.scanCount, 100);
  EXPECT_EQ(+header.lastScan, 100);
  EXPECT_EQ(+header.formatId, kFormatBeckmanGold);
  EXPECT_DOUBLE_EQ(+header.displayStart, 0);
  EXPECT_DOUBLE_EQ(+header.displayEnd, 10000);
  // The display limits are the fixture's defaults, kept apart from the range, which comes from the
  // values themselves: -7 to 17.75.
  EXPECT_DOUBLE_EQ(+header.displayLow, -5);
  EXPECT_DOUBLE_EQ(+header.displayHigh, 95);
  EXPECT_DOUBLE_EQ(+header.massLow, -DBL_MAX);
  EXPECT_EQ(+header.channelCount, 1);
  EXPECT_EQ(header.title, nullptr);
}

// Times count from the first point, so point 11 lies ten intervals in: 10 / 10 per second = 1 s,
// expected as 1000, 1 or 1/60 depending on the unit bound. The value must stay the same in each
// unit.
TEST(GoldFileTest, PointTimesFollowTheRateInEachUnit) {
  struct Case {
    std::uint16_t unit;
    double time;
  } cases[] = {{kTimeUnitMilliseconds, 1000}, {kTimeUnitSeconds, 1}, {kTimeUnitMinutes, 1 / 60.0}};
  GoldReader run(BuildGold(Ramp(100)));
  for (const Case& c : cases) {
    const Point p = ReadPoint(run, 11, true, c.unit);
    ASSERT_EQ(p.status, kStatusOk) << c.unit;
    EXPECT_DOUBLE_EQ(p.time, c.time) << c.unit;
    EXPECT_DOUBLE_EQ(p.value, 0.25 * 10 - 7) << c.unit;
  }
}

// 2100 points cross three gaps, before the indexes 682, 1364 and 2046. A reader that misses a gap
// would take the 0xEE filler for data or read the later records 4 bytes off, so each point is
// compared, not just those beside a gap.
TEST(GoldFileTest, EveryBlockSkipsItsFirstFourBytes) {
  const std::vector<float> values = Ramp(2100);
  const std::string bytes = BuildGold(values);
  // The first 682 records end at 1612 + 682 * 6 = 5704, which is 1608 + 4096 and so opens a block;
  // its 4 skipped bytes move the next record to 5708.
  EXPECT_EQ(dorax::GoldPointPosition(682), 5708);
  GoldReader run(bytes);
  for (std::int32_t number = 1; number <= 2100; ++number) {
    const Point p = ReadPoint(run, number);
    ASSERT_EQ(p.status, kStatusOk) << number;
    ASSERT_DOUBLE_EQ(p.value, values[static_cast<std::size_t>(number - 1)]) << number;
  }
  // The file ends with the last record: one byte fewer and the count passes the file.
  GoldReader short_run(bytes.substr(0, bytes.size() - 1));
  HeaderInfo header{};
  EXPECT_EQ(short_run.Header(header), kStatusReadFailure);
}

// Valid numbers run from 1 to the count whichever way the from-one flag is set: 0 is refused and 1
// accepted even with the flag off. The two INT32 extremes guard the step from number to index,
// where INT32_MIN - 1 would overflow 32 bits.
TEST(GoldFileTest, PointNumbersOutsideTheRunGiveThree) {
  struct Case {
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
  } cases[] = {{0, true, kStatusOutOfRange},
               {0, false, kStatusOutOfRange},
               {1, false, kStatusOk},
               {100, true, kStatusOk},
               {101, true, kStatusOutOfRange},
               {-1, true, kStatusOutOfRange},
               {INT32_MIN, true, kStatusOutOfRange},
               {INT32_MAX, true, kStatusOutOfRange}};
  GoldReader run(BuildGold(Ramp(100)));
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPoint(run, c.number, c.fromOne).status, c.status) << c.number << c.fromOne;
  }
}

// A wrong type byte leaves the file unrecognised, while a bad rate or count is met after the type
// is accepted, so the format stays known although the header fails. The point read after the
// failed header must give the same status, not a value.
TEST(GoldFileTest, BadTypeRateOrCountAnswersWithItsStatus) {
  struct Case {
    const char* name;
    GoldLayout layout;
    std::int16_t status;
    // What GetFileType answers once the header has been tried.
    std::int16_t type;
  } cases[] = {
      {"type 12", {12, 10, 0, 0, {}}, kStatusNotImplemented, kNotADataFile},
      {"rate 0", {11, 0, 0, 0, {}}, kStatusNotImplemented, kFormatBeckmanGold},
      {"rate -10", {11, -10, 0, 0, {}}, kStatusNotImplemented, kFormatBeckmanGold},
      {"rate infinite", {11, HUGE_VAL, 0, 0, {}}, kStatusNotImplemented, kFormatBeckmanGold},
      {"rate not a number",
       {11, std::nan(""), 0, 0, {}},
       kStatusNotImplemented,
       kFormatBeckmanGold},
      {"count 101 of 100", {11, 10, 0, 0, 101}, kStatusReadFailure, kFormatBeckmanGold},
      {"count 2^31 - 1", {11, 10, 0, 0, 0x7FFFFFFF}, kStatusReadFailure, kFormatBeckmanGold},
      {"count negative", {11, 10, 0, 0, 0xFFFFFFFF}, kStatusReadFailure, kFormatBeckmanGold},
  };
  // A new reader for each case, because the type and status found for one file stay with its
  // reader. An empty count in the layout makes the fixture state the true count, 100, so that only
  // the named field is wrong.
  for (const Case& c : cases) {
    GoldReader run(BuildGold(Ramp(100), c.layout));
    EXPECT_EQ(run.file.GetFileType(), kNotADataFile) << c.name;
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), c.status) << c.name;
    EXPECT_EQ(ReadPoint(run, 1).status, c.status) << c.name;
    EXPECT_EQ(run.file.GetFileType(), c.type) << c.name;
  }
}

// 1000 bytes are fewer than the 1612 of the header. The type byte at position 0 is still there,
// yet the file must not be recognised from it when the header cannot be read whole.
TEST(GoldFileTest, ACutHeaderGivesOne) {
  GoldReader run(BuildGold(Ramp(3)).substr(0, 1000));
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusReadFailure);
  EXPECT_EQ(run.file.GetFileType(), kNotADataFile);
}

// Goes through the library instead of the reader alone: the type is found from the path, then the
// file is opened, its header read and the file closed.
TEST(GoldFileTest, OpenedThroughTheLibraryTheHeaderCarriesTheCreationStamp) {
  testing_support::TempDir temp;
  const std::string path = temp.write("signal.chr", BuildGold(Ramp(10)));
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(path.c_str(), 0), kFormatBeckmanGold);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatBeckmanGold), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  // Only the length of the text is checked below, because the stamp of a file just written differs
  // from run to run. The pointer is asserted first, as building a string from null is undefined.
  ASSERT_NE(header.dateText, nullptr);
  // "Jan 02 02:03:55 1980"
  EXPECT_EQ(std::string(header.dateText).size(), 20u) << header.dateText;
  library.ReadFileClose();
}

// 1500 points put two block gaps, at the indexes 682 and 1364, into the file that is damaged.
TEST(GoldFileTest, DamagedCopiesGiveStatusCodesOnly) {
  vendor_testing::CheckDamagedCopies(BuildGold(Ramp(1500)), kFormatBeckmanGold, "signal.chr");
}

}  // namespace
