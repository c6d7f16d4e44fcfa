// TAsciiFile through the library's exports: tables with titles and separators, failures, time
// units, positions, the header, and the writer's lines read back.
#include "datafiles/core/ascii/ascii_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::AsciiWriterSettings;
using dorax::kAsciiNoTimeUnit;
using dorax::kNumberFixed;
using dorax::kNumberScientific;

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

struct Point {
  // Stays -1 until Read stores the library's answer.
  std::int16_t status = -1;
  double time = 0;
  double value = 0;
};

// One library object and one temporary folder serve a whole test, so the cases of a loop reopen
// the same file name with new text. Requests made by the helpers ask for the channels in
// channels_, by default channel 1 alone.
class AsciiFileTest : public ::testing::Test {
 protected:
  void Open(const std::string& text) {
    // Opening does not judge the content: broken or empty tables open too, and their failure
    // appears at the first header or point read. A failed assertion here leaves only this helper,
    // not the calling test.
    ASSERT_EQ(library_.ReadFileOpen(temp_.write("RUN1.TXT", text).c_str(), kFormatAscii),
              kStatusOk);
  }
  ReadRequest Request(int number, std::uint16_t unit, bool relative = false) {
    ReadRequest request = testing_support::request_from_one(number, unit, relative);
    // The request borrows the fixture's array, so a test changes the channel by writing to
    // channels_ before it calls a helper.
    request.channels = channels_;
    return request;
  }
  Point Read(int number, std::uint16_t unit = kTimeUnitSeconds, bool relative = false) {
    ReadRequest request = Request(number, unit, relative);
    Point point;
    // The library writes the value straight into the point through this pointer, while the time
    // lands in the signal record and has to be copied back. There is room for one value, so
    // channels_ may list only one channel here.
    SignalPoint signal{0, &point.value};
    point.status = library_.ReadSignal(&signal, &request);
    point.time = signal.time;
    return point;
  }
  std::int16_t HeaderStatus(HeaderInfo& header, std::uint16_t unit = kTimeUnitSeconds,
                            bool relative = false) {
    // Number 0 names no row, which a header request permits.
    ReadRequest request = Request(0, unit, relative);
    return library_.ReadHeaderInfo(&header, &request);
  }
  // Writes the points (time in ms, values ended by DBL_MAX or null) and gives the file's text.
  std::string Written(std::vector<SignalPoint> points) {
    const std::string path = temp_.file("out.txt");
    EXPECT_EQ(library_.WriteFileOpen(path.c_str(), kFormatAscii), kStatusOk);
    HeaderInfo header{};
    // Settings records in the list are counted as well, although they produce no line.
    header.scanCount = static_cast<std::int32_t>(points.size());
    EXPECT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
    for (SignalPoint& point : points) EXPECT_EQ(library_.WriteSignal(&point), kStatusOk);
    // The file is closed before its text is read back, so the comparison sees everything that was
    // written.
    EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
    return temp_.read("out.txt");
  }
  static SignalPoint Settings(AsciiWriterSettings& settings) {
    // The record travels disguised as a value pointer, marked by the time -DBL_MAX. The settings
    // object must outlive the Written call, since the point holds its address and not a copy.
    return SignalPoint{-DBL_MAX, reinterpret_cast<double*>(&settings)};
  }

  std::int16_t channels_[4] = {1, 0, 0, 0};
  testing_support::TempDir temp_;
  dorax::DataFileLibrary library_;
};

// The letter "e" counts as a number character, so titles such as "the" or "Time" do form runs;
// they are skipped because they hold no digit. Quotes, tabs and commas are turned into blanks
// before the numbers are parsed.
TEST_F(AsciiFileTest, TitlesAndSeparatorsArePassedOver) {
  const char* cases[] = {
      "Run of the day\nTime,Signal\n0.5,10\n1.5,20\n",
      "Run of the day\r\nTime\tSignal\r\n0.5\t10\r\n1.5\t20\r\n",
      "Run of the day\nTime Signal\n  0.5   10\n  1.5   20\n",
      "Run of the day\n\"Time\",\"Signal\"\n\"0.5\",\"10\"\n\"1.5\",\"20\"\n",
      "0.5 10 mV\n1.5 20 mV\n",
  };
  for (const char* text : cases) {
    Open(text);
    HeaderInfo header{};
    ASSERT_EQ(HeaderStatus(header), kStatusOk) << text;
    EXPECT_EQ(+header.channelCount, 1) << text;
    EXPECT_EQ(+header.scanCount, 2) << text;
    EXPECT_EQ(+header.lastScan, 2) << text;
    const Point first = Read(1);
    const Point second = Read(2);
    ASSERT_EQ(first.status, kStatusOk) << text;
    ASSERT_EQ(second.status, kStatusOk) << text;
    // The column holds seconds and points are given in milliseconds, so 0.5 reads as 500.
    EXPECT_DOUBLE_EQ(first.time, 500.0) << text;
    EXPECT_DOUBLE_EQ(first.value, 10.0) << text;
    EXPECT_DOUBLE_EQ(second.time, 1500.0) << text;
    EXPECT_DOUBLE_EQ(second.value, 20.0) << text;
  }
}

// The digit in "Run 5" makes a one-column first row, and the next row then ends the reading. In
// the cut cases the second row starts at its "1" and 799 bytes are taken: with 798 blanks between,
// the "2" is byte 800 and falls outside, leaving one number where the first row had two.
TEST_F(AsciiFileTest, TablesThatCannotBeReadFailForGood) {
  const std::string long_blanks(850, ' ');
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"title word with a digit", "Run 5 of the day\nTime,Signal\n0,1\n1,2\n"},
      {"short row", "0 1 2\n1 2 3\n2 3\n"},
      {"no row", "Time,Signal\nnone\n"},
      {"empty file", ""},
      {"row cut at 799 bytes", "0 1\n1" + long_blanks + "2\n"},
      {"row of 800 bytes loses its last digit", "0 1\n1" + std::string(798, ' ') + "2\n"},
  };
  for (const Case& c : cases) {
    Open(c.text);
    HeaderInfo header{};
    EXPECT_EQ(HeaderStatus(header), kStatusReadFailure) << c.name;
    // Point reads after the failed header must give the same status, not an out-of-range answer
    // from the emptied table.
    EXPECT_EQ(Read(1).status, kStatusReadFailure) << c.name << ": the failure stays";
    EXPECT_EQ(Read(1).status, kStatusReadFailure) << c.name << ": the failure stays";
  }
}

// The first row fixes the width, and later rows may be longer but not shorter. Text is cut behind
// the last digit, so "2.5." reads as 2.5. In "0 - 5" the lone minus cannot be converted, so zeros
// fill the row up to 101 numbers: 100 signals, with the 5 not reached.
TEST_F(AsciiFileTest, RowsTakeTheFirstRowsNumberOfColumns) {
  struct Case {
    const char* name;
    std::string text;
    int channels;
    double second_value;  // channel 1 at point 2
  } cases[] = {
      {"extra numbers ignored", "0 1\n1 2 3 4\n", 1, 2.0},
      {"text after the last digit", "0 1e\n1 2.5.\n", 1, 2.5},
      {"blanks up to the cut", "0 1\n1" + std::string(700, ' ') + "2\n", 1, 2.0},
      {"a row of 799 bytes is read whole", "0 1\n1" + std::string(797, ' ') + "2\n", 1, 2.0},
      {"a gap that is no number fills zeros", "0 - 5\n1 - 6\n", 100, 0.0},
  };
  for (const Case& c : cases) {
    Open(c.text);
    HeaderInfo header{};
    ASSERT_EQ(HeaderStatus(header), kStatusOk) << c.name;
    EXPECT_EQ(+header.channelCount, c.channels) << c.name;
    EXPECT_EQ(+header.scanCount, 2) << c.name;
    const Point second = Read(2);
    ASSERT_EQ(second.status, kStatusOk) << c.name;
    EXPECT_DOUBLE_EQ(second.time, 1000.0) << c.name;
    EXPECT_DOUBLE_EQ(second.value, c.second_value) << c.name;
  }
}

// The 120 numbers take 370 bytes, well within the 799 of a line, so it is the limit on numbers
// that cuts the row. Column 0 holds 0, which makes channel 100 hold the value 100.
TEST_F(AsciiFileTest, AtMost101NumbersOfALineAreTaken) {
  std::string row;
  for (int i = 0; i < 120; ++i) row += std::to_string(i) + " ";
  Open(row + "\n" + row + "\n");
  HeaderInfo header{};
  ASSERT_EQ(HeaderStatus(header), kStatusOk);
  EXPECT_EQ(+header.channelCount, 100);
  channels_[0] = 100;
  EXPECT_DOUBLE_EQ(Read(2).value, 100.0);
  channels_[0] = 101;
  // A value the table does not contain, so an untouched place can be told from a written one. The
  // read itself still succeeds.
  double value = -7;
  SignalPoint signal{0, &value};
  ReadRequest request = Request(2, kTimeUnitSeconds);
  EXPECT_EQ(library_.ReadSignal(&signal, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(value, -7.0) << "channel 101 is no column";
}

// The table keeps its times as written and the factor is applied per request, so one open file
// answers for every unit: 1.5 is 1500 ms as seconds and 90000 ms as minutes. The unknown unit 7 is
// expected to act like milliseconds.
TEST_F(AsciiFileTest, TheRequestsTimeUnitNamesTheTimeColumn) {
  Open("1.5 3\n2.5 4\n");
  struct Case {
    std::uint16_t unit;
    bool relative;
    double first, second, start, end;
  } cases[] = {
      {kTimeUnitMilliseconds, false, 1.5, 2.5, 1.5, 2.5},
      {kTimeUnitSeconds, false, 1500, 2500, 1500, 2500},
      {kTimeUnitMinutes, false, 90000, 150000, 90000, 150000},
      {kTimeUnitMinutes, true, 0, 60000, 0, 60000},
      {7, false, 1.5, 2.5, 1.5, 2.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Read(1, c.unit, c.relative).time, c.first) << c.unit;
    EXPECT_DOUBLE_EQ(Read(2, c.unit, c.relative).time, c.second) << c.unit;
    HeaderInfo header{};
    ASSERT_EQ(HeaderStatus(header, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, c.start) << c.unit;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end) << c.unit;
    // The absolute start ignores the relative flag: 1.5 minutes stay 90000 while startTime becomes
    // 0.
    EXPECT_DOUBLE_EQ(+header.absoluteStartTime, c.relative ? 90000 : c.start) << c.unit;
  }
}

// Bad and good numbers alternate on one open file, so a status left over from a bad request would
// show in the good one after it.
TEST_F(AsciiFileTest, APointOutOfRangeDoesNotAnswerForTheNext) {
  Open("0 1\n1 2\n2 3\n");
  struct Case {
    int number;
    std::int16_t status;
    double value;
  } cases[] = {{0, kStatusOutOfRange, 0}, {1, kStatusOk, 1},          {4, kStatusOutOfRange, 0},
               {3, kStatusOk, 3},         {-1, kStatusOutOfRange, 0}, {2, kStatusOk, 2}};
  for (const Case& c : cases) {
    const Point point = Read(c.number);
    EXPECT_EQ(point.status, c.status) << c.number;
    // A refused request fills in no value, so there is nothing to compare.
    if (c.status == kStatusOk) {
      EXPECT_DOUBLE_EQ(point.value, c.value) << c.number;
    }
  }
  ReadRequest request = Request(3, kTimeUnitSeconds);
  double value = 0;
  SignalPoint signal{0, &value};
  EXPECT_EQ(library_.ReadSignalSequential(&signal, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(value, 3.0) << "sequential reads take the request's number too";
}

// Signal 1 spans 1 to 3 and signal 2 spans -2 to 5. A channel the table lacks is passed over
// without hiding those listed after it, as {3, 1} shows; a list with no real channel leaves the
// reversed start limits in place.
TEST_F(AsciiFileTest, TheHeaderRangesCoverTheListedChannels) {
  Open("title\n30 1 5\n60 3 -2\n90 2 4\n");
  struct Case {
    std::vector<std::int16_t> channels;
    double low, high;
  } cases[] = {
      {{1}, 1, 3},
      {{2}, -2, 5},
      {{2, 1}, -2, 5},
      {{3, 1}, 1, 3},
      {{7}, DBL_MAX, -DBL_MAX},
      {{}, DBL_MAX, -DBL_MAX},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> list = c.channels;
    // The zero ends the list; without it the library would read on past the vector.
    list.push_back(0);
    ReadRequest request = testing_support::request_from_one(0, kTimeUnitSeconds);
    request.channels = list.data();
    HeaderInfo header{};
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.rangeLow, c.low) << c.channels.size();
    EXPECT_DOUBLE_EQ(+header.rangeHigh, c.high) << c.channels.size();
    EXPECT_DOUBLE_EQ(+header.displayLow, c.low);
    EXPECT_DOUBLE_EQ(+header.displayHigh, c.high);
    EXPECT_DOUBLE_EQ(+header.startTime, 30000.0);
    EXPECT_DOUBLE_EQ(+header.endTime, 90000.0);
    EXPECT_DOUBLE_EQ(+header.scanRate, 2 / 60.0) << "two intervals in 60 s";
    EXPECT_EQ(+header.channelCount, 2);
    EXPECT_EQ(+header.formatId, kFormatAscii);
    EXPECT_EQ(+header.headerCode1, -1);
    EXPECT_EQ(+header.option1, 1);
    EXPECT_EQ(+header.massLow, -DBL_MAX);
    EXPECT_NE(header.dateText, nullptr);
  }
  // With equal times there is no span to divide by, so the fixed rate must appear.
  Open("5 1\n5 2\n");
  HeaderInfo header{};
  ASSERT_EQ(HeaderStatus(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0) << "equal times";
}

// Values are placed by position in the list, not by channel number: channel 3 goes to place 0 and
// channel 1 to place 2, with a gap at place 1 for the missing channel 9.
TEST_F(AsciiFileTest, EachChannelEntryGetsItsOwnPlace) {
  Open("0 1 2 3\n1 4 5 6\n");
  const std::int16_t list[] = {3, 9, 1, 0};
  double values[3] = {-7, -7, -7};
  ReadRequest request = testing_support::request_from_one(2, kTimeUnitSeconds);
  request.channels = const_cast<std::int16_t*>(list);
  SignalPoint signal{0, values};
  ASSERT_EQ(library_.ReadSignal(&signal, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 6.0);
  EXPECT_DOUBLE_EQ(values[1], -7.0) << "channel 9 is no column";
  EXPECT_DOUBLE_EQ(values[2], 4.0);
}

TEST_F(AsciiFileTest, TheWriterFormatsItsLinesAsItsSettingsSay) {
  double value = 7.25;
  double ended[] = {7.25, DBL_MAX};
  AsciiWriterSettings no_time;
  no_time.timeUnit = kAsciiNoTimeUnit;
  AsciiWriterSettings custom;
  custom.timeMode = kNumberFixed;
  custom.timeDecimals = 3;
  custom.timeUnit = kTimeUnitMinutes;
  custom.valueMode = kNumberScientific;
  custom.valueDecimals = 1;
  custom.valuesPerPoint = 3;
  custom.separator = ',';
  double three[] = {1234.5, 2, DBL_MAX, 9};
  AsciiWriterSettings wide;
  // A point takes 8 characters and its separator one, so four points make 36; the fifth reaches 44
  // and ends the line, and the sixth stays on an open line with its trailing separator.
  wide.lineWidth = 40;
  AsciiWriterSettings one_point_wide;
  one_point_wide.lineWidth = 9;
  struct Case {
    const char* name;
    std::vector<SignalPoint> points;
    std::string text;
  } cases[] = {
      {"defaults", {{1500, &value}}, "1.5 7.25\r\n"},
      {"values ended by DBL_MAX", {{1500, ended}, {2000, ended}}, "1.5 7.25\r\n2 7.25\r\n"},
      {"values only", {Settings(no_time), {1500, &value}}, "7.25\r\n"},
      {"custom", {Settings(custom), {90000, three}}, "1.500,1.2e+03,2.0e+00\r\n"},
      {"no values", {{1500, nullptr}}, "\r\n"},
      {"line width 40",
       {Settings(wide),
        {1500, &value},
        {1500, &value},
        {1500, &value},
        {1500, &value},
        {1500, &value},
        {1500, &value}},
       "1.5 7.25 1.5 7.25 1.5 7.25 1.5 7.25 1.5 7.25\r\n1.5 7.25 "},
      {"line width 9",
       {Settings(one_point_wide), {1500, &value}, {1500, &value}, {1500, &value}},
       "1.5 7.25 1.5 7.25\r\n1.5 7.25 "},
  };
  for (Case& c : cases) EXPECT_EQ(Written(c.points), c.text) << c.name;
}

TEST_F(AsciiFileTest, NumbersAreWrittenAndReadWithAPointUnderADecimalCommaLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the text behind the returned pointer.
  const std::string saved = previous != nullptr ? previous : "C";
  // A refused locale changes nothing, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  double value = 7.25;
  const std::string text = Written({{1500, &value}});
  Open("1.5 2.5\n2.5 3.5\n");
  const Point point = Read(1);
  // Restored before the checks, so later tests get the old locale back whatever these find.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "1.5 7.25\r\n");
  EXPECT_EQ(point.status, kStatusOk);
  EXPECT_DOUBLE_EQ(point.time, 1500.0);
  EXPECT_DOUBLE_EQ(point.value, 2.5);
}

// The times and values need at most two decimals, the writer's default, and are exact as floats,
// the type the table stores. So 250 ms is written as 0.25 and comes back as 250 without loss.
TEST_F(AsciiFileTest, WrittenPointsReadBackWithTheirTimesAndValues) {
  const double times[] = {0, 250, 500, 750, 60000};
  double values[][3] = {{-1.5, 10, DBL_MAX},
                        {0, 11, DBL_MAX},
                        {2.25, 12.5, DBL_MAX},
                        {100000, 13, DBL_MAX},
                        {7, -14, DBL_MAX}};
  AsciiWriterSettings settings;
  settings.valuesPerPoint = 2;
  settings.separator = '\t';
  std::vector<SignalPoint> points = {Settings(settings)};
  for (int i = 0; i < 5; ++i) points.push_back({times[i], values[i]});
  Open(Written(points));
  HeaderInfo header{};
  ASSERT_EQ(HeaderStatus(header), kStatusOk);
  // The settings record wrote no line, so five rows come back from six points.
  EXPECT_EQ(+header.scanCount, 5);
  EXPECT_EQ(+header.channelCount, 2);
  for (int i = 0; i < 5; ++i) {
    const std::int16_t list[] = {1, 2, 0};
    double read[2] = {};
    ReadRequest request = testing_support::request_from_one(i + 1, kTimeUnitSeconds);
    request.channels = const_cast<std::int16_t*>(list);
    SignalPoint signal{0, read};
    ASSERT_EQ(library_.ReadSignal(&signal, &request), kStatusOk) << i;
    EXPECT_DOUBLE_EQ(signal.time, times[i]) << i;
    EXPECT_DOUBLE_EQ(read[0], values[i][0]) << i;
    EXPECT_DOUBLE_EQ(read[1], values[i][1]) << i;
  }
}

}  // namespace
