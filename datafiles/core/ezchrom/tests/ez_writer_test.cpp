// TEzFile writing: the blocks, the scale and the stored integers of a one-channel file.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/ezchrom/ez_file.h"
#include "datafiles/core/ezchrom/tests/ez_fixture.h"

namespace {

using dorax::TEzFile;
using ez_testing::Get;

constexpr std::size_t kB = 174;        // block B of a written file
// Block B is 574 bytes long: 174 + 574 = 748.
constexpr std::size_t kSamples = 748;  // the samples behind it

struct Point {
  double time;
  double value;
};

// A writer takes the header first, then SetSignal and WriteToStream for each point. The bytes
// reach output_ with the last announced point or through FinishWriting, so the tests compare the
// stream's whole content.
class EzWriterTest : public ::testing::Test {
 protected:
  // The casts are needed because the header's text fields are not const; the literals behind them
  // must not be written to. Title and date are longer than their fields in the file, to show where
  // they are cut.
  void TakeHeader(std::int32_t count) {
    HeaderInfo header{};
    header.scanCount = count;
    header.title = const_cast<char*>("a title of more than thirty characters");
    header.dateText = const_cast<char*>("16 Dec 2026 09:30:00 and later");
    header.operatorName = const_cast<char*>("ezra");
    header.miscText = const_cast<char*>("lab 2");
    header.vialNumber = 7;
    writer_.SetHeaderInfo(header);
  }
  // The outcome of the two calls is read from the writer's status. Times are in milliseconds.
  std::int16_t Write(double time, double value) {
    double values[2] = {value, DBL_MAX};
    SignalPoint point{time, values};
    writer_.SetSignal(point);
    writer_.WriteToStream(output_);
    return writer_.status;
  }
  // Writes `points` after a header announcing as many.
  void WriteAll(const std::vector<Point>& points) {
    TakeHeader(static_cast<std::int32_t>(points.size()));
    for (const Point& p : points) ASSERT_EQ(Write(p.time, p.value), kStatusOk) << p.time;
  }
  std::string Bytes() const { return output_.str(); }
  // Samples are 32-bit integers, so sample i starts at 748 + 4 * i.
  std::int32_t Stored(int i) const { return Get<std::int32_t>(Bytes(), kSamples + 4 * i); }

  std::stringstream output_;
  TEzFile writer_;
};

// The largest magnitude, 10, sets the scale to 10 / 2113929216, and each value is stored divided
// by it: -5 becomes minus half of 2113929216, or -1056964608. The sign of the largest value plays
// no part in the scale.
TEST_F(EzWriterTest, TheLargestMagnitudeIsStoredAs2113929216) {
  WriteAll({{0, -5}, {500, 0}, {1000, 10}});
  ASSERT_EQ(Bytes().size(), kSamples + 12);
  EXPECT_EQ(Get<double>(Bytes(), kB + 252), 10 / 2113929216.0);
  EXPECT_EQ(Stored(0), -1056964608);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(Stored(2), 2113929216);
  EXPECT_EQ(Get<float>(Bytes(), kB + 20), 0.5f) << "seconds between points";
  EXPECT_EQ(Get<std::int32_t>(Bytes(), kB + 4), 3);
}

// A largest magnitude of 0 would make the scale 0 and each stored value 0 / 0, so the scale stays
// 1.
TEST_F(EzWriterTest, AnAllZeroSignalKeepsTheScaleOne) {
  WriteAll({{0, 0}, {100, 0}});
  EXPECT_EQ(Get<double>(Bytes(), kB + 252), 1.0);
  EXPECT_EQ(Stored(0), 0);
  EXPECT_EQ(Stored(1), 0);
}

// A single point has no neighbour to measure from, and equal times differ by 0. Both are written
// with interval 0, which the reader turns into an unknown rate.
TEST_F(EzWriterTest, WithoutSpacingTheIntervalIsZeroNeverInfinite) {
  struct Case {
    const char* name;
    std::vector<Point> points;
  } cases[] = {
      {"one point", {{250, 3}}},
      {"equal times", {{250, 3}, {250, 4}}},
  };
  for (const Case& c : cases) {
    TEzFile writer;
    std::stringstream output;
    // The texts are null in this header, and the writer accepts that.
    HeaderInfo header{};
    header.scanCount = static_cast<std::int32_t>(c.points.size());
    writer.SetHeaderInfo(header);
    for (const Point& p : c.points) {
      double value = p.value;
      SignalPoint point{p.time, &value};
      writer.SetSignal(point);
      writer.WriteToStream(output);
      ASSERT_EQ(writer.status, kStatusOk) << c.name;
    }
    const std::string bytes = output.str();
    ASSERT_GE(bytes.size(), kSamples) << c.name;
    EXPECT_EQ(Get<float>(bytes, kB + 20), 0.0f) << c.name;
  }
}

TEST_F(EzWriterTest, TheBlocksHoldTheHeaderAndChannelOneOnly) {
  WriteAll({{0, 1}, {1000, 2}});
  const std::string bytes = Bytes();
  EXPECT_EQ(Get<std::uint16_t>(bytes, 0), 0xAA55);
  EXPECT_EQ(Get<std::uint16_t>(bytes, 2), 6);
  EXPECT_EQ(Get<std::int32_t>(bytes, 54), 174);
  // The explicit length keeps the NUL in the expected string, so the terminator is compared as
  // well.
  EXPECT_EQ(bytes.substr(74, 6), std::string("lab 2\0", 6));
  EXPECT_EQ(Get<std::uint16_t>(bytes, kB), 10);
  EXPECT_EQ(Get<std::uint16_t>(bytes, kB + 2), 0x55AA);
  EXPECT_EQ(bytes.substr(kB + 36, 24), std::string("16 Dec 2026 09:30:00 an") + '\0')
      << "23 characters of the date";
  EXPECT_EQ(bytes.substr(kB + 60, 8), std::string("Minutes\0", 8));
  EXPECT_EQ(bytes.substr(kB + 140, 7), std::string("Signal\0", 7));
  EXPECT_EQ(Get<double>(bytes, kB + 220), 1.0);
  EXPECT_EQ(Get<std::uint16_t>(bytes, kB + 450), 7);
  EXPECT_EQ(bytes.substr(kB + 456, 5), std::string("ezra\0", 5));
  EXPECT_EQ(Get<std::uint16_t>(bytes, kB + 528), 1);
  // The title fills all 30 bytes up to the end of block B at 544 + 30 = 574, so whoever reads it
  // must go by the field's length, not look for a NUL.
  EXPECT_EQ(bytes.substr(kB + 544, 30), "a title of more than thirty ch") << "no NUL on disk";
  // Indices 1 to 3 are channels 2 to 4. Their zero counts tell a reader that they have no points.
  for (int channel = 1; channel < 4; ++channel) {
    EXPECT_EQ(Get<std::int32_t>(bytes, kB + 4 + 4 * channel), 0) << channel;
    EXPECT_EQ(bytes.substr(kB + 60 + 20 * channel, 20), std::string(20, '\0')) << channel;
    EXPECT_EQ(Get<double>(bytes, kB + 252 + 8 * channel), 0.0) << channel;
  }
}

// The scale stands in block B, ahead of the samples, yet depends on the largest of them, so the
// points are held back until the last has arrived.
TEST_F(EzWriterTest, NothingIsWrittenBeforeTheLastPoint) {
  TakeHeader(3);
  ASSERT_EQ(Write(0, 1), kStatusOk);
  ASSERT_EQ(Write(100, 2), kStatusOk);
  EXPECT_TRUE(Bytes().empty());
  ASSERT_EQ(Write(200, 3), kStatusOk);
  EXPECT_EQ(Bytes().size(), kSamples + 12);
}

TEST_F(EzWriterTest, FinishingEarlyWritesThePointsCollected) {
  TakeHeader(3);
  ASSERT_EQ(Write(0, 4), kStatusOk);
  ASSERT_EQ(Write(250, -8), kStatusOk);
  EXPECT_EQ(writer_.FinishWriting(output_), kStatusOk);
  ASSERT_EQ(Bytes().size(), kSamples + 8);
  // The count is that of the points collected, not the 3 announced. The scale follows them too:
  // the -8 is the largest magnitude, and 4 is stored as half of 2113929216.
  EXPECT_EQ(Get<std::int32_t>(Bytes(), kB + 4), 2);
  EXPECT_EQ(Get<float>(Bytes(), kB + 20), 0.25f);
  EXPECT_EQ(Stored(0), 1056964608);
  EXPECT_EQ(Stored(1), -2113929216);
  EXPECT_EQ(writer_.FinishWriting(output_), kStatusOk) << "a second close changes nothing";
  EXPECT_EQ(Bytes().size(), kSamples + 8);

  // A writer that took neither header nor point finishes without error and leaves the stream
  // empty.
  TEzFile unused;
  std::stringstream nothing;
  EXPECT_EQ(unused.FinishWriting(nothing), kStatusOk);
  EXPECT_TRUE(nothing.str().empty());
}

TEST_F(EzWriterTest, WritesThatCannotBeStoredAreRefused) {
  struct Case {
    const char* name;
    bool take_header;
    std::int32_t count;
    double time;
    double value;
  } cases[] = {
      {"no header taken", false, 3, 0, 1},
      {"a count of 0", true, 0, 0, 1},
      {"an infinite value", true, 3, 0, HUGE_VAL},
      {"a time that is not a number", true, 3, std::nan(""), 1},
  };
  for (const Case& c : cases) {
    TEzFile writer;
    std::stringstream output;
    if (c.take_header) {
      HeaderInfo header{};
      header.scanCount = c.count;
      writer.SetHeaderInfo(header);
    }
    double value = c.value;
    SignalPoint point{c.time, &value};
    writer.SetSignal(point);
    writer.WriteToStream(output);
    EXPECT_EQ(writer.status, kStatusWriteFailure) << c.name;
    // A refused point is not collected, so finishing afterwards has nothing to write and still
    // succeeds.
    EXPECT_EQ(writer.FinishWriting(output), kStatusOk) << c.name;
    EXPECT_TRUE(output.str().empty()) << c.name;
  }
  // Writing without a staged point fails but does not use up the announced count: the next write
  // is accepted and completes the file.
  TakeHeader(1);
  writer_.WriteToStream(output_);
  EXPECT_EQ(writer_.status, kStatusWriteFailure) << "no point staged";
  ASSERT_EQ(Write(0, 1), kStatusOk);
  const std::string complete = Bytes();
  EXPECT_EQ(Write(100, 2), kStatusWriteFailure) << "beyond the announced count";
  EXPECT_EQ(Bytes(), complete);
}

}  // namespace
