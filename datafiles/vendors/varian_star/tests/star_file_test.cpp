// TStarFile: Varian Star runs built from the byte layout and read back.
#include "datafiles/vendors/varian_star/star_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/varian_star/tests/star_fixture.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using star_testing::BuildStar;
using star_testing::StarLayout;
using star_testing::StarPoint;

// Point i: channel 1 i millionths, channel 2 -2i, channel 3 1000 + i.
std::vector<StarPoint> Points(int n) {
  // The channels differ in slope, sign and offset, so a read from the wrong channel or record
  // shows: point 5 (i = 4) holds 4, -8 and 1004.
  std::vector<StarPoint> points;
  for (int i = 0; i < n; ++i) points.push_back({i, -2 * i, 1000 + i});
  return points;
}

// A Star run read from memory as the core drives it, naming one channel first.
class StarReader {
 public:
  // One stream and one file object serve all binds of a reader, so later requests meet the parsed
  // header and loaded channel that earlier ones left.
  explicit StarReader(const std::string& bytes) : input_(bytes) {}

  // Binds `operation` for `number` naming `channel` first (no channel list for -1).
  std::int16_t BindChannel(std::uint16_t operation, std::int32_t number, std::int16_t channel,
                           bool relative = false, std::uint16_t unit = kTimeUnitMilliseconds) {
    list_[0] = channel;
    request = ReadRequest{};
    request.numberFromOne = 1;
    request.relativeTime = relative ? 1 : 0;
    request.number = number;
    request.timeUnit = unit;
    request.operation = operation;
    request.channels = channel < 0 ? nullptr : list_;
    file.ClearRequestFailure();
    // The file keeps this pointer and its getters read it after the bind, which is why the request
    // is a member and not a local.
    file.request = &request;
    file.BindInputStream(input_);
    return file.status;
  }
  std::int16_t HeaderOf(std::int16_t channel, HeaderInfo& header, bool relative = false,
                        std::uint16_t unit = kTimeUnitMilliseconds) {
    // Number 0 is fine here because header requests return before the point number is checked.
    // GetHeaderInfo runs even after a failed bind and then hands back a cleared header.
    BindChannel(kOperationHeader, 0, channel, relative, unit);
    file.GetHeaderInfo(header);
    return file.status;
  }
  struct Point {
    std::int16_t status;
    double time;
    double value;
  };
  Point Signal(std::int32_t number, std::int16_t channel, bool relative = false,
               std::uint16_t unit = kTimeUnitMilliseconds) {
    // NaN equals nothing, so a value that GetSignal never wrote cannot pass a comparison by
    // chance.
    double value = std::numeric_limits<double>::quiet_NaN();
    SignalPoint point{0, &value};
    BindChannel(kOperationSignal, number, channel, relative, unit);
    file.GetSignal(point);
    return {file.status, point.time, value};
  }

  dorax::TStarFile file;
  ReadRequest request{};

 private:
  std::istringstream input_;
  std::int16_t list_[2] = {0, 0};
};

// The 1621 points span 30 to 300 minutes, 16200 seconds in 1620 steps of 10 seconds, hence the
// rate of 0.1. Point 11 comes 100 seconds after the start, at 1900 in absolute seconds, and holds
// 10 millionths.
TEST(StarFileTest, DetectorValuesGiveTheRunTimesAndRateInEachUnit) {
  struct Case {
    std::uint16_t unit;
    bool relative;
    double start, end, absoluteStart, point11;
  } cases[] = {
      {kTimeUnitMinutes, false, 30, 300, 30, 30 + 100 / 60.0},
      {kTimeUnitMinutes, true, 0, 270, 30, 100 / 60.0},
      {kTimeUnitSeconds, false, 1800, 18000, 1800, 1900},
      {kTimeUnitMilliseconds, true, 0, 16200000, 1800000, 100000},
  };
  // A single reader takes all cases, which shows that unit and relative time belong to the request
  // and are not fixed when the header is parsed.
  StarReader run(BuildStar(Points(1621)));
  for (const Case& c : cases) {
    HeaderInfo header{};
    ASSERT_EQ(run.HeaderOf(1, header, c.relative, c.unit), kStatusOk) << c.unit << c.relative;
    EXPECT_NEAR(+header.startTime, c.start, 1e-9) << c.unit << c.relative;
    EXPECT_NEAR(+header.endTime, c.end, 1e-6) << c.unit << c.relative;
    EXPECT_NEAR(+header.absoluteStartTime, c.absoluteStart, 1e-9) << c.unit << c.relative;
    EXPECT_NEAR(+header.scanRate, 0.1, 1e-12);
    EXPECT_EQ(+header.scanCount, 1621);
    const auto p = run.Signal(11, 1, c.relative, c.unit);
    ASSERT_EQ(p.status, kStatusOk);
    EXPECT_NEAR(p.time, c.point11, 1e-6) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(p.value, 10e-6);
  }
  EXPECT_EQ(run.file.GetFileType(), kFormatVarianStar);
}

// Raw 250000000 and -300000000 would be 250 and -300 and are cut to the limit, while 100000000
// lands exactly on it. The header range is built from the raw extremes and must be cut in the same
// way.
TEST(StarFileTest, SignalsAreMillionthsLimitedTo100) {
  struct Case {
    std::int32_t raw;
    double value;
  } cases[] = {{250000000, 100}, {-5000000, -5}, {-300000000, -100}, {1, 1e-6}, {100000000, 100}};
  std::vector<StarPoint> points;
  for (const Case& c : cases) points.push_back({c.raw, 0, 0});
  StarReader run(BuildStar(points));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto p = run.Signal(static_cast<std::int32_t>(i + 1), 1);
    ASSERT_EQ(p.status, kStatusOk) << cases[i].raw;
    EXPECT_DOUBLE_EQ(p.value, cases[i].value) << cases[i].raw;
  }
  HeaderInfo header{};
  ASSERT_EQ(run.HeaderOf(1, header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.rangeLow, -100);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 100);
}

// Channel 1 comes back at the end to show that its values and both extremes are loaded again after
// channel 3 replaced them. In each round the signal read loads the channel and the header request
// finds it already there.
TEST(StarFileTest, EachChannelReloadsFromItsOwnSignal) {
  struct Case {
    std::int16_t channel;
    double point5, low, high;
    const char* name;
  } cases[] = {{1, 4e-6, 0, 9e-6, "TIC signal"},
               {2, -8e-6, -18e-6, 0, "Base peak"},
               {3, 1004e-6, 1000e-6, 1009e-6, "Half TIC"},
               {1, 4e-6, 0, 9e-6, "TIC signal"}};
  StarReader run(BuildStar(Points(10)));
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(run.Signal(5, c.channel).value, c.point5) << c.channel;
    HeaderInfo header{};
    ASSERT_EQ(run.HeaderOf(c.channel, header), kStatusOk) << c.channel;
    EXPECT_DOUBLE_EQ(+header.rangeLow, c.low) << c.channel;
    EXPECT_DOUBLE_EQ(+header.rangeHigh, c.high) << c.channel;
    EXPECT_STREQ(header.yUnitsText, c.name) << c.channel;
    EXPECT_EQ(+header.channelCount, 3);
  }
}

// The three cases are a null list, a zero and a number past the last channel. None of them loads a
// channel, so on this reader the range stays 0 and the units text null, while the texts from the
// log sections are still given.
TEST(StarFileTest, AHeaderWithoutChannelLoadsNone) {
  StarReader run(BuildStar(Points(10)));
  for (std::int16_t channel : {-1, 0, 4}) {
    HeaderInfo header{};
    ASSERT_EQ(run.HeaderOf(channel, header), kStatusOk) << channel;
    EXPECT_DOUBLE_EQ(+header.rangeLow, 0) << channel;
    EXPECT_DOUBLE_EQ(+header.rangeHigh, 0) << channel;
    EXPECT_EQ(header.yUnitsText, nullptr) << channel;
    EXPECT_STREQ(header.title, "Injection title");
    EXPECT_STREQ(header.instrumentText, "Recalculated by the method");
    EXPECT_EQ(+header.formatId, kFormatVarianStar);
    EXPECT_DOUBLE_EQ(+header.massLow, -DBL_MAX);
  }
}

// The extreme numbers would go wrong if 1 were subtracted before the check. The last case reads
// point 10 on the same reader, so an earlier refusal must not stick.
TEST(StarFileTest, ChannelsAndPointNumbersOutsideTheRunAreRefused) {
  struct Case {
    std::int32_t number;
    std::int16_t channel;
    std::int16_t status;
  } cases[] = {{1, 4, kStatusNoChannel},
               {1, 0, kStatusNoChannel},
               {1, -1, kStatusNoChannel},
               {0, 1, kStatusOutOfRange},
               {11, 1, kStatusOutOfRange},
               {-5, 2, kStatusOutOfRange},
               {INT32_MIN, 1, kStatusOutOfRange},
               {INT32_MAX, 1, kStatusOutOfRange},
               {10, 3, kStatusOk}};
  StarReader run(BuildStar(Points(10)));
  for (const Case& c : cases)
    EXPECT_EQ(run.Signal(c.number, c.channel).status, c.status) << c.number << " " << c.channel;
}

// A directory name matches when it begins with the known name in either case: "RawData2" passes,
// "rawdat" is one letter short and "xrawdata" begins wrongly. Without a match the required section
// counts as missing, which gives kStatusNotImplemented.
TEST(StarFileTest, SectionNamesAreCaseBlindPrefixes) {
  struct Case {
    const char* name;
    std::int16_t status;
  } cases[] = {{"RAWDATA", kStatusOk},
               {"RAWDATA_CHANNELS", kStatusOk},
               {"RawData2", kStatusOk},
               {"rawdat", kStatusNotImplemented},
               {"xrawdata", kStatusNotImplemented}};
  for (const Case& c : cases) {
    StarLayout layout;
    layout.rawdataName = c.name;
    StarReader run(BuildStar(Points(10), layout));
    EXPECT_EQ(run.Signal(3, 3).status, c.status) << c.name;
    if (c.status == kStatusOk) {
      EXPECT_DOUBLE_EQ(run.Signal(3, 3).value, 1002e-6) << c.name;
    }
  }
}

TEST(StarFileTest, DamagedHeadersAnswerWithTheirStatus) {
  struct Case {
    const char* name;
    StarLayout layout;
    std::int16_t status;
  };
  std::vector<Case> cases;
  // Each case starts from a fresh default layout, so it differs from a good run only by its own
  // change.
  auto add = [&](const char* name, std::int16_t status, auto change) {
    StarLayout layout;
    change(layout);
    cases.push_back({name, layout, status});
  };
  add("file type 27", kStatusNotImplemented, [](StarLayout& l) { l.fileType = 27; });
  add("r = 0", kStatusNotImplemented, [](StarLayout& l) { l.r = 0; });
  // Zero over zero gives NaN where r = 0 alone gives infinity; the finite check on the times has
  // to catch both.
  add("r = 0 and a = 0", kStatusNotImplemented, [](StarLayout& l) { l.r = l.a = 0; });
  add("r not a number", kStatusNotImplemented, [](StarLayout& l) { l.r = std::nanf(""); });
  add("no detector", kStatusNotImplemented, [](StarLayout& l) { l.withDetector = false; });
  // The divisor takes bytes 34 to 37, past a section of 30 bytes, so it reads as 0 and ends like
  // the r = 0 case.
  add("detector too short for r", kStatusNotImplemented,
      [](StarLayout& l) { l.detectorLength = 30; });
  add("rawdata past the file", kStatusReadFailure, [](StarLayout& l) { l.rawdataEndShift = 1; });
  // Fifty points take 800 bytes, so the shift puts the end 200 bytes before the start. The order
  // must be tested before the unsigned subtraction that gives the point count, which would wrap to
  // a huge size.
  add("rawdata ends before it starts", kStatusReadFailure,
      [](StarLayout& l) { l.rawdataEndShift = -1000; });
  add("no logs", kStatusOk, [](StarLayout& l) { l.withLogs = false; });
  for (const Case& c : cases) {
    StarReader run(BuildStar(Points(50), c.layout));
    HeaderInfo header{};
    EXPECT_EQ(run.HeaderOf(1, header), c.status) << c.name;
    // The second request must repeat the first status, whether the header was kept as refused or
    // is read again after a read failure.
    EXPECT_EQ(run.Signal(1, 1).status, c.status) << c.name;
    // Only the file type decides this answer, so the runs damaged elsewhere still count as Star
    // runs.
    EXPECT_EQ(run.file.GetFileType(),
              c.layout.fileType == 28 ? std::int16_t{kFormatVarianStar} : kNotADataFile)
        << c.name;
  }
}

TEST(StarFileTest, ChannelNamesPastTheDetectorSectionAreEmpty) {
  StarLayout layout;
  // The names take 20 bytes each from 372, 500 and 628, so only bytes 500 to 503 of the second
  // remain, the four letters "Base".
  layout.detectorLength = 504;  // the first name whole, the second cut, the third outside
  StarReader run(BuildStar(Points(5), layout));
  const char* names[] = {"TIC signal", "Base", ""};
  for (std::int16_t channel = 1; channel <= 3; ++channel) {
    HeaderInfo header{};
    ASSERT_EQ(run.HeaderOf(channel, header), kStatusOk);
    EXPECT_STREQ(header.yUnitsText, names[channel - 1]) << channel;
  }
}

TEST(StarFileTest, DamagedCopiesGiveStatusCodesOnly) {
  vendor_testing::CheckDamagedCopies(BuildStar(Points(300)), kFormatVarianStar, "star.run");
}

}  // namespace
