// TEzFile reading: EZChrom data files and results companions built from the byte layout, read
// through the library.
#include "datafiles/core/ezchrom/ez_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/ezchrom/tests/ez_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using ez_testing::Channel;
using ez_testing::DataFixture;
using ez_testing::Peak;
using ez_testing::ResultsFixture;
using testing_support::request_from_one;

// Sample i holds i * step, so point n, counted from 1, holds (n - 1) * step: point 11 of Ramp(600)
// holds 10.
std::vector<std::int32_t> Ramp(int count, int step = 1) {
  std::vector<std::int32_t> samples;
  for (int i = 0; i < count; ++i) samples.push_back(i * step);
  return samples;
}

// The tests reopen files through one library: Open writes both files under the same names, then
// the helpers below build a request and return the library's status. library_ is declared after
// temp_, so it is destroyed first, before the directory its files were written to.
class EzFileTest : public ::testing::Test {
 protected:
  // The companion is named after the data file with an "r" in front and is written before the
  // open. Without a results argument it holds no peaks. A failed ASSERT here returns from Open
  // alone; the calling test runs on.
  void Open(const DataFixture& data, const ResultsFixture& results = ResultsFixture{}) {
    temp_.write("rrun1.dat", results.bytes());
    ASSERT_EQ(library_.ReadFileOpen(temp_.write("run1.dat", data.bytes()).c_str(), kFormatEzChrom),
              kStatusOk);
  }
  // The request points at channels_, so a channel the library fills in shows up in channels_[0]
  // after the call.
  std::int16_t Header(HeaderInfo& header, std::int16_t channel,
                      std::uint16_t unit = kTimeUnitMilliseconds) {
    channels_[0] = channel;
    ReadRequest request = request_from_one(0, unit);
    request.channels = channels_;
    return library_.ReadHeaderInfo(&header, &request);
  }
  // The value arrives through the pointer in the SignalPoint, the time through the struct itself.
  // time is assigned whatever the status, so it means something only after kStatusOk.
  std::int16_t Point(std::int16_t channel, int number, double& time, double& value,
                     std::uint16_t unit = kTimeUnitMilliseconds) {
    channels_[0] = channel;
    ReadRequest request = request_from_one(number, unit);
    request.channels = channels_;
    SignalPoint point{0, &value};
    const std::int16_t answer = library_.ReadSignal(&point, &request);
    time = point.time;
    return answer;
  }
  // Peaks are counted by this call; PeakAt is refused until it has succeeded for the open file.
  std::int16_t Quant(QuantInfo& info) {
    ReadRequest request = request_from_one(0);
    return library_.ReadQuantInfo(&info, &request);
  }
  // Peak numbers start at 1, and the unit applies to the times in the answer.
  std::int16_t PeakAt(int number, PeakInfo& info, std::uint16_t unit = kTimeUnitMilliseconds) {
    ReadRequest request = request_from_one(number, unit);
    return library_.ReadPeakInfo(&info, &request);
  }

  // This is a member rather than a local of the helpers because the tests look at the channel
  // after the call. The second element stays 0.
  std::int16_t channels_[2] = {0, 0};
  testing_support::TempDir temp_;
  DataFileLibrary library_;
};

TEST_F(EzFileTest, AHeaderReadWithoutAChannelAnswersForTheFirstWithPoints) {
  DataFixture data;
  // The first channel is empty, so channel 2 is the first that can answer. Its range is the stored
  // 4 to 12 times the scale 0.25, which gives 1 to 3.
  data.channels = {Channel{}, Channel{0.5f, 0.25, {4, 8, 12}},
                   Channel{1.0f, 1, {10, 11, 12, 13, 14}}};
  Open(data);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, 0), kStatusOk);
  EXPECT_EQ(channels_[0], 2) << "the request's channel becomes the one answered";
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_EQ(+header.scanRate, 2.0);
  // The end time is count times interval, 3 * 500 ms, one interval past the last point at 1000 ms.
  EXPECT_EQ(+header.endTime, 1500.0);
  EXPECT_EQ(+header.rangeLow, 1.0);
  EXPECT_EQ(+header.rangeHigh, 3.0);
  EXPECT_EQ(+header.channelCount, 2);
  // extraText carries 16-bit channel indices here, not characters. They start at 0 while requests
  // count from 1, so channel 2 is listed as 1.
  const auto* list = reinterpret_cast<const std::int16_t*>(header.extraText);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], 1) << "0-based indices of the channels with points";
  EXPECT_EQ(list[1], 2);

  ASSERT_EQ(Header(header, 3), kStatusOk);
  EXPECT_EQ(channels_[0], 3);
  EXPECT_EQ(+header.scanCount, 5);
  EXPECT_EQ(+header.rangeLow, 10.0) << "low and high belong to the channel asked for";
  EXPECT_EQ(+header.rangeHigh, 14.0);
}

TEST_F(EzFileTest, TimesFollowTheChannelsInterval) {
  DataFixture data;
  // 600 points 0.25 s apart last 150 s or 2.5 minutes, and point 11 lies ten intervals in, at 2.5
  // s.
  data.channels = {Channel{0.25f, 1, Ramp(600)}};
  Open(data);
  struct Case {
    std::uint16_t unit;
    double end;
    double point11;
  } cases[] = {
      {kTimeUnitMilliseconds, 150000, 2500},
      {kTimeUnitSeconds, 150, 2.5},
      {kTimeUnitMinutes, 2.5, 2.5 / 60},
  };
  for (const Case& c : cases) {
    HeaderInfo header{};
    ASSERT_EQ(Header(header, 1, c.unit), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, 0) << c.unit;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end) << c.unit;
    // The rate stays in points per second, 1 / 0.25, whatever unit the times are asked in.
    EXPECT_DOUBLE_EQ(+header.scanRate, 4) << c.unit;
    EXPECT_EQ(+header.scanCount, 600);
    double time = 0;
    double value = 0;
    ASSERT_EQ(Point(1, 11, time, value, c.unit), kStatusOk);
    EXPECT_DOUBLE_EQ(time, c.point11) << c.unit;
    EXPECT_EQ(value, 10);
  }
}

// The fixture pads the origin with blanks on both sides and the date with one behind; the expected
// texts come without them. The vial number is the fixture's code2.
TEST_F(EzFileTest, HeaderTextsAndCode) {
  DataFixture data;
  data.channels = {Channel{1.0f, 1, Ramp(2)}};
  Open(data);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, 1), kStatusOk);
  EXPECT_STREQ(header.miscText, "lab 2");
  EXPECT_STREQ(header.dateText, "16 Dec 2026");
  EXPECT_STREQ(header.operatorName, "ezra");
  EXPECT_STREQ(header.title, "FID front");
  EXPECT_EQ(+header.vialNumber, 3);
  EXPECT_EQ(+header.headerCode1, -1);
  EXPECT_EQ(+header.formatId, kFormatEzChrom);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kFormatEzChrom);
}

TEST_F(EzFileTest, EachChannelsSamplesAreReadFromBehindTheLowerChannels) {
  DataFixture data;
  // A gap of 126 bytes separates the blocks, so the samples must be located from the stored
  // offset: they start at 300 + 574 = 874, and channel 3 follows the 12 bytes of channel 1 at 886.
  // The empty channel 2 takes no room.
  data.block_b = 300;
  data.channels = {Channel{1.0f, 2, {1, 2, 3}}, Channel{}, Channel{1.0f, 0.5, {10, 20}}};
  Open(data);
  double time = 0;
  double value = 0;
  ASSERT_EQ(Point(3, 1, time, value), kStatusOk);
  EXPECT_EQ(value, 5);
  ASSERT_EQ(Point(3, 2, time, value), kStatusOk);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(Point(3, 3, time, value), kStatusOutOfRange);
  ASSERT_EQ(Point(1, 3, time, value), kStatusOk) << "the first channel is loaded again";
  EXPECT_EQ(value, 6);
}

// A signal read does not pick a channel for 0 as a header read does. The good read after each
// refusal checks that the refused channel has not replaced the usable one.
TEST_F(EzFileTest, ChannelsWithoutPointsAreRefusedWithoutSticking) {
  DataFixture data;
  data.channels = {Channel{1.0f, 1, {7, 8}}, Channel{}};
  Open(data);
  double time = 0;
  double value = 0;
  for (std::int16_t channel : {0, 2, 5, -1}) {
    EXPECT_EQ(Point(channel, 1, time, value), kStatusNoChannel) << channel;
    ASSERT_EQ(Point(1, 2, time, value), kStatusOk) << "after channel " << channel;
    EXPECT_EQ(value, 8);
  }
  // With two points the valid numbers are 1 and 2. A wrong number on a good channel has its own
  // status, apart from kStatusNoChannel.
  for (int number : {0, 3}) EXPECT_EQ(Point(1, number, time, value), kStatusOutOfRange);
}

TEST_F(EzFileTest, AZeroIntervalGivesAnUnknownRate) {
  DataFixture data;
  data.channels = {Channel{0.0f, 1, {1, 2}}};
  Open(data);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, 1), kStatusOk);
  // Dividing by an interval of 0 would give infinity, so -DBL_MAX stands for a rate that is not
  // known. The end time is simply 2 * 0.
  EXPECT_EQ(+header.scanRate, -DBL_MAX);
  EXPECT_EQ(+header.endTime, 0);
}

TEST_F(EzFileTest, BrokenFilesAreReadFailures) {
  struct Case {
    const char* name;
    DataFixture data;
    std::int16_t status;
  };
  DataFixture good;
  good.channels = {Channel{1.0f, 1, {1, 2, 3}}, Channel{1.0f, 1, {4, 5}}};
  std::vector<Case> cases;
  // Each case changes its own copy of the good file, so the changes do not add up.
  auto add = [&](const char* name, std::int16_t status, auto change) {
    DataFixture data = good;
    change(data);
    cases.push_back({name, data, status});
  };
  // A wrong signature is told apart from damage: it answers kStatusNotImplemented, while the cases
  // below are read failures.
  add("signature", kStatusNotImplemented, [](DataFixture& d) { d.signature = 0x55AA; });
  // Block A takes 174 bytes and block B 574, so this cut and the next each leave a block one byte
  // short.
  add("no whole block A", kStatusReadFailure, [](DataFixture& d) { d.cut_to = 173; });
  add("no whole block B", kStatusReadFailure, [](DataFixture& d) { d.cut_to = 174 + 573; });
  add("block B beyond the end", kStatusReadFailure, [](DataFixture& d) { d.block_b = 1 << 30; });
  add("negative block B offset", kStatusReadFailure, [](DataFixture& d) { d.block_b = -8; });
  // The file holds five samples over both channels. A count of 6 needs 24 bytes where 20 are left;
  // 4 or 5 would still fit by running into channel 2.
  add("samples beyond the end", kStatusReadFailure,
      [](DataFixture& d) { d.channels[0].stated_count = 6; });
  // Four bytes per sample make this count about 8.6 GB, more than 32-bit arithmetic can hold.
  add("a count of gigabytes", kStatusReadFailure,
      [](DataFixture& d) { d.channels[0].stated_count = 0x7fffffff; });
  // The bad count is in channel 2 while the loop asks for channel 1, so one bad count fails the
  // read of the other channel too.
  add("a negative count", kStatusReadFailure,
      [](DataFixture& d) { d.channels[1].stated_count = -2; });
  for (Case& c : cases) {
    // A negative offset cannot be built as a file; its bytes lie after block A instead.
    std::string bytes;
    // The fixture sizes its buffer from block_b, so a huge offset would also allocate a gigabyte.
    // Both kinds are built with block B at 174, and the offset field at byte 54 is overwritten
    // afterwards.
    if (c.data.block_b < 0 || c.data.block_b > (1 << 20)) {
      const std::int32_t stated = c.data.block_b;
      c.data.block_b = 174;
      bytes = c.data.bytes();
      ez_testing::Put(bytes, 54, stated);
    } else {
      bytes = c.data.bytes();
    }
    temp_.write("rrun1.dat", ResultsFixture{}.bytes());
    // Opening succeeds for all these files; the damage shows when the header is read.
    ASSERT_EQ(library_.ReadFileOpen(temp_.write("run1.dat", bytes).c_str(), kFormatEzChrom),
              kStatusOk)
        << c.name;
    HeaderInfo header{};
    EXPECT_EQ(Header(header, 1), c.status) << c.name;
    EXPECT_EQ(+header.scanCount, 0) << c.name;
    double time = 0;
    double value = 0;
    EXPECT_EQ(Point(1, 1, time, value), c.status) << c.name << ": the failure stays";
  }
}

// Peaks at 10, 20, 30 s of a 100 s channel; the fourth goes back in time.
ResultsFixture FourPeaks() {
  ResultsFixture results;
  // The name in the results may run on behind the recorded "RUN1.DAT"; it has to begin with it.
  results.data_name = "RUN1.DAT and more";
  // After the name come start, end, retention, baseline start, baseline end, area and height.
  // Retention times run 10, 20, 30, 25, 40: the count stops at 25, and the later 40 does not
  // resume it. The second name has 24 characters, to show the cut at 20.
  results.peaks = {
      {"first", 8, 12, 10, 100, 300, 5000, 40},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", 18.5f, 22.5f, 20, 100, 300, 6000, 50},
      {"third", 28, 32, 30, 0, 0, 700, 9},
      {"back in time", 23, 27, 25, 0, 0, 1, 1},
      {"after it", 38, 42, 40, 0, 0, 1, 1},
  };
  return results;
}

DataFixture HundredSeconds() {
  DataFixture data;
  // 200 points at 0.5 s make the 100 s that retention times are held against. There is a single
  // channel because quantitation is refused for two.
  data.channels = {Channel{0.5f, 0.01, Ramp(200)}};
  return data;
}

TEST_F(EzFileTest, PeaksCountWhileTheirRetentionTimesIncrease) {
  struct Case {
    const char* name;
    ResultsFixture results;
    std::int16_t count;
  };
  ResultsFixture beyond_channel = FourPeaks();
  // The channel ends at 100 s, and a retention time equal to the end no longer counts.
  beyond_channel.peaks[1].retention = 100;
  ResultsFixture no_tail = FourPeaks();
  // Three records without a tail end the file at 373 + 540 = 913. The second has exactly 180 bytes
  // behind it, and that is not enough to be counted.
  no_tail.peaks.resize(3);
  no_tail.tail = 0;
  const Case cases[] = {
      {"the fourth goes back", FourPeaks(), 3},
      {"the second lies at the channel's end", beyond_channel, 1},
      {"records need room behind them", no_tail, 1},
  };
  for (const Case& c : cases) {
    Open(HundredSeconds(), c.results);
    QuantInfo info{};
    ASSERT_EQ(Quant(info), kStatusOk) << c.name;
    EXPECT_EQ(+info.peakCount, c.count) << c.name;
    EXPECT_EQ(+info.kind, 1);
    EXPECT_EQ(+info.code, 8);
    ASSERT_EQ(Quant(info), kStatusOk) << c.name << ": counted once, answered again";
    EXPECT_EQ(+info.peakCount, c.count) << c.name;
  }
}

TEST_F(EzFileTest, QuantitationNeedsTheResultsOfThisOneChannelFile) {
  struct Case {
    const char* name;
    DataFixture data;
    std::string results_name;
  };
  DataFixture two_channels = HundredSeconds();
  two_channels.channels.push_back(Channel{1.0f, 1, {1}});
  DataFixture unnamed = HundredSeconds();
  unnamed.recorded_name = "";
  // The first two cases fail on the name, "RUN1.DA" being one character short of the recorded
  // name; the third has a matching name and fails on the channel count alone.
  const Case cases[] = {
      {"results of another file", HundredSeconds(), "RUN2.DAT"},
      {"results naming less than the file", HundredSeconds(), "RUN1.DA"},
      {"two channels", two_channels, "RUN1.DAT"},
  };
  for (const Case& c : cases) {
    ResultsFixture results = FourPeaks();
    results.data_name = c.results_name;
    Open(c.data, results);
    QuantInfo info{};
    EXPECT_EQ(Quant(info), kStatusReadFailure) << c.name;
    EXPECT_EQ(+info.peakCount, 0) << c.name;
    PeakInfo peak{};
    EXPECT_EQ(PeakAt(1, peak), kStatusReadFailure) << c.name;
  }
  ResultsFixture results = FourPeaks();
  results.data_name = "anything";
  Open(unnamed, results);
  QuantInfo info{};
  EXPECT_EQ(Quant(info), kStatusOk) << "an empty recorded name matches any results";
}

TEST_F(EzFileTest, PeaksAreReadOnlyWhenCountedAndWithinTheCount) {
  Open(HundredSeconds(), FourPeaks());
  PeakInfo peak{};
  EXPECT_EQ(PeakAt(1, peak), kStatusReadFailure) << "before the count";
  QuantInfo info{};
  ASSERT_EQ(Quant(info), kStatusOk);
  // Number 4 exists as a record in the file but lies behind the break in the retention times, so
  // it is outside the count of 3.
  for (int number : {0, 4, -1}) EXPECT_EQ(PeakAt(number, peak), kStatusReadFailure) << number;
  EXPECT_EQ(PeakAt(3, peak), kStatusOk);
}

TEST_F(EzFileTest, APeakGivesItsTimesAreaAndHeightOverTheScaledBaseline) {
  Open(HundredSeconds(), FourPeaks());  // 200 points, 0.5 s apart, scale 0.01
  QuantInfo info{};
  ASSERT_EQ(Quant(info), kStatusOk);
  PeakInfo peak{};
  ASSERT_EQ(PeakAt(2, peak, kTimeUnitSeconds), kStatusOk);
  EXPECT_STREQ(peak.name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_DOUBLE_EQ(+peak.retentionTime, 20);
  EXPECT_DOUBLE_EQ(+peak.startTime, 18.5);
  EXPECT_DOUBLE_EQ(+peak.endTime, 22.5);
  EXPECT_DOUBLE_EQ(+peak.width, 4);
  EXPECT_DOUBLE_EQ(+peak.area, 6000);
  // The baseline part is the mean of its two ends, (100 + 300) / 2 = 200, times the channel's
  // scale, giving 52. Interpolating at the retention time of 20 s would give 175 and 51.75
  // instead. The stored height and area are not scaled.
  EXPECT_DOUBLE_EQ(+peak.height, 50 + 200 * 0.01);
  EXPECT_DOUBLE_EQ(+peak.baselineStartTime, 18.5);
  EXPECT_DOUBLE_EQ(+peak.baselineStartValue, 1);
  EXPECT_DOUBLE_EQ(+peak.baselineStopTime, 22.5);
  EXPECT_DOUBLE_EQ(+peak.baselineStopValue, 3);
  EXPECT_EQ(+peak.timeUnit, kTimeUnitSeconds);
  EXPECT_EQ(+peak.kind, 1);
  EXPECT_EQ(peak.dateText, nullptr);
  EXPECT_EQ(+peak.reservedValue1, -DBL_MAX);
  // Start, retention and end as numbers of intervals from time 0: 18.5, 20 and 22.5 s divided by
  // 0.5 s.
  EXPECT_EQ(+peak.numbers[0], 37);
  EXPECT_EQ(+peak.numbers[1], 40);
  EXPECT_EQ(+peak.numbers[2], 45);
  EXPECT_EQ(+peak.words[0], 9);
  EXPECT_EQ(+peak.words[1], 9);
  EXPECT_EQ(+peak.words[2], -1);

  ASSERT_EQ(PeakAt(1, peak, kTimeUnitMinutes), kStatusOk);
  // The same PeakInfo is reused, so the short name must fully replace the 20 characters of the
  // previous peak.
  EXPECT_STREQ(peak.name, "first");
  EXPECT_DOUBLE_EQ(+peak.retentionTime, 10.0 / 60);
}

}  // namespace
