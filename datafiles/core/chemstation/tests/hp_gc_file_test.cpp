// THpGCFile through the library's exports: the three encodings, channels, rates and times, and the
// writer's files; the header block's rate index.
#include "datafiles/core/chemstation/hp_gc_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/hp_header.h"
#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using Bytes = std::vector<std::uint8_t>;

// Builds a GC file in memory from the few header fields the tests vary. The defaults describe a
// kind-312 file with rate index 1, which the table turns into 10 points per second.
struct GcTestFile {
  std::uint16_t kind = kGcBlockKindCode;
  std::uint16_t rate_field = 1;
  std::uint16_t time_factor = 0;
  std::uint16_t second_channel_flag = 0;
  std::uint32_t last_time = 0;
  bool dirty_tail = false;
  Bytes data;

  std::string bytes() const {
    // The header block is zero wherever a field is not set, and `data` follows it directly at byte
    // 1024, where the GC layout expects the signal.
    Bytes file(kMsLibraryHeaderSize, 0);
    WriteBE32(static_cast<std::uint32_t>(kind) << 16, &file[0]);
    TextToSlot("FID sample", kMsSampleNameMax, &file[kMsSampleNameOffset]);
    WriteBE32(last_time, &file[kGcLastTimeOffset]);
    WriteBE16(256, &file[kGcFirstChannelFlagOffset]);
    WriteBE16(second_channel_flag, &file[kGcSecondChannelFlagOffset]);
    WriteBE16(time_factor, &file[kGcTimeFactorOffset]);
    WriteBE16(rate_field, &file[kGcRateOffset]);
    // Byte 1008 + 15 = 1023 is the last of the zero tail and of the header block, so the tail
    // check has to reach its very end to notice it.
    if (dirty_tail) file[kGcZeroTailOffset + 15] = 1;
    file.insert(file.end(), data.begin(), data.end());
    return std::string(file.begin(), file.end());
  }
};

class HpGcFileTest : public ::testing::Test {
 protected:
  void Open(const GcTestFile& file) {
    // The same file name is used on every call, so a test that opens several files replaces the
    // previous one. A failed ASSERT here leaves this helper but not the test that called it.
    ASSERT_EQ(library_.ReadFileOpen(temp_.write("SIG1.D", file.bytes()).c_str(), 5), kStatusOk);
  }
  // The values of `channel` at points 1..count.
  std::vector<double> Trace(std::int16_t channel, int count) {
    // Reading stops at the first status other than kStatusOk, so `count` is an upper limit. Tests
    // ask for more points than the file holds to prove that the trace ends where it should.
    std::vector<double> values;
    for (int k = 1; k <= count; ++k) {
      ReadRequest request = Request(k, channel);
      double value = 0;
      SignalPoint point{0, &value};
      if (library_.ReadSignal(&point, &request) != kStatusOk) break;
      values.push_back(value);
    }
    return values;
  }
  std::int16_t Status(int number, std::int16_t channel) {
    ReadRequest request = Request(number, channel);
    double value = 0;
    SignalPoint point{0, &value};
    return library_.ReadSignal(&point, &request);
  }
  HeaderInfo Header(std::uint16_t unit = kTimeUnitMilliseconds) {
    ReadRequest request = Request(0, 1);
    request.timeUnit = unit;
    HeaderInfo header{};
    // EXPECT is used because ASSERT needs a function that returns void. After a failure the caller
    // gets the header as the library left it.
    EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
    return header;
  }
  ReadRequest Request(int number, std::int16_t channel) {
    // The request refers to this member array and not to a copy, so a later call of Request also
    // changes the channel of a request made earlier. Being a member, the array outlives the
    // returned request.
    channels_[0] = channel;
    ReadRequest request = testing_support::request_from_one(number);
    request.channels = channels_;
    return request;
  }

  std::int16_t channels_[2] = {1, 0};
  testing_support::TempDir temp_;
  dorax::DataFileLibrary library_;
};

void ExpectValues(const std::vector<double>& got, const std::vector<double>& expected,
                  const char* name) {
  // The sizes must agree before the loop, which indexes `expected` by the length of `got`.
  ASSERT_EQ(got.size(), expected.size()) << name;
  // The tolerance is relative for large values and 1e-9 absolute for values below 1, so that an
  // expected 0 can still be matched.
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i])))
        << name << " point " << i + 1;
}

TEST_F(HpGcFileTest, BlockFilesGiveTheRequestedChannel) {
  GcTestFile file;
  file.second_channel_flag = 1;
  // A group starts with the channel in the high half of its first byte and the number of values in
  // the second. The values are differences added to a running total per channel: 5, then 5 + 3 =
  // 8, and the later channel 1 group continues from 8 to 9 although channel 2 came between. In
  // channel 2 the marker 80 00 introduces the 32-bit value 256, and FF FF then takes 1 off. The
  // group behind the zero word must not be read; it would add a fourth point of 10.
  file.data = {0x10, 2,    0x00, 0x05, 0x00, 0x03,                          // channel 1: 5, 8
               0x20, 2,    0x80, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF,  // channel 2: 256, 255
               0x10, 1,    0x00, 0x01,                                      // channel 1: 9
               0x00, 0x00,                                                  // end of the data
               0x10, 1,    0x00, 0x01};
  Open(file);
  ExpectValues(Trace(1, 10), {5 * 1.34, 8 * 1.34, 9 * 1.34}, "channel 1");
  ExpectValues(Trace(2, 10), {256 * 1.34, 255 * 1.34}, "channel 2");
  // A channel the file lacks and a point beyond the end of an existing channel are told apart by
  // their statuses. Point numbers count from 1, so 0 is out of range too.
  EXPECT_EQ(Status(1, 3), kStatusNoChannel);
  EXPECT_EQ(Status(3, 2), kStatusOutOfRange);
  EXPECT_EQ(Status(0, 1), kStatusOutOfRange);
  EXPECT_EQ(+Header().channelCount, 2);
}

TEST_F(HpGcFileTest, BlockValuesAreSignedOnlyInKind563) {
  struct Case {
    std::uint16_t kind;
    double value;
  } cases[] = {{kGcSignedBlockKindCode, -1.34}, {kGcBlockKindCode, 4294967295.0 * 1.34}};
  // The same bytes, a difference of -1 from a total of 0, are read in both kinds. Signed, the
  // total is -1; unsigned, it wraps to 4294967295. Either is then scaled by 1.34.
  for (const Case& c : cases) {
    GcTestFile file;
    file.kind = c.kind;
    file.data = {0x10, 1, 0xFF, 0xFF};
    Open(file);
    ExpectValues(Trace(1, 2), {c.value}, "difference -1 from 0");
  }
  GcTestFile dirty;
  dirty.kind = kGcSignedBlockKindCode;
  dirty.dirty_tail = true;
  dirty.data = {0x10, 1, 0x00, 0x01};
  // Opening succeeds even for this file; the refusal shows when the header is read.
  Open(dirty);
  ReadRequest request = Request(0, 1);
  HeaderInfo header{};
  EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusNotImplemented)
      << "a kind-563 file is a GC file only with a zero tail";
}

TEST_F(HpGcFileTest, SecondDifferencesDecodeWithRateAndTimeFactor) {
  GcTestFile file;
  file.kind = kGcDifferenceKindCode;
  file.rate_field = 2;
  file.time_factor = 3;
  // The absolute marker is followed by 0x1E00 = 7680, which is 1.0 in signal units, and the slope
  // starts again at 0. The first second difference of 1 makes the slope 1 and the total 7681; the
  // next makes the slope 2 and the total 7683, hence the 3 / 7680 in the third value.
  file.data = {0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x01, 0x00, 0x01};
  Open(file);
  ExpectValues(Trace(1, 10), {1.0, 1.0 + 1 / 7680.0, 1.0 + 3 / 7680.0}, "kind 568");
  ReadRequest request = Request(3, 1);
  request.timeUnit = kTimeUnitSeconds;
  double value = 0;
  SignalPoint point{0, &value};
  ASSERT_EQ(library_.ReadSignal(&point, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(+point.time, 3.0) << "(3 - 1) points at 2 per second, times 3";
  HeaderInfo header = Header(kTimeUnitSeconds);
  // `last_time` is left at 0 in this file, so the 3 has to come from the decoded points and not
  // from the stated time.
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header.scanRate, 2);
  // The end time counts whole points, 3 / 2 s x 3 = 4.5 s, whereas the time of point 3 above
  // counts the two intervals before it and gives 3 s.
  EXPECT_DOUBLE_EQ(+header.endTime, 1.5 * 3) << "3 points at 2 per second, times 3";
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1.0);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 1.0 + 3 / 7680.0);
  EXPECT_STREQ(header.title, "FID sample");
  EXPECT_EQ(+header.formatId, 5);
  EXPECT_EQ(+header.spectraFlag, 0);
}

TEST_F(HpGcFileTest, RateIndicesReadThroughTheTable) {
  struct Case {
    std::uint16_t index;
    double rate;
  } cases[] = {{0, 20}, {3, 2.5}, {7, 0.156}, {9, 10}};
  // Index 9 lies beyond the eight table entries and falls back to 10 points per second.
  for (const Case& c : cases) {
    GcTestFile file;
    file.rate_field = c.index;
    file.data = {0x10, 1, 0x00, 0x01};
    Open(file);
    EXPECT_DOUBLE_EQ(+Header().scanRate, c.rate) << c.index;
  }
}

TEST(HpHeaderTest, TheRateIndexOfABlockFileSurvivesWriting) {
  struct Case {
    double rate;
    std::uint16_t index;
  } cases[] = {{20, 0}, {100, 0}, {10, 1}, {5, 2}, {2.5, 3}, {0.313, 6}, {0.156, 7}, {0.01, 7}};
  // Rates outside the table go to its nearest end: 100 is faster than the first entry and gets
  // index 0, 0.01 is slower than the last and gets index 7.
  for (const Case& c : cases) {
    EXPECT_EQ(dorax::GcRateIndex(c.rate), c.index) << c.rate;
    dorax::THpHeader header(dorax::kHpGcFormatId);
    header.rate = c.rate;
    header.count = 10;
    std::stringstream stream;
    ASSERT_TRUE(header.Write(stream));
    std::string block = stream.str();
    // The length is set to 1026 bytes, so Load is given a file with two bytes of data behind the
    // header block.
    block.resize(kMsLibraryHeaderSize + 2);
    std::istringstream input(block);
    dorax::THpHeader read(dorax::kHpGcFormatId);
    ASSERT_EQ(read.Load(input, static_cast<std::int64_t>(block.size())), kStatusOk) << c.rate;
    EXPECT_EQ(read.rateField, c.index) << c.rate;
    // What comes back is the table's rate for the index and not the rate that was set: 100 returns
    // as 20.
    EXPECT_DOUBLE_EQ(read.rate, dorax::GcRateOfIndex(c.index)) << c.rate;
  }
}

TEST(HpHeaderTest, TheStatedPointCountFollowsLastTimeAndRateWithinItsRange) {
  struct Case {
    std::uint32_t last_time;
    std::uint16_t rate;
    std::int32_t count;
  } cases[] = {{9999, 10, 100}, {0, 10, 1}, {0xFFFFFFFFu, 65535, INT32_MAX}};
  // 9999 ms at 10 points per second is 99.99 intervals and gives 100 points, and a last time of 0
  // still means one point. The largest time and rate would give about 2.8e11 points, so the count
  // stops at INT32_MAX.
  for (const Case& c : cases) {
    std::string block(kMsLibraryHeaderSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(block.data());
    WriteBE32(static_cast<std::uint32_t>(kGcDifferenceKindCode) << 16, bytes);
    WriteBE32(c.last_time, bytes + kGcLastTimeOffset);
    WriteBE16(c.rate, bytes + kGcRateOffset);
    std::istringstream input(block);
    dorax::THpHeader header(dorax::kHpGcFormatId);
    ASSERT_EQ(header.Load(input, kMsLibraryHeaderSize), kStatusOk) << c.last_time;
    EXPECT_EQ(header.count, c.count) << c.last_time;
  }
}

class HpGcWriterTest : public HpGcFileTest {
 protected:
  // Opens the output and announces the number of points, in the order the writer needs: without
  // the count, WriteSignal fails. The title is a local array, so a test that finds it in the
  // finished file relies on its text being taken before this helper returns.
  void OpenOutput(int announced) {
    ASSERT_EQ(library_.WriteFileOpen(temp_.file("OUT.D").c_str(), 5), kStatusOk);
    HeaderInfo header{};
    char title[] = "written trace";
    header.title = title;
    header.scanCount = announced;
    ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  }
  std::int16_t Write(double time, double value) {
    // DBL_MAX ends the list of values, one per channel; here there is a single channel.
    double values[] = {value, DBL_MAX};
    SignalPoint point{time, values};
    return library_.WriteSignal(&point);
  }
  std::string Output() { return temp_.read("OUT.D"); }
};

TEST_F(HpGcWriterTest, ValuesAreWrittenAsSecondDifferences) {
  struct Case {
    std::vector<double> values;
    Bytes data;
  } cases[] = {
      {{1.0, 1.0, 1.0}, {0x1E, 0x00, 0xE2, 0x00, 0x00, 0x00}},
      {{10.0}, {0x7F, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00}},
      {{0.0, 32767 / 7680.0}, {0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF}},
  };
  // The writer starts from value 0 and slope 0. For three times 1.0 the second differences are
  // 7680 (1E 00), -7680 (E2 00) as the slope falls back to 0, and 0. 10.0 is 76800, too large for
  // 16 bits, so it becomes an absolute group. 32767 would fit, but its bytes 7F FF are also the
  // start of the absolute marker, so it has to be written as an absolute group as well.
  for (const Case& c : cases) {
    OpenOutput(static_cast<int>(c.values.size()));
    for (std::size_t i = 0; i < c.values.size(); ++i)
      ASSERT_EQ(Write(100.0 * i, c.values[i]), kStatusOk);
    ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
    const std::string bytes = Output();
    ASSERT_EQ(bytes.size(), kMsLibraryHeaderSize + c.data.size()) << c.values[0];
    EXPECT_EQ(bytes.substr(kMsLibraryHeaderSize), std::string(c.data.begin(), c.data.end()))
        << c.values[0];
  }
}

TEST_F(HpGcWriterTest, AWrittenFileReadsBackWithItsRateAndRange) {
  OpenOutput(100);
  // Points 100 ms apart give the rate of 10 per second expected below.
  for (int k = 0; k < 100; ++k) ASSERT_EQ(Write(100.0 * k, 13.4 * k), kStatusOk) << k;
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  const std::string bytes = Output();
  const auto* block = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The high half, 0x0238, is 568, the second-difference kind.
  EXPECT_EQ(ReadBE32(block), 0x02383100u);
  EXPECT_EQ(ReadBE32(block + kMsFirstRecordWordOffset), 3u);
  EXPECT_EQ(ReadBE32(block + kMsCarriedValueOffset), 81u);
  // The stated last time covers whole points: 100 points at 10 per second take 10000 ms, although
  // the last one was written at 9900 ms.
  EXPECT_EQ(ReadBE32(block + kGcLastTimeOffset), 10000u);
  EXPECT_EQ(ReadBE16(block + kGcRateOffset), 10);
  EXPECT_EQ(ReadBE16(block + kGcTimeFactorOffset), 1);

  ASSERT_EQ(library_.ReadFileOpen(temp_.file("OUT.D").c_str(), 5), kStatusOk);
  std::vector<double> expected;
  for (int k = 0; k < 100; ++k) expected.push_back(13.4 * k);
  // Twice the written number is asked for, so surplus points would show as well as a missing last
  // one.
  std::vector<double> got = Trace(1, 200);
  ASSERT_EQ(got.size(), 100u) << "every point, the last one too";
  // Half a stored unit is the rounding error of a single value. Holding it for all 100 points
  // shows that rounding does not add up along the chain of differences.
  for (int k = 0; k < 100; ++k) EXPECT_NEAR(got[k], expected[k], 0.5 / 7680) << k;
  HeaderInfo header = Header(kTimeUnitSeconds);
  EXPECT_DOUBLE_EQ(+header.scanRate, 10);
  EXPECT_EQ(+header.scanCount, 100);
  EXPECT_STREQ(header.title, "written trace");
  EXPECT_DOUBLE_EQ(+header.displayStart, 0) << "the stated range is kept";
  // 13.4 x 99 = 1326.6 is exactly 990 x 1.34, so the top of the range is a whole number in the
  // scale of the stated range and survives storage without rounding.
  EXPECT_NEAR(+header.displayEnd, 13.4 * 99, 1e-9);
}

TEST_F(HpGcWriterTest, AFileClosedEarlyIsCompletedWithThePointsWritten) {
  // The announced 50 must not appear in the result: reading up to 60 points gives the 5 written.
  // Their spacing of 200 ms gives the rate of 5.
  OpenOutput(50);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(Write(200.0 * k, 2.0), kStatusOk);
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(temp_.file("OUT.D").c_str(), 5), kStatusOk);
  ExpectValues(Trace(1, 60), {2, 2, 2, 2, 2}, "5 of 50 points");
  EXPECT_DOUBLE_EQ(+Header().scanRate, 5);
}

TEST_F(HpGcWriterTest, OnePointOrPointsWithoutTimeBetweenThemStateARateOfOne) {
  struct Case {
    const char* name;
    std::vector<double> times;
  } cases[] = {{"one point", {500}}, {"three points at one time", {500, 500, 500}}};
  // Neither case has a time span to divide the points by, so the rate field is 1 and the file
  // still reads back in full.
  for (const Case& c : cases) {
    OpenOutput(static_cast<int>(c.times.size()));
    for (double time : c.times) ASSERT_EQ(Write(time, 4.0), kStatusOk) << c.name;
    ASSERT_EQ(library_.WriteFileClose(), kStatusOk) << c.name;
    const std::string bytes = Output();
    // The size is checked first because the rate field is read straight from the buffer.
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(kMsLibraryHeaderSize)) << c.name;
    EXPECT_EQ(ReadBE16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kGcRateOffset), 1)
        << c.name;
    ASSERT_EQ(library_.ReadFileOpen(temp_.file("OUT.D").c_str(), 5), kStatusOk);
    ExpectValues(Trace(1, 10), std::vector<double>(c.times.size(), 4.0), c.name);
    EXPECT_DOUBLE_EQ(+Header().scanRate, 1) << c.name;
  }
}

TEST_F(HpGcWriterTest, WritesThatCannotBeStoredFail) {
  // The file is opened directly here, since OpenOutput would announce a count.
  ASSERT_EQ(library_.WriteFileOpen(temp_.file("OUT.D").c_str(), 5), kStatusOk);
  EXPECT_EQ(Write(0, 1.0), kStatusWriteFailure) << "no announced count";
  OpenOutput(5);
  // -100 is -768000 stored units, too far for a 16-bit difference, and an absolute group holds an
  // unsigned 32-bit number. At the other end 1e7 would need 7.68e10 units, above 4294967295.
  EXPECT_EQ(Write(0, -100.0), kStatusWriteFailure) << "below what an absolute group holds";
  EXPECT_EQ(Write(0, NAN), kStatusWriteFailure);
  EXPECT_EQ(Write(0, 1e7), kStatusWriteFailure) << "above what an absolute group holds";
  EXPECT_EQ(Write(0, 1.0), kStatusOk) << "a refused value leaves the stream as it was";
  SignalPoint empty{0, nullptr};
  EXPECT_EQ(library_.WriteSignal(&empty), kStatusWriteFailure);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  // The data is just the difference 7680 from 0, so the refused values neither wrote bytes nor
  // moved the state from which the next difference is taken. The length is passed because the text
  // contains a zero byte.
  EXPECT_EQ(Output().substr(kMsLibraryHeaderSize), std::string("\x1E\x00", 2));
}

}  // namespace
