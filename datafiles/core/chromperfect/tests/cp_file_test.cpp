// TCPFile and TCPHeader: ChromPerfect files built from the byte layout and read through the
// library, and the writer's bytes.
#include "datafiles/core/chromperfect/cp_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/chromperfect/cp_header.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/byte_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using dorax::TCPFile;
using dorax::TCPHeader;
using testing_support::Get;
using testing_support::Put;
using testing_support::request_from_one;

// A ChromPerfect file by its byte offsets: blank header with CR LF at 3, the numbers, the points.
struct CpFixture {
  // Above 324, so by default the reader also takes the extended fields.
  std::uint16_t header_length = 344;
  // Has to stay two characters long, since it replaces two bytes and another length would shift
  // the fields behind it.
  std::string identification = "\r\n";
  float rate = 4.0f;
  float start_minutes = 1.5f;
  std::optional<std::int32_t> count;  // the number of points unless set
  // Floats hold these values exactly, so the tests can compare them with EXPECT_EQ.
  std::vector<float> points = {1.5f, -2.0f, 8.25f};
  std::vector<std::pair<std::size_t, std::string>> texts;
  std::size_t cut_to = std::string::npos;  // file length after cutting

  std::string bytes() const {
    std::string file(344, ' ');
    Put(file, 0, header_length);
    file.replace(3, 2, identification);
    // Each text replaces as many bytes as it has, which keeps later offsets in place. The numbers
    // follow afterwards and win where a text overlaps them.
    for (const auto& [offset, text] : texts) file.replace(offset, text.size(), text);
    Put(file, 312, rate);
    Put(file, 316, start_minutes);
    Put(file, 320, count.value_or(static_cast<std::int32_t>(points.size())));
    for (std::size_t offset : {324, 328, 332, 336}) Put(file, offset, 2.0f);  // extended values
    // Like the 2.0 above, 7 and 9 differ from the defaults of TCPHeader, so a test can tell
    // whether the fields were read.
    Put(file, 340, std::uint16_t{7});
    Put(file, 342, std::uint16_t{9});
    for (float value : points) file.append(reinterpret_cast<const char*>(&value), sizeof value);
    // Cutting comes last, so the header fields still describe the uncut file.
    if (cut_to != std::string::npos) file.resize(cut_to);
    return file;
  }
};

class CpFileTest : public ::testing::Test {
 protected:
  // Opening succeeds for broken files too, because their content is judged only at the first
  // header or point read. The tests therefore look for failures in Header and Point.
  void Open(const CpFixture& fixture) {
    ASSERT_EQ(library_.ReadFileOpen(temp_.write("RUN1.01R", fixture.bytes()).c_str(),
                                    kFormatChromPerfect),
              kStatusOk);
  }
  std::int16_t Header(HeaderInfo& header, std::uint16_t unit = kTimeUnitMilliseconds,
                      bool relative = false) {
    ReadRequest request = request_from_one(0, unit, relative);
    return library_.ReadHeaderInfo(&header, &request);
  }
  // The value arrives straight through the reference that point.values refers to, while the time
  // is copied out afterwards, whatever the answer was.
  std::int16_t Point(int number, double& time, double& value,
                     std::uint16_t unit = kTimeUnitMilliseconds, bool relative = false) {
    ReadRequest request = request_from_one(number, unit, relative);
    SignalPoint point{0, &value};
    const std::int16_t answer = library_.ReadSignal(&point, &request);
    time = point.time;
    return answer;
  }

  testing_support::TempDir temp_;
  DataFileLibrary library_;
};

TEST_F(CpFileTest, AFileWithoutCrLfAtByteThreeIsNoChromPerfectFile) {
  CpFixture fixture;
  // The right two bytes in the wrong order, so the check has to compare positions.
  fixture.identification = "\n\r";
  Open(fixture);
  HeaderInfo header{};
  EXPECT_EQ(Header(header), kStatusNotImplemented);
  double time = 0;
  double value = 0;
  // Asking for a point meets the same header check and gets the same answer, not a read failure.
  EXPECT_EQ(Point(1, time, value), kStatusNotImplemented);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kNotADataFile);

  // The same library then opens a good file under the same name, so nothing of the refusal may
  // carry over.
  Open(CpFixture{});
  EXPECT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(library_.read_context().objects[0]->GetFileType(), kFormatChromPerfect);
}

TEST_F(CpFileTest, BrokenFilesGiveAReadFailureThatStays) {
  struct Case {
    const char* name;
    CpFixture fixture;
  };
  CpFixture short_header;
  // One byte short of the block.
  short_header.cut_to = 343;
  CpFixture count_beyond_file;
  // Four points need 344 + 16 = 360 bytes, and the file has 356.
  count_beyond_file.count = 4;
  CpFixture negative_count;
  negative_count.count = -7;
  CpFixture huge_count;
  // The size check has to refuse this before memory is requested for about 2 billion floats.
  huge_count.count = 0x7fffffff;
  const Case cases[] = {{"header under 344 bytes", short_header},
                        {"count beyond the file", count_beyond_file},
                        {"negative count", negative_count},
                        {"count needing gigabytes", huge_count}};
  for (const Case& c : cases) {
    Open(c.fixture);
    HeaderInfo header{};
    EXPECT_EQ(Header(header), kStatusReadFailure) << c.name;
    // The header is emptied before the status is looked at, so no count from the broken file
    // shows.
    EXPECT_EQ(+header.scanCount, 0) << c.name;
    double time = 0;
    double value = 0;
    EXPECT_EQ(Point(1, time, value), kStatusReadFailure) << c.name;
    EXPECT_EQ(Header(header), kStatusReadFailure) << c.name << ": the failure stays";
  }
}

TEST_F(CpFileTest, PointNumbersOutsideTheFileAreRefusedWithoutSticking) {
  Open(CpFixture{});
  double time = 0;
  double value = 0;
  // 0 and 4 lie just outside the 1 to 3 of the fixture. INT32_MIN would overflow if 1 were
  // subtracted before the range check.
  for (int number : {0, 4, -1, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(Point(number, time, value), kStatusOutOfRange) << number;
    // A good request after each refusal shows that the status belongs to one request only.
    EXPECT_EQ(Point(1, time, value), kStatusOk) << "after " << number;
    EXPECT_EQ(value, 1.5);
  }
  EXPECT_EQ(Point(3, time, value), kStatusOk);
  EXPECT_EQ(value, 8.25);
}

TEST_F(CpFileTest, TimesFollowTheRateAndTheStartInMinutes) {
  Open(CpFixture{});  // 4 points per second from 1.5 minutes, 3 points
  struct Case {
    std::uint16_t unit;
    bool relative;
    double start;
    double end;
    double point2;
  } cases[] = {
      {kTimeUnitMilliseconds, false, 90000, 90750, 90250},
      {kTimeUnitMilliseconds, true, 0, 750, 250},
      {kTimeUnitSeconds, false, 90, 90.75, 90.25},
      {kTimeUnitMinutes, true, 0, 0.0125, 0.25 / 60},
  };
  // The rows follow from the fixture: 1.5 minutes are 90000 ms, 3 points at 4 per second last 750
  // ms, and point 2 lies 250 ms in. In minutes, 750 ms are 750 / 60000 = 0.0125.
  for (const Case& c : cases) {
    HeaderInfo header{};
    ASSERT_EQ(Header(header, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, c.start) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end) << c.unit << c.relative;
    // The absolute start keeps its value even when relative times are asked for.
    EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 90000 / time_unit_divisor(c.unit));
    double time = 0;
    double value = 0;
    ASSERT_EQ(Point(2, time, value, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(time, c.point2) << c.unit << c.relative;
    EXPECT_EQ(value, -2.0);
  }
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_EQ(+header.scanRate, 4.0);
  EXPECT_EQ(+header.rangeLow, -2.0);
  EXPECT_EQ(+header.rangeHigh, 8.25);
  EXPECT_EQ(+header.formatId, kFormatChromPerfect);
  EXPECT_EQ(+header.channelCount, 1);
  // The header block has no mass field, so the low mass is reported as unset.
  EXPECT_EQ(+header.massLow, -DBL_MAX);
}

TEST_F(CpFileTest, AZeroRateLeavesTimesUnknownRatherThanInfinite) {
  CpFixture fixture;
  // Dividing by this rate gives infinity for the duration and for the time of point 2.
  fixture.rate = 0;
  Open(fixture);
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(+header.endTime, -DBL_MAX);
  double time = 0;
  double value = 0;
  // The read itself still succeeds, since the value is known even though its time is not.
  ASSERT_EQ(Point(2, time, value), kStatusOk);
  EXPECT_EQ(time, -DBL_MAX);
}

TEST_F(CpFileTest, TextsComeFromTheirFieldsWithoutTrailingBlanks) {
  CpFixture fixture;
  const std::string title(40, 'T');
  // Forty letters and twenty blanks fill the 60-byte title; only the letters should come back. The
  // other texts rely on the blanks the fixture starts with.
  fixture.texts = {{5, title + std::string(20, ' ')},
                   {67, "16 Dec 2026"},
                   {101, "GC-7"},
                   {123, "ezra"},
                   {143, "lab 2"},
                   {168, "blank run"}};
  Open(fixture);
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(std::string(header.title), title);
  EXPECT_STREQ(header.dateText, "16 Dec 2026");
  EXPECT_STREQ(header.instrumentText, "GC-7");
  EXPECT_STREQ(header.operatorName, "ezra");
  EXPECT_STREQ(header.miscText, "lab 2");
  EXPECT_STREQ(header.commentText, "blank run");
}

TEST(CpHeaderTest, ExtendedFieldsAreReadOnlyAboveLength324AndPointsStartAt344) {
  struct Case {
    std::uint16_t length;
    float value;
    std::uint16_t words[2];
  } cases[] = {{324, 1.0f, {1, 0}}, {325, 2.0f, {7, 9}}, {344, 2.0f, {7, 9}}};
  // The limit is exclusive: 324 leaves the defaults, and 325 is the first length that takes the
  // fixture's values.
  for (const Case& c : cases) {
    CpFixture fixture;
    fixture.header_length = c.length;
    std::istringstream input(fixture.bytes());
    TCPHeader header;
    header.Read(input);
    ASSERT_EQ(header.status, kStatusOk) << c.length;
    for (float value : header.extendedValues) EXPECT_EQ(value, c.value) << c.length;
    EXPECT_EQ(header.extendedWords[0], c.words[0]) << c.length;
    EXPECT_EQ(header.extendedWords[1], c.words[1]) << c.length;

    testing_support::TempDir temp;
    DataFileLibrary library;
    // Goes through the whole library to show that the points are found at byte 344 even when the
    // stated length is 324 or 325.
    ASSERT_EQ(library.ReadFileOpen(temp.write("R.01R", fixture.bytes()).c_str(), 18), 0);
    ReadRequest request = request_from_one(1);
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(library.ReadSignal(&point, &request), kStatusOk) << c.length;
    EXPECT_EQ(value, 1.5) << c.length;
  }
}

TEST(CpHeaderTest, AHeaderReadFromAFileWritesBackTheSameBytes) {
  CpFixture fixture;
  // Write stores the header block alone, so the file compared with it must have no points.
  fixture.points.clear();
  // Each field gets its own content, so two fields swapped or one dropped would show in the
  // comparison.
  fixture.texts = {{2, "M"},          {5, "title"},      {67, "date"}, {101, "instrument"},
                   {123, "operator"}, {143, "origin"},   {167, "k"},   {168, "comments"},
                   {185, "kept one"}, {247, "kept two"}, {309, "\x05"}};
  // Write puts CR LF at these places itself, so the input has to have them for the bytes to match.
  for (std::size_t crlf : {65, 121, 183, 245, 307}) fixture.texts.push_back({crlf, "\r\n"});
  std::string bytes = fixture.bytes();
  // The fixture has no member for this word, so it is set in the finished bytes.
  Put(bytes, 310, std::uint16_t{4321});
  std::istringstream input(bytes);
  TCPHeader header;
  header.Read(input);
  ASSERT_EQ(header.status, kStatusOk);
  std::ostringstream output;
  ASSERT_TRUE(header.Write(output));
  EXPECT_EQ(output.str(), bytes);
}

// The writer over a stream that already holds marker bytes, so that what is not written shows.
class CpWriterTest : public ::testing::Test {
 protected:
  // 400 bytes reach past the end of the longest file written here, 344 + 5 * 4 = 364.
  CpWriterTest() : output_(std::string(400, '\xEE')) {}

  void TakeHeader(std::int32_t count, const char* title = "five points") {
    HeaderInfo header{};
    header.scanCount = count;
    header.title = const_cast<char*>(title);
    header.commentText = const_cast<char*>("a comment longer than fifteen");
    writer_.SetHeaderInfo(header);
  }
  // The staged point is a local variable, which works because WriteToStream uses it before this
  // method returns.
  std::int16_t Write(double time, double value) {
    double values[2] = {value, DBL_MAX};
    SignalPoint point{time, values};
    writer_.SetSignal(point);
    writer_.WriteToStream(output_);
    return writer_.status;
  }
  std::string Bytes() const { return output_.str(); }

  std::stringstream output_;
  TCPFile writer_;
};

TEST_F(CpWriterTest, TheHeaderIsWrittenOnceAfterTheLastPoint) {
  TakeHeader(5);
  // Four of the five announced points: their values are stored, but the header has to wait.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Write(i * 100.0, i + 0.5), kStatusOk);
  EXPECT_EQ(Bytes().substr(0, 344), std::string(344, '\xEE')) << "no header before the last";
  // The fifth point reaches the announced count, and the same call then writes the header.
  ASSERT_EQ(Write(400, 4.5), kStatusOk);
  const std::string bytes = Bytes();
  EXPECT_EQ(Get<std::uint16_t>(bytes, 0), 344);
  EXPECT_EQ(bytes[2], 82);
  for (std::size_t crlf : {3, 65, 121, 183, 245, 307}) EXPECT_EQ(bytes.substr(crlf, 2), "\r\n");
  EXPECT_EQ(bytes.substr(5, 60), "five points" + std::string(49, ' '));
  // The comment is cut to its 15 bytes with no terminator, and the CR LF behind it stays whole.
  EXPECT_EQ(bytes.substr(168, 15), "a comment longe");
  EXPECT_EQ(bytes[167], ' ');
  EXPECT_EQ(bytes.substr(185, 60), std::string(60, ' '));
  EXPECT_EQ(bytes[309], 26);
  EXPECT_EQ(Get<std::uint16_t>(bytes, 310), 0);
  EXPECT_EQ(Get<float>(bytes, 312), 10.0f) << "points per second";
  EXPECT_EQ(Get<float>(bytes, 316), 0.0f);
  EXPECT_EQ(Get<std::int32_t>(bytes, 320), 5);
  for (std::size_t offset : {324, 328, 332, 336}) EXPECT_EQ(Get<float>(bytes, offset), 1.0f);
  EXPECT_EQ(Get<std::uint16_t>(bytes, 340), 1);
  EXPECT_EQ(Get<std::uint16_t>(bytes, 342), 0);
  // Values such as 0.5 and 4.5 are exact in a float, so equality is a fair test.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get<float>(bytes, 344 + 4 * i), i + 0.5f);
}

TEST_F(CpWriterTest, RateAndStartAreWhatTheReaderTakes) {
  struct Case {
    const char* name;
    std::vector<double> times;
    float rate;
    float start;
  } cases[] = {
      {"from a minute, 4 per second", {60000, 60250, 60500}, 4.0f, 1.0f},
      {"unordered times", {500, 0, 250}, 4.0f, 0.0f},
      {"one point", {1200}, 1.0f, 0.02f},
      {"equal times", {300, 300, 300}, 1.0f, 0.005f},
  };
  // Two intervals over 500 ms give 4 per second, also when the times come unordered, as only the
  // smallest and largest count. One point or equal times give the default rate of 1. The starts
  // are plain divisions: 1200 / 60000 = 0.02 and 300 / 60000 = 0.005.
  for (const Case& c : cases) {
    // A new writer for each case, since the count of points written and the time range are not
    // reset by SetHeaderInfo.
    TCPFile writer;
    std::stringstream output(std::string(400, '\xEE'));
    HeaderInfo header{};
    header.scanCount = static_cast<std::int32_t>(c.times.size());
    writer.SetHeaderInfo(header);
    for (double time : c.times) {
      double value = 1;
      SignalPoint point{time, &value};
      writer.SetSignal(point);
      writer.WriteToStream(output);
      ASSERT_EQ(writer.status, kStatusOk) << c.name;
    }
    const std::string bytes = output.str();
    // Stops before Get reads at offsets that a short output would not have.
    ASSERT_GE(bytes.size(), 344u) << c.name;
    EXPECT_FLOAT_EQ(Get<float>(bytes, 312), c.rate) << c.name;
    EXPECT_FLOAT_EQ(Get<float>(bytes, 316), c.start) << c.name;
  }
}

TEST_F(CpWriterTest, WritesThatCannotBeStoredAreRefused) {
  struct Case {
    const char* name;
    bool take_header;
    std::int32_t count;
    double time;
    double value;
  } cases[] = {
      {"no header taken", false, 5, 0, 1},
      {"a count of 0", true, 0, 0, 1},
      {"a value beyond a float", true, 5, 0, 1e300},
      {"an infinite time", true, 5, HUGE_VAL, 1},
  };
  for (const Case& c : cases) {
    TCPFile writer;
    // Starts empty, so a single byte written by a refused call would show.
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
    EXPECT_TRUE(output.str().empty()) << c.name;
  }
  // Without a staged point, and without values.
  TakeHeader(2);
  // The header is in order here, so the refusal can come only from the point that was not staged.
  writer_.WriteToStream(output_);
  EXPECT_EQ(writer_.status, kStatusWriteFailure);
  // A point that is staged but has no values must be refused before values[0] is read.
  SignalPoint empty{0, nullptr};
  writer_.SetSignal(empty);
  writer_.WriteToStream(output_);
  EXPECT_EQ(writer_.status, kStatusWriteFailure);
}

TEST_F(CpWriterTest, APointAfterTheAnnouncedCountIsRefusedAndNotWritten) {
  TakeHeader(2);
  ASSERT_EQ(Write(0, 1), kStatusOk);
  ASSERT_EQ(Write(100, 2), kStatusOk);
  // Taken once the header is out, so the comparison covers both the header and the points.
  const std::string complete = Bytes();
  EXPECT_EQ(Write(200, 3), kStatusWriteFailure);
  EXPECT_EQ(Bytes(), complete);
}

TEST_F(CpWriterTest, FinishingEarlyStatesThePointsWritten) {
  TakeHeader(5);
  ASSERT_EQ(Write(0, 1), kStatusOk);
  ASSERT_EQ(Write(500, 2), kStatusOk);
  ASSERT_EQ(Write(1000, 3), kStatusOk);
  // Three points over 1000 ms make two intervals, hence the rate of 2, and the count of 3 replaces
  // the announced 5.
  EXPECT_EQ(writer_.FinishWriting(output_), kStatusOk);
  const std::string bytes = Bytes();
  EXPECT_EQ(Get<std::int32_t>(bytes, 320), 3);
  EXPECT_EQ(Get<float>(bytes, 312), 2.0f);
  EXPECT_EQ(bytes.substr(3, 2), "\r\n");

  TCPFile unused;
  std::stringstream nothing;
  EXPECT_EQ(unused.FinishWriting(nothing), kStatusOk);
  EXPECT_TRUE(nothing.str().empty()) << "a file without points stays empty";
}

}  // namespace
