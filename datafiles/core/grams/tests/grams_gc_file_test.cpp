// TGramsGCFile: Grams GC files built from the byte layout and read through the library, and the
// writer's bytes.
#include "datafiles/core/grams/grams_gc_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/grams/tests/grams_fixture.h"
#include "datafiles/core/tests/byte_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using grams_testing::FloatWord;
using grams_testing::GcFixture;
using grams_testing::MsFixture;
using testing_support::Get;
using testing_support::request_from_one;

// Used both for points to write and for points read back, so the two can be compared field by
// field.
struct Point {
  double time;  // milliseconds
  double value;
};

class GramsGcFileTest : public ::testing::Test {
 protected:
  std::int16_t Open(const GcFixture& fixture) { return OpenBytes(fixture.bytes()); }
  // Opening answers kStatusOk even for bytes the reader cannot use; the tests see the refusal in
  // the first header or point request. The id can differ from what the bytes hold.
  std::int16_t OpenBytes(const std::string& bytes, std::int16_t id = kFormatGramsGc) {
    return library_.ReadFileOpen(temp_.write("RUN1.GCM", bytes).c_str(), id);
  }
  // `unit` and `relative` decide how the header's times are given: relative ones count from the
  // first point.
  std::int16_t Header(HeaderInfo& header, std::uint16_t unit = kTimeUnitMilliseconds,
                      bool relative = false) {
    ReadRequest request = request_from_one(0, unit, relative);
    return library_.ReadHeaderInfo(&header, &request);
  }
  // The library stores the value through the pointer into `point`; the time comes back in the
  // signal and is copied over, whatever the answer.
  std::int16_t Read(int number, Point& point, bool relative = false) {
    ReadRequest request = request_from_one(number, kTimeUnitMilliseconds, relative);
    SignalPoint signal{0, &point.value};
    const std::int16_t answer = library_.ReadSignal(&signal, &request);
    point.time = signal.time;
    return answer;
  }
  // Every point of the open file, which must hold `count`.
  std::vector<Point> ReadAll(std::int32_t count) {
    // The vector is sized by the caller's `count`, not by the header, so a wrong header fails the
    // check without changing how many points are asked for.
    HeaderInfo header{};
    EXPECT_EQ(Header(header), kStatusOk);
    EXPECT_EQ(+header.scanCount, count);
    std::vector<Point> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(Read(i + 1, points[i]), kStatusOk) << i;
    return points;
  }
  // Writes `points` after announcing `announced` and closes the file; its bytes.
  std::string Write(std::int32_t announced, const std::vector<Point>& points) {
    const std::string path = temp_.file("OUT.GCM");
    EXPECT_EQ(library_.WriteFileOpen(path.c_str(), kFormatGramsGc), kStatusOk);
    HeaderInfo header{};
    header.scanCount = announced;
    header.title = const_cast<char*>("written run");
    EXPECT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
    for (const Point& p : points) {
      // The DBL_MAX after the value does not reach the file: three points add 12 bytes of Y
      // values.
      double values[2] = {p.value, DBL_MAX};
      SignalPoint point{p.time, values};
      EXPECT_EQ(library_.WriteSignal(&point), kStatusOk) << p.time;
    }
    EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
    return temp_.read("OUT.GCM");
  }

  testing_support::TempDir temp_;
  DataFileLibrary library_;
};

TEST_F(GramsGcFileTest, TheWriterLaysOutThreePointsAMinuteApartAndReadsThemBack) {
  const std::vector<Point> points = {{0, 5.5}, {60000, 7}, {120000, -6.25}};
  const std::string bytes = Write(3, points);
  // 512 bytes of header, 12 of X values and 32 of subfile header put the Y values at 556; three
  // floats follow.
  ASSERT_EQ(bytes.size(), 556u + 12u);
  EXPECT_EQ(Get<std::uint8_t>(bytes, 0), 146);
  EXPECT_EQ(bytes[1], 'K');
  EXPECT_EQ(Get<std::uint8_t>(bytes, 2), 2);
  EXPECT_EQ(Get<std::uint8_t>(bytes, 3), 128);
  EXPECT_EQ(Get<std::int32_t>(bytes, 4), 3);
  EXPECT_EQ(Get<double>(bytes, 8), 0.0);
  EXPECT_EQ(Get<double>(bytes, 16), 2.0);
  EXPECT_EQ(Get<std::int32_t>(bytes, 24), 1);
  EXPECT_EQ(Get<std::uint8_t>(bytes, 28), 5);
  EXPECT_NE(Get<std::uint32_t>(bytes, 32), 0u) << "the date of writing";
  // The span is divided by the number of points, not of intervals: 120 seconds / 3 = 40, although
  // the points lie 60 seconds apart.
  EXPECT_STREQ(&bytes[36], "40") << "seconds per point";
  EXPECT_STREQ(&bytes[88], "written run");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Get<float>(bytes, 512 + 4 * i), static_cast<float>(i)) << i;
    EXPECT_EQ(Get<float>(bytes, 556 + 4 * i), static_cast<float>(points[i].value)) << i;
  }
  EXPECT_EQ(Get<std::uint8_t>(bytes, 524), 137);
  // Byte 128 is -128 as a signed exponent, which marks the Y values as floats.
  EXPECT_EQ(Get<std::uint8_t>(bytes, 525), 128);
  // The zeros include the subfile's own point count at 524 + 16; the number of points stands in
  // the main header alone.
  for (std::size_t i = 526; i < 556; ++i) EXPECT_EQ(bytes[i], 0) << "subfile byte " << i;

  ASSERT_EQ(OpenBytes(bytes), kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, kTimeUnitMinutes), kStatusOk);
  // The rate counts intervals per second: two intervals in two minutes give 1/60.
  EXPECT_DOUBLE_EQ(+header.scanRate, (3 - 1) / (2.0 - 0) / 60);
  EXPECT_DOUBLE_EQ(+header.endTime, 2.0);
  EXPECT_DOUBLE_EQ(+header.rangeLow, -6.25);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 7);
  const std::vector<Point> read = ReadAll(3);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_DOUBLE_EQ(read[i].time, points[i].time) << i;
    EXPECT_DOUBLE_EQ(read[i].value, points[i].value) << i;
  }
}

TEST_F(GramsGcFileTest, YValuesFollowTheSubfileExponentAndTheirWidth) {
  struct Case {
    const char* name;
    // 128 stores the X values; 129 adds bit 1, with which the fixture writes each Y value as the
    // low 16 bits of its word.
    std::uint8_t flags;
    std::int8_t exponent;
    // The scaled words work out as 2^5 x 2^27 / 2^32 = 1 and 2^3 x 16384 / 2^16 = 2. The top bit
    // is a sign: 0xC000 is -16384, and 2 x -16384 / 2^16 = -0.5. As a float half, 0x3F80 stands
    // for 0x3F800000, which is 1.0.
    std::uint32_t word;
    double value;
  } cases[] = {
      {"32-bit float", 128, -128, FloatWord(-3.75f), -3.75},
      {"32-bit scaled", 128, 5, 1u << 27, 1.0},
      {"32-bit negative", 128, 0, 0x80000000u, -0.5},
      {"16-bit scaled", 129, 3, 16384, 2.0},
      {"16-bit negative", 129, 1, 0xC000, -0.5},
      {"16-bit float half", 129, -128, 0x3F80, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GcFixture fixture;
    fixture.flags = c.flags;
    fixture.exponent = c.exponent;
    fixture.y = {c.word, c.word, c.word};
    ASSERT_EQ(Open(fixture), kStatusOk);
    for (const Point& p : ReadAll(3)) EXPECT_DOUBLE_EQ(p.value, c.value);
  }
}

TEST_F(GramsGcFileTest, WithoutStoredXThePointsAreSpacedEvenlyFromFirstToLast) {
  struct Case {
    const char* name;
    double first, last;
    std::size_t count;
    std::vector<double> minutes;
    // Points per second, or -DBL_MAX where no rate exists because there is a single point or no
    // time between first and last.
    double rate;
  } cases[] = {
      {"three points", 1, 2, 3, {1, 1.5, 2}, 2 / 1.0 / 60},
      {"one point", 3, 7, 1, {3}, -DBL_MAX},
      {"no span", 4, 4, 2, {4, 4}, -DBL_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GcFixture fixture;
    // Without flag 128 the fixture leaves out its X values, so the times must come from first,
    // last and the count: 1 to 2 minutes over three points is a step of 1 / (3 - 1) = 0.5.
    fixture.flags = 0;
    fixture.first = c.first;
    fixture.last = c.last;
    fixture.y.assign(c.count, FloatWord(2));
    ASSERT_EQ(Open(fixture), kStatusOk);
    HeaderInfo header{};
    ASSERT_EQ(Header(header), kStatusOk);
    EXPECT_EQ(+header.scanRate, c.rate);
    const std::vector<Point> points = ReadAll(static_cast<std::int32_t>(c.count));
    for (std::size_t i = 0; i < c.count; ++i) {
      // One point has no interval to divide the span by; its time must be `first`, not an infinity
      // or a NaN.
      EXPECT_TRUE(std::isfinite(points[i].time)) << i;
      EXPECT_DOUBLE_EQ(points[i].time, c.minutes[i] * 60000) << i;
    }
  }
}

TEST_F(GramsGcFileTest, BigEndianFilesReadTheSameTimesAndValues) {
  GcFixture little;
  little.first = 0.5;
  little.last = 2.5;
  little.x = {0.5, 1.5, 2.5};
  GcFixture big = little;
  big.version = 'L';
  ASSERT_EQ(Open(little), kStatusOk);
  const std::vector<Point> expected = ReadAll(3);
  ASSERT_EQ(Open(big), kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, kTimeUnitMinutes), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 0.5);
  EXPECT_DOUBLE_EQ(+header.endTime, 2.5);
  // The date is packed into one 32-bit number, so it too comes out right only after its bytes are
  // swapped.
  EXPECT_STREQ(header.dateText, "11/5/2024 07:03");
  const std::vector<Point> points = ReadAll(3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].time, expected[i].time) << i;
    EXPECT_DOUBLE_EQ(points[i].value, expected[i].value) << i;
  }
  // Checks one value against a constant, since the loop alone would pass if both byte orders were
  // misread alike.
  EXPECT_DOUBLE_EQ(points[2].value, 8.25);
}

TEST_F(GramsGcFileTest, OldHeaderFilesGiveTheirPointsTextsAndDate) {
  GcFixture fixture;
  fixture.version = 'M';
  fixture.first = 0.25;
  fixture.last = 1.25;
  fixture.x = {0.25, 0.75, 1.25};
  ASSERT_EQ(Open(fixture), kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, kTimeUnitMinutes, true), kStatusOk);
  // Relative times start at the first point, so 0.25 to 1.25 minutes becomes 0 to 1, while
  // absoluteStartTime keeps the 0.25.
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  EXPECT_DOUBLE_EQ(+header.endTime, 1.0);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 0.25);
  // The old header keeps year, month, day, hour and minute in separate fields, and its time is
  // printed without leading zeros, unlike the "07:03" of the new one.
  EXPECT_STREQ(header.dateText, "3/14/1998 9:5");
  EXPECT_STREQ(header.title, "sample 7");
  EXPECT_STREQ(header.commentText, "60");
  // The fixture writes no source text into an old header, and the field comes back as a null
  // pointer, not as an empty string.
  EXPECT_EQ(header.miscText, nullptr);
  const std::vector<Point> points = ReadAll(3);
  EXPECT_DOUBLE_EQ(points[1].time, 0.75 * 60000);
  EXPECT_DOUBLE_EQ(points[1].value, -2);
  Point relative{};
  ASSERT_EQ(Read(3, relative, true), kStatusOk);
  EXPECT_DOUBLE_EQ(relative.time, 60000);
}

TEST_F(GramsGcFileTest, TheNewHeaderGivesItsTextsAndFormat) {
  ASSERT_EQ(Open(GcFixture{}), kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_STREQ(header.dateText, "11/5/2024 07:03");
  // The names cross over: the file's comment becomes the title, its source the miscText and its
  // resolution the commentText.
  EXPECT_STREQ(header.title, "sample 7");
  EXPECT_STREQ(header.miscText, "detector");
  EXPECT_STREQ(header.commentText, "60");
  EXPECT_EQ(+header.formatId, kFormatGramsGc);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kFormatGramsGc);
}

TEST_F(GramsGcFileTest, UnknownVersionsAndMsFilesAreRefused) {
  GcFixture unknown;
  unknown.version = 'J';
  ASSERT_EQ(Open(unknown), kStatusOk);
  HeaderInfo header{};
  EXPECT_EQ(Header(header), kStatusNotImplemented);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kNotADataFile);

  // An MS run opened under the GC id is refused like an unknown version, but its file type still
  // tells what it is.
  ASSERT_EQ(OpenBytes(MsFixture{}.bytes()), kStatusOk);
  EXPECT_EQ(Header(header), kStatusNotImplemented);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kFormatGramsMs);
}

TEST_F(GramsGcFileTest, HeadersAnnouncingMoreThanTheFileHoldsGiveAReadFailure) {
  struct Case {
    const char* name;
    GcFixture fixture;
  };
  // At 8 bytes a point, a billion points come to 8e9 bytes, beyond 32 bits, in a file of 600; the
  // answer must still be a plain read failure.
  GcFixture huge;
  huge.count = 1000000000;
  huge.length = 600;
  GcFixture negative;
  negative.count = -3;
  // A fourth point needs 512 + 16 + 32 + 16 = 576 bytes, and the file has 568.
  GcFixture one_more;
  one_more.count = 4;
  // One byte short of the 568 that three points take.
  GcFixture cut_values;
  cut_values.length = 556 + 11;
  GcFixture cut_header;
  cut_header.length = 500;
  GcFixture old_huge;
  old_huge.version = 'M';
  old_huge.count = 2000000000;
  GcFixture old_short;
  old_short.version = 'M';
  old_short.length = 200;
  const Case cases[] = {{"a billion points", huge},   {"negative count", negative},
                        {"one point more", one_more}, {"values cut", cut_values},
                        {"header cut", cut_header},   {"old header, huge count", old_huge},
                        {"old header cut", old_short}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Open(c.fixture), kStatusOk);
    HeaderInfo header{};
    EXPECT_EQ(Header(header), kStatusReadFailure);
    Point point{};
    // The failure holds for points as well, even for point 1, whose bytes some of these files do
    // contain.
    EXPECT_EQ(Read(1, point), kStatusReadFailure);
  }
}

TEST_F(GramsGcFileTest, PointNumbersOutsideTheFileAreOutOfRangeForThatRequestOnly) {
  ASSERT_EQ(Open(GcFixture{}), kStatusOk);
  Point point{};
  // Points are numbered from 1, so 0 and 4 lie just outside the three. Neither request spoils the
  // open file: point 3 reads normally afterwards.
  EXPECT_EQ(Read(0, point), kStatusOutOfRange);
  EXPECT_EQ(Read(4, point), kStatusOutOfRange);
  ASSERT_EQ(Read(3, point), kStatusOk);
  EXPECT_DOUBLE_EQ(point.time, 120000);
  EXPECT_DOUBLE_EQ(point.value, 8.25);
}

TEST_F(GramsGcFileTest, AFileClosedEarlyHoldsThePointsWritten) {
  const std::vector<Point> points = {{30000, 1}, {90000, 2}, {150000, 4}};
  const std::string bytes = Write(5, points);
  EXPECT_EQ(Get<std::int32_t>(bytes, 4), 3);
  // Room for the five announced X values would put this header at 512 + 20 = 532; in the closed
  // file it stands at 512 + 12 = 524.
  EXPECT_EQ(Get<std::uint8_t>(bytes, 524), 137) << "the subfile header follows three X values";
  ASSERT_EQ(OpenBytes(bytes), kStatusOk);
  const std::vector<Point> read = ReadAll(3);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_DOUBLE_EQ(read[i].time, points[i].time) << i;
    EXPECT_DOUBLE_EQ(read[i].value, points[i].value) << i;
  }
}

TEST_F(GramsGcFileTest, PointsBeyondTheAnnouncedCountAreRefused) {
  const std::string path = temp_.file("OUT.GCM");
  ASSERT_EQ(library_.WriteFileOpen(path.c_str(), kFormatGramsGc), kStatusOk);
  HeaderInfo header{};
  header.scanCount = 1;
  ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  double value = 3;
  SignalPoint point{0, &value};
  EXPECT_EQ(library_.WriteSignal(&point), kStatusOk);
  point.time = 1000;
  // The announced count is a limit: the second point is refused, while the first stays readable
  // after the close.
  EXPECT_EQ(library_.WriteSignal(&point), kStatusWriteFailure);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  ASSERT_EQ(OpenBytes(temp_.read("OUT.GCM")), kStatusOk);
  EXPECT_EQ(ReadAll(1)[0].value, 3);
}

}  // namespace
