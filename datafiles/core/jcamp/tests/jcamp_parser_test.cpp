// The JCAMP-DX line, label and data-table readers, on in-code chromatogram texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/jcamp/jcamp_data_block.h"
#include "datafiles/core/jcamp/jcamp_info_block.h"
#include "datafiles/core/jcamp/jcamp_text.h"
#include "datafiles/core/jcamp/tests/jcamp_fixture.h"

namespace {

using jcamp_testing::Lines;
using jcamp_testing::ReadChromatogram;

// Labels of a chromatogram in `form`, followed by its data lines and, when `end`, "##END=".
std::string Chromatogram(const std::vector<std::string>& labels, const char* form,
                         const std::vector<std::string>& data, bool end = true,
                         const char* line_end = "\r\n") {
  // The title comes first since a text without one is refused; the tests that need such a text
  // build it with Lines instead.
  std::vector<std::string> lines = {"##TITLE= test run", "##JCAMP-DX= 4.24",
                                    "##DATA TYPE= CHROMATOGRAM"};
  lines.insert(lines.end(), labels.begin(), labels.end());
  // The form goes under XYDATA whatever it is, pairs included, so the reader has to tell the
  // layouts apart by the form text and not by the label.
  lines.push_back(std::string("##XYDATA= ") + form);
  lines.insert(lines.end(), data.begin(), data.end());
  if (end) lines.push_back("##END=");
  return Lines(lines, line_end);
}

// In this form a line begins with one x value and the ordinates after it are evenly spaced; in the
// form below each ordinate comes with its own x.
constexpr const char* kForm1 = "(X++(Y..Y))";
constexpr const char* kForm2 = "(XY..XY)";

// In "0 AJJJJ" the A is the ordinate 1 and each J adds 1, giving 1 to 5. The next line starts with
// E, 5 again: it checks the sum so far and is not a new point. In "0AJU" the U makes the
// difference J count three times in all, so 1 is followed by 2, 3 and 4. "A23" reads as 123, "b5"
// as -25 and "@" as 0.
TEST(JcampDataTable, ReadsTheCompressionFormsAndNumbers) {
  struct Case {
    const char* name;
    // The ordinate form takes its spacing from these: FIRSTX 0, LASTX 9 and NPOINTS 10 give steps
    // of 9 / 9 = 1 second. Pairs carry their own x and do without FIRSTX and LASTX.
    std::vector<std::string> labels;
    const char* form;
    std::vector<std::string> data;
    std::vector<double> times;  // milliseconds, the file's x unit being seconds
    // Ordinates come out multiplied by YFACTOR in the ordinate form, so 3 and 4 become 30 and 40
    // with a factor of 10. In pairs the same factors leave 3 and 4 as they are.
    std::vector<double> values;
  } cases[] = {
      {"DIF lines repeat their last ordinate as check",
       {"##XUNITS= SECONDS", "##FIRSTX= 0", "##LASTX= 9", "##NPOINTS= 10"},
       kForm1,
       {"0 AJJJJ", "4 EJJJJJ", "9 A0"},
       {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"DUP repeats a difference",
       {"##XUNITS= SECONDS", "##FIRSTX= 0", "##LASTX= 3", "##NPOINTS= 4"},
       kForm1,
       {"0AJU"},
       {0, 1000, 2000, 3000},
       {1, 2, 3, 4}},
      {"SQZ with digits and negative pseudo-digits",
       {"##XUNITS= SECONDS", "##FIRSTX= 0", "##LASTX= 2", "##NPOINTS= 3"},
       kForm1,
       {"0A23b5@"},
       {0, 1000, 2000},
       {123, -25, 0}},
      {"a sign after the exponent letter stays in the number",
       {"##XUNITS= SECONDS", "##NPOINTS= 1"},
       kForm2,
       {"1 1.5E+2"},
       {1000},
       {150}},
      {"a sign after a digit splits the numbers",
       {"##XUNITS= SECONDS", "##NPOINTS= 2"},
       kForm2,
       {"12-3", "4+5"},
       {12000, 4000},
       {-3, 5}},
      {"a question mark repeats the previous value",
       {"##XUNITS= SECONDS", "##FIRSTX= 0", "##LASTX= 2", "##NPOINTS= 3"},
       kForm1,
       {"0 5?7"},
       {0, 1000, 2000},
       {5, 5, 7}},
      {"factors apply in the ordinate form",
       {"##XUNITS= SECONDS", "##FIRSTX= 2", "##LASTX= 3", "##NPOINTS= 2", "##XFACTOR= 2",
        "##YFACTOR= 10"},
       kForm1,
       {"1 3 4"},
       {2000, 3000},
       {30, 40}},
      {"pairs are taken as written",
       {"##XUNITS= SECONDS", "##NPOINTS= 2", "##XFACTOR= 2", "##YFACTOR= 10"},
       kForm2,
       {"1, 3; 2, 4"},
       {1000, 2000},
       {3, 4}},
      {"comments are cut and points beyond NPOINTS left",
       {"##XUNITS= SECONDS $$ the unit", "$$ ##NPOINTS= 9", "##NPOINTS= 2"},
       kForm2,
       {"1 2 $$ 3 4", "", "5 6", "7 8"},
       {1000, 5000},
       {2, 6}},
      {"minutes turn into the request's unit",
       {"##XUNITS= MINUTES", "##NPOINTS= 1"},
       kForm2,
       {"1.5 7"},
       {90000},
       {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No unit is passed, so times are asked for in milliseconds: 12 seconds must read as 12000 and
    // 1.5 minutes as 90000.
    const auto read = ReadChromatogram(Chromatogram(c.labels, c.form, c.data));
    ASSERT_EQ(read.status, kStatusOk);
    // Asserted because the loop indexes both results by the expected count; ReadChromatogram adds
    // a time and a value together, so one size covers both.
    ASSERT_EQ(read.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Times pass through a unit factor and, in the ordinate form, a computed step, so they get a
      // small tolerance.
      EXPECT_NEAR(read.times[i], c.times[i], 1e-6) << i;
      EXPECT_DOUBLE_EQ(read.values[i], c.values[i]) << i;
    }
  }
}

// Without "##END=" the table runs to the end of the file: its last line is read whatever its line
// end, and a last line that does not read is one cut off with the file.
TEST(JcampDataTable, ReadsTheLastLineOfAFileWithoutEnd) {
  // In the cut case the last line is "5 50 6". The whole line is dropped, its complete pair 5 and
  // 50 included, and four points are accepted although NPOINTS says 6.
  struct Case {
    const char* name;
    const char* form;
    std::vector<std::string> data;
    std::vector<double> values;
  } cases[] = {
      {"pairs", kForm2, {"1 10 2 20", "3 30 4 40", "5 50 6 60"}, {10, 20, 30, 40, 50, 60}},
      {"ordinates", kForm1, {"0 1 2 3", "3 4 5 6"}, {1, 2, 3, 4, 5, 6}},
      {"a cut pair", kForm2, {"1 10 2 20", "3 30 4 40", "5 50 6"}, {10, 20, 30, 40}},
  };
  // Six points from 0 to 5 lie 1 apart, which agrees with the second ordinate line starting at x =
  // 3 after three ordinates.
  const std::vector<std::string> labels = {"##XUNITS= SECONDS", "##FIRSTX= 0", "##LASTX= 5",
                                           "##NPOINTS= 6"};
  for (const Case& c : cases) {
    for (const char* line_end : {"\r\n", "\n"}) {
      for (bool final_line_end : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (line_end[0] == '\r' ? ", CR LF" : ", LF") +
                     (final_line_end ? "" : ", no final line end"));
        // The table is left open at the end of the file, and the line end varies because the last
        // line may stop at a line feed, behind a carriage return or at the end of the stream.
        std::string text = Chromatogram(labels, c.form, c.data, false, line_end);
        if (!final_line_end) text.resize(text.size() - std::strlen(line_end));
        const auto read = ReadChromatogram(text);
        ASSERT_EQ(read.status, kStatusOk);
        EXPECT_EQ(read.values, c.values);
      }
    }
  }
}

// The file's minutes are scaled to the unit of each request: 1.5 and 2 become 90 and 120 seconds,
// and stay as written when minutes are asked for.
TEST(JcampDataTable, RequestUnitScalesMinutes) {
  const std::string text =
      Chromatogram({"##XUNITS= MINUTES", "##NPOINTS= 2"}, kForm2, {"1.5 7 2 8"});
  const auto seconds = ReadChromatogram(text, kTimeUnitSeconds);
  ASSERT_EQ(seconds.status, kStatusOk);
  EXPECT_EQ(seconds.times, (std::vector<double>{90, 120}));
  const auto minutes = ReadChromatogram(text, kTimeUnitMinutes);
  EXPECT_EQ(minutes.times, (std::vector<double>{1.5, 2}));
}

// The x values are out of order and no range label is given, so start and end must come from the
// smallest and largest x in the table: 1.0 and 2.5 minutes, or 60 and 150 seconds. A relative
// request moves the start to 0 and the end to 150 - 60 = 90.
TEST(JcampChromatogramHeader, GivesTheTableRangeInTheRequestUnit) {
  const std::string text =
      Chromatogram({"##XUNITS= MINUTES", "##NPOINTS= 4", "##OWNER= lab", "##ORIGIN= converted",
                    "##SAMPLE DESCRIPTION= mix", "##DATE= 2024-01-13", "##TIME= 01:39:09"},
                   kForm2, {"2.0 5 1.5 -1", "1.0 9 2.5 3"});
  struct Case {
    std::uint16_t unit;
    bool relative;
    double start;
    double end;
  } cases[] = {{kTimeUnitSeconds, false, 60, 150},
               {kTimeUnitMinutes, false, 1, 2.5},
               {kTimeUnitSeconds, true, 0, 90}};
  for (const Case& c : cases) {
    dorax::TJCampGCFile file;
    std::istringstream input(text);
    ReadRequest request = testing_support::request_from_one(0, c.unit, c.relative);
    HeaderInfo header{};
    ASSERT_EQ(jcamp_testing::StreamRead(file, input, request, kOperationHeader, header,
                                        &dorax::TJCampGCFile::GetHeaderInfo),
              kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, c.start);
    EXPECT_DOUBLE_EQ(+header.endTime, c.end);
    EXPECT_DOUBLE_EQ(+header.rangeLow, -1);
    EXPECT_DOUBLE_EQ(+header.rangeHigh, 9);
    // Four points make 3 intervals over 1.5 minutes, which is 90 seconds. The rate stays per
    // second even when the request asks for minutes.
    EXPECT_DOUBLE_EQ(+header.scanRate, 3 / 90.0);  // points per second
    EXPECT_EQ(+header.scanCount, 4);
    EXPECT_STREQ(header.operatorName, "lab");
    EXPECT_STREQ(header.commentText, "converted");
    EXPECT_STREQ(header.miscText, "mix");
    // DATE and TIME are two labels in the file and one header field, joined by a blank.
    EXPECT_STREQ(header.dateText, "2024-01-13 01:39:09");
    EXPECT_EQ(+header.formatId, kFormatJcampGc);
  }
}

TEST(JcampDataTable, RefusesFilesItCannotRead) {
  // The chromatogram texts here end with "##END=", so a bad last line is an error and not the
  // remains of a cut file. The long line has 3 + 197 = 200 characters, one more than fits in the
  // line buffer beside its NUL. "0 J1" starts with a difference that has no earlier ordinate to be
  // added to.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"a line of 200 characters",
       Chromatogram({"##NPOINTS= 1"}, kForm2, {"1 2" + std::string(197, ' ')})},
      {"an odd token count in pairs", Chromatogram({"##NPOINTS= 3"}, kForm2, {"1 2 3"})},
      {"a number that does not read", Chromatogram({"##NPOINTS= 2"}, kForm2, {"1 2 3 -"})},
      {"a difference without a point before it",
       Chromatogram({"##FIRSTX= 0", "##LASTX= 1", "##NPOINTS= 2"}, kForm1, {"0 J1"})},
      {"XYZ data", Chromatogram({"##NPOINTS= 1"}, "(XYZ..XYZ)", {"1 2 3"})},
      {"no data form", Chromatogram({"##NPOINTS= 1"}, "(R..R)", {"1 2"})},
      {"no points", Chromatogram({"##NPOINTS= 0"}, kForm2, {})},
      {"no TITLE",
       Lines({"##DATA TYPE= CHROMATOGRAM", "##NPOINTS= 1", "##XYDATA= (XY..XY)", "1 2", "##END="})},
      {"a mass-spectral data type", Lines({"##TITLE= ms", "##DATA TYPE= MASS SPECTRUM",
                                           "##NPOINTS= 1", "##XYDATA= (XY..XY)", "1 2", "##END="})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadChromatogram(c.text).status, kStatusReadFailure);
  }
}

// Points are numbered from 1, so 0 and 3 are the nearest numbers outside a table of two. The
// extremes of the 32-bit range are there for index arithmetic: INT32_MIN - 1 or INT32_MAX + 1
// would overflow an int.
TEST(JcampDataTable, PointNumbersOutsideTheTableAreRefusedWithoutSticking) {
  const std::string text = Chromatogram({"##NPOINTS= 2"}, kForm2, {"1 2 3 4"});
  dorax::TJCampGCFile file;
  std::istringstream input(text);
  ReadRequest request = testing_support::request_from_one(0);
  double value = 0;
  SignalPoint point{0, &value};
  for (int number : {0, 3, -1, INT32_MIN, INT32_MAX}) {
    request.number = number;
    EXPECT_EQ(jcamp_testing::StreamRead(file, input, request, kOperationSignal, point,
                                        &dorax::TJCampGCFile::GetSignal),
              kStatusOutOfRange)
        << number;
    // The second point is the pair 3 and 4. Reading it from the same object after each refusal
    // shows that the failure ends with its request.
    request.number = 2;
    ASSERT_EQ(jcamp_testing::StreamRead(file, input, request, kOperationSignal, point,
                                        &dorax::TJCampGCFile::GetSignal),
              kStatusOk)
        << number;
    EXPECT_EQ(value, 4) << number;
  }
}

// The carriage return of a CR LF line end counts among the 199 characters.
TEST(JcampDataTable, LineOf199CharactersReads) {
  // 3 + 196 = 199 characters. Chromatogram ends its lines with CR LF, which would make 200, so the
  // loop below takes out each carriage return and leaves bare line feeds.
  std::string text = Chromatogram({"##NPOINTS= 1"}, kForm2, {"1 2" + std::string(196, ' ')});
  for (std::size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
  const auto read = ReadChromatogram(text);
  EXPECT_EQ(read.status, kStatusOk);
  EXPECT_EQ(read.values, std::vector<double>{2});
}

// 13 stands for a mass spectrum, in any case and with "_" for the blank; 12 for a chromatogram,
// another data type or none; 100 for a text without a title. "##$$TITLE= a" counts as untitled
// because "$$" starts a comment and takes the rest of the line with it.
TEST(JcampLabels, DataTypeDecidesTheKind) {
  struct Case {
    std::vector<std::string> lines;
    std::int16_t kind;
  } cases[] = {
      {{"##TITLE= a", "##DATA TYPE= MASS SPECTRUM"}, 13},
      {{"##TITLE= a", "##DATA TYPE= mass_spectrum"}, 13},
      {{"##TITLE= a", "##DATA TYPE= CHROMATOGRAM"}, 12},
      {{"##TITLE= a", "##DATA TYPE= INFRARED SPECTRUM"}, 12},
      {{"##TITLE= a"}, 12},
      {{"##DATA TYPE= MASS SPECTRUM"}, 100},
      {{"##$$TITLE= a", "##DATA TYPE= MASS SPECTRUM"}, 100},
  };
  for (const Case& c : cases) {
    dorax::TJCampInfoBlock block;
    const std::string text = Lines(c.lines);
    std::istringstream input(text);
    dorax::JcampLineReader lines(input);
    // The block is driven directly here, so the test fills in the stream's length itself;
    // ReadJcampHeader is expected to leave the same field filled, as a later test checks.
    block.streamLength = lines.length();
    block.Read(lines, 0);
    EXPECT_EQ(block.GetKind(), c.kind) << c.lines.back();
  }
}

// Case, blanks and underscores do not matter in a label, so "##x_units=" is entry 30. Angle
// brackets turn into parentheses, and "##<DATA TABLE>=" then matches nothing. "##RETENTION_TIME="
// must not be taken for "##TIME=", entry 52.
TEST(JcampLabels, NamedByTheFirstTableEntryOfTheNormalisedLine) {
  struct Case {
    const char* line;
    int label;
    const char* value;
  } cases[] = {
      {"##TITLE=  my run", 0, "my run"},
      {"##x_units= =SECONDS", 30, "SECONDS"},
      {"##Data Type= MASS", 2, "MASS"},
      {"##.RIC=     23340404", 83, "23340404"},
      {"##PAGE=   T=305.582", 91, "T=305.582"},
      {"##END NTUPLES= MASS SPECTRUM", 92, "MASS SPECTRUM"},
      {"##<DATA TABLE>= (XY..XY)", -1, "(XY..XY)"},
      {"##VAR__NAME=  MASS", 86, "MASS"},
      {"##SCAN_NUMBER= 1", -1, "1"},
      {"##UNITS=  M/Z,  RELATIVE ABUNDANCE", 94, "M/Z,  RELATIVE ABUNDANCE"},
      {"##MAX X= 5", 34, "5"},
      {"##TIME= 01:39:09", 52, "01:39:09"},
      {"##RETENTION_TIME= 120.2", -1, "120.2"},
  };
  for (const Case& c : cases) {
    // The value is delivered even when no entry matches, and in its original spelling: "my run"
    // keeps its lower case. Blanks and a second "=" in front of it are skipped.
    const char* value = nullptr;
    EXPECT_EQ(dorax::TJCampInfoBlock::FindLabel(c.line, &value), c.label) << c.line;
    EXPECT_STREQ(value, c.value) << c.line;
  }
}

// The label a normalised line names, found by searching the line for each table entry in turn.
int LabelSearchingEachEntry(const std::string& normal) {
  // Going up the table and stopping at the first hit makes the lowest entry number win, wherever
  // in the line the entry stands. This slow search is the reference for the one-pass one.
  for (int i = 0; i < dorax::kJcampLabelCount; ++i)
    if (normal.find(dorax::kJcampLabels[i]) != std::string::npos) return i;
  return -1;
}

TEST(JcampLabels, TheOnePassSearchFindsTheEntryThatSearchingEachEntryFinds) {
  // Every entry alone, behind text, cut short, twice over and behind a later entry; then lines
  // made of random pieces of entries, so that entries overlap, nest and repeat.
  std::vector<std::string> lines = {"", "#", "##", "$", "$$", "#$#$", "##=", "####TITLE="};
  for (int i = 0; i < dorax::kJcampLabelCount; ++i) {
    const std::string entry = dorax::kJcampLabels[i];
    // 37 has no common factor with the 95 entries, so each entry serves once as a partner; entry
    // 1, for example, meets entry 48. Both orders of the two are tried below, which would expose a
    // search that prefers the leftmost match to the lowest number.
    const std::string later = dorax::kJcampLabels[(i * 37 + 11) % dorax::kJcampLabelCount];
    lines.push_back(entry);
    lines.push_back("X" + entry + "1.5");
    lines.push_back(entry.substr(0, entry.size() - 1));
    lines.push_back(entry + entry);
    lines.push_back(later + entry);
    lines.push_back(entry + later);
  }
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same lines on each
  // run, so a failure can be repeated.
  std::uint32_t seed = 20240611;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so 8 of them are dropped before the
    // remainder is taken. `bound` must not be 0.
    return (seed >> 8) % bound;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    for (std::uint32_t pieces = 1 + next(4); pieces > 0; --pieces) {
      const std::string entry = dorax::kJcampLabels[next(dorax::kJcampLabelCount)];
      // About a third of the pieces start inside an entry. `from` stays below the entry's size, so
      // at least one character remains and the length drawn below lies between 1 and what is left.
      // Table entries must not be empty, or `bound` would be 0.
      const std::size_t from = next(3) == 0 ? next(static_cast<std::uint32_t>(entry.size())) : 0;
      line += entry.substr(from, 1 + next(static_cast<std::uint32_t>(entry.size() - from)));
      if (next(4) == 0) line += "=1";
    }
    lines.push_back(line);
  }
  for (const std::string& line : lines)
    EXPECT_EQ(dorax::FindJcampLabel(line), LabelSearchingEachEntry(line)) << line;
}

// The line at `position` of `text` as a fresh stream placed there reads it: the text and the
// position after it, or -1.
std::pair<std::string, std::int64_t> LineReadAfresh(const std::string& text,
                                                    std::int64_t position) {
  std::istringstream input(text);
  input.seekg(position);
  char line[dorax::kJcampLineSize] = {};
  // getline fails when nothing is left, when the seek went beyond the end, and when 199 characters
  // are stored with no line feed next. These are the cases in which the line reader answers -1.
  if (!input.getline(line, sizeof line)) return {"", -1};
  // gcount includes the line feed that getline takes out but does not store. "##TITLE= a" with CR
  // LF gives 12, the start of the next line, though 10 characters remain once the carriage return
  // is removed. A last line without a line feed ends at the text's length.
  const std::int64_t after = position + input.gcount();
  std::string read = line;
  if (!read.empty() && read.back() == '\r') read.pop_back();
  return {read, after};
}

TEST(JcampText, TheLineReaderGivesTheLineAtEachPositionInAnyOrder) {
  // Line ends of both kinds, an empty line, a line of 199 characters, one too long to read and a
  // last line without its end.
  const std::string text = "##TITLE= a\r\n1 2 3\n\r\n" + std::string(199, 'x') + "\n" +
                           std::string(230, 'y') + "\n##END= z";
  // The starts come out as 0, 12, 18, 20, 220 and 451, and the length as 459. The line at 220 is
  // the one that is too long.
  std::vector<std::int64_t> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(static_cast<std::int64_t>(i) + 1);
  // The cases below index up to starts[5], so a changed text has to stop the test here.
  ASSERT_EQ(starts.size(), 6u);
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  // The orders are chosen for what the reader remembers: lines in order need no move of the
  // stream, a repeated line is the one it read last, and going backwards or into the middle of a
  // line forces a move. Reading on after the long line, or after a position beyond the end, shows
  // that the stream recovers from a failed read.
  struct Case {
    const char* name;
    std::vector<std::int64_t> positions;
  } cases[] = {
      {"in order", starts},
      {"each line twice", {0, 0, starts[1], starts[1], starts[2], starts[2], starts[3], starts[3]}},
      {"backwards", {starts[5], starts[4], starts[3], starts[2], starts[1], starts[0]}},
      {"past the long line and back", {starts[3], starts[4], starts[5], starts[4], starts[1]}},
      {"into a line and beyond the end", {3, starts[5], length, length + 5, starts[2], 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream input(text);
    dorax::JcampLineReader lines(input);
    EXPECT_EQ(lines.length(), length);
    for (const std::int64_t position : c.positions) {
      // The buffer starts with other text, so a failed read that leaves it untouched shows up: the
      // comparison wants an empty line together with -1.
      char line[dorax::kJcampLineSize] = "stale";
      const std::int64_t after = lines.Read(position, line);
      EXPECT_EQ(std::make_pair(std::string(line), after), LineReadAfresh(text, position))
          << position;
    }
  }
}

// The unit may stand anywhere in the text, as in an NTUPLES units list that begins with "M/Z".
// "MSEC" must give milliseconds although it contains "SEC", and "M/Z" alone must not pass for
// minutes.
TEST(JcampText, ParsesTimeUnits) {
  struct Case {
    const char* text;
    std::int16_t unit;
  } cases[] = {{"MINUTES", 2},
               {"min", 2},
               {"SECONDS", 1},
               {"sec", 1},
               {"MSEC", 0},
               {"milliseconds", 0},
               {"M/Z,  RELATIVE ABUNDANCE, SECONDS", 1},
               {"M/Z", -1},
               {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(dorax::ParseTimeUnit(c.text), c.unit) << c.text;
}

TEST(JcampLabels, TheHeaderIsReadForTheKindItNames) {
  // A comma separates numbers here and is no decimal sign: "1,5 2,6" holds the two points 1, 5 and
  // 2, 6, in line with NPOINTS.
  const std::string chromatogram = Chromatogram({"##NPOINTS= 2"}, kForm2, {"1,5 2,6"});
  struct Case {
    const char* name;
    std::string text;
    std::int16_t kind;
    std::int16_t expected;
  } cases[] = {
      {"a chromatogram read as one", chromatogram, kFormatJcampGc, kStatusOk},
      {"a chromatogram read as spectra", chromatogram, kFormatJcampMs, kStatusReadFailure},
      {"no title", Lines({"##JCAMP-DX= 4.24", "##END="}), kFormatJcampGc, kStatusReadFailure},
  };
  for (const Case& c : cases) {
    std::istringstream input(c.text);
    dorax::JcampLineReader lines(input);
    std::unique_ptr<dorax::TJCampInfoBlock> info;
    std::unique_ptr<dorax::TJCampDataBlock> data;
    EXPECT_EQ(dorax::ReadJcampHeader(lines, c.kind, info, data), c.expected) << c.name;
    // The info block is handed out on failure as well, with the stream length filled in; the data
    // block exists when the read succeeded and stays null otherwise.
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->streamLength, static_cast<std::int64_t>(c.text.size())) << c.name;
    EXPECT_EQ(data != nullptr, c.expected == kStatusOk) << c.name;
  }
}

// A rate is `intervals` divided by `span` turned into seconds: 1.5 minutes are 90 seconds, giving
// 3 / 90, and 1000 milliseconds are one second, giving 10. An unrecognised file unit leaves times
// unscaled and has its span taken as seconds, 3 / 6 = 0.5.
TEST(JcampLabels, TheTimeUnitScalesTimesAndScanRates) {
  struct Case {
    int fileUnit;  // -1: not recognised
    std::uint16_t requestUnit;
    double factor;     // a file time times this is in the request's unit
    double intervals;  // steps over `span` file times
    double span;
    double perSecond;
  } cases[] = {
      {-1, kTimeUnitMinutes, 1.0, 3, 6, 0.5},
      {kTimeUnitSeconds, kTimeUnitMinutes, 1 / 60.0, 3, 90, 3 / 90.0},
      {kTimeUnitMinutes, kTimeUnitMilliseconds, 60000.0, 3, 1.5, 3 / 90.0},
      {kTimeUnitMilliseconds, kTimeUnitSeconds, 0.001, 10, 1000, 10.0},
  };
  for (const Case& c : cases) {
    dorax::TJCampInfoBlock block;
    // The unit is set directly, without reading a text, so the two methods are tested apart from
    // the label parsing.
    block.timeUnit = static_cast<std::int16_t>(c.fileUnit);
    EXPECT_DOUBLE_EQ(block.TimeFactor(c.requestUnit), c.factor) << c.fileUnit;
    EXPECT_DOUBLE_EQ(block.ScanRate(c.intervals, c.span), c.perSecond) << c.fileUnit;
  }
}

// Whole numbers in fixed-point form get ".0", as in "150.0" and "0.0"; texts with an exponent,
// such as "1e-07", do not. The nine digits of 123456789 are rounded to eight, 1.2345679e+08.
TEST(JcampText, FormatsNumbersWithEightDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {150, "150.0"},
      {0.5, "0.5"},
      {305.582, "305.582"},
      {1.0 / 3, "0.33333333"},
      {123456789, "1.2345679e+08"},
      {-2, "-2.0"},
      {1e-7, "1e-07"},
      {0, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(dorax::FormatJcampNumber(c.value), c.text) << c.value;
}

TEST(JcampText, LabelValuesAreUpperCasedCutToTheirRoomOrTakeTheFallback) {
  struct Case {
    const char* text;
    std::size_t capacity;
    std::string value;
  } cases[] = {
      {"run 7b", 40, "RUN 7B"},
      {nullptr, 40, "FALLBACK"},
      {"", 40, "FALLBACK"},
      {"abcdef", 3, "ABC"},
      // Only the ASCII letters change case: a Latin-1 letter stays as written.
      {"caf\xe9 z", 40, "CAF\xe9 Z"},
  };
  // A null text and an empty one both give the fallback. The null is replaced in the failure
  // message because streaming a null character pointer is not allowed.
  for (const Case& c : cases)
    EXPECT_EQ(dorax::UpperJcampText(c.text, c.capacity, "FALLBACK"), c.value)
        << (c.text == nullptr ? "(null)" : c.text);
}

// The class depends on the next character as well. "E" before "+" belongs to an exponent, but
// before "1" it is the squeezed digit 5. A "5" before "-" is the last character of its number,
// which is how "12-3" splits into 12 and -3. A lone "." with no digit after it is a mere
// separator.
TEST(JcampText, ClassifiesAsdfCharacters) {
  using dorax::AsdfClass;
  struct Case {
    char c;
    char next;
    AsdfClass kind;
    // The digit carries the sign of its letter: "e" is -5 and "j" is -1. For a repeat letter it is
    // a count, from "S" for 1 to "s" for 9, and it is 0 for plain characters, separators and line
    // ends.
    int digit;
  } cases[] = {
      {'5', ' ', AsdfClass::kPlain, 0},     {'5', '-', AsdfClass::kPlainLast, 0},
      {'E', '+', AsdfClass::kPlain, 0},     {'E', '1', AsdfClass::kSqz, 5},
      {'e', '1', AsdfClass::kSqz, -5},      {'@', '1', AsdfClass::kSqz, 0},
      {'.', '5', AsdfClass::kPlain, 0},     {'.', ',', AsdfClass::kSeparator, 0},
      {'%', '1', AsdfClass::kDif, 0},       {'R', ' ', AsdfClass::kDif, 9},
      {'j', ' ', AsdfClass::kDif, -1},      {'S', ' ', AsdfClass::kDup, 1},
      {'s', ' ', AsdfClass::kDup, 9},       {'?', ' ', AsdfClass::kRepeat, 0},
      {',', ' ', AsdfClass::kSeparator, 0}, {'\r', '\n', AsdfClass::kEndOfLine, 0},
  };
  for (const Case& c : cases) {
    const dorax::AsdfChar a = dorax::ClassifyAsdfChar(c.c, c.next);
    EXPECT_EQ(a.kind, c.kind) << c.c << c.next;
    EXPECT_EQ(a.digit, c.digit) << c.c << c.next;
  }
}

}  // namespace
