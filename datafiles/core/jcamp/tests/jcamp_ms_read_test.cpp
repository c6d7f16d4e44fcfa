// TJCampMSFile reading in-code NTUPLES texts: the page index, pages, signals and selected ions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/jcamp/jcamp_ms_file.h"
#include "datafiles/core/jcamp/tests/jcamp_fixture.h"

namespace {

using dorax::TJCampMSFile;
using jcamp_testing::Lines;
using jcamp_testing::StreamRead;

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

struct Page {
  std::string time;                // the PAGE value behind "T="
  std::vector<std::string> extra;  // further label lines; "-" drops NPOINTS
  std::vector<std::string> data;   // data lines
};

// Writes five file labels, one PAGE block for each entry of `pages` and, when `end` is set, the
// two closing labels. The point count is worked out from the data, so a test that wants a wrong or
// absent count gives "-" in `extra`, with its own "##NPOINTS=" line beside it where needed. With
// `end` false the text stops right after the last page, as a file cut short does.
std::string NtuplesFile(const std::vector<Page>& pages, bool end = true,
                        const char* line_end = "\r\n") {
  std::vector<std::string> lines = {"##TITLE= ms run", "##JCAMP-DX= 5.0",
                                    "##DATA TYPE= MASS SPECTRUM", "##NTUPLES= MASS SPECTRUM",
                                    "##UNITS= M/Z, RELATIVE ABUNDANCE, SECONDS"};
  for (const Page& page : pages) {
    lines.push_back("##PAGE= T=" + page.time);
    bool npoints = true;
    for (const std::string& label : page.extra) {
      if (label == "-") {
        npoints = false;
        continue;
      }
      lines.push_back(label);
    }
    // Tokens are split at white space, two to a point, and a comma stays attached to its number.
    // "50.1, 10.0, 51.2, 20.0" gives 4 tokens and "73.0, 100.0" gives 2 more, so NPOINTS is 3;
    // data written as "1,2" would count as a single token.
    std::size_t points = 0;
    for (const std::string& line : page.data) {
      std::istringstream tokens(line);
      std::string token;
      while (tokens >> token) ++points;
    }
    if (npoints) lines.push_back("##NPOINTS= " + std::to_string(points / 2));
    // A page without data lines gets no table label either; the case "points without a data form"
    // is built that way.
    if (!page.data.empty()) lines.push_back("##DATA TABLE= (XY..XY), PEAKS");
    lines.insert(lines.end(), page.data.begin(), page.data.end());
  }
  if (end) {
    lines.push_back("##END NTUPLES= MASS SPECTRUM");
    lines.push_back("##END=");
  }
  return Lines(lines, line_end);
}

// Holds one reader object for all the reads of a test, so whatever it keeps from one read, a
// failed one included, is there when the next begins.
class JcampMsReadTest : public ::testing::Test {
 protected:
  void Open(const std::string& text) {
    text_ = text;
    input_ = std::istringstream(text_);
  }
  std::int16_t Header(HeaderInfo& header, std::uint16_t unit = kTimeUnitSeconds) {
    // StreamRead leaves the address of the request in the file object. The request is therefore a
    // member beside file_; a local would leave file_.request dangling once this method returns.
    request_ = testing_support::request_from_one(0, unit);
    return StreamRead(file_, input_, request_, kOperationHeader, header,
                      &TJCampMSFile::GetHeaderInfo);
  }
  std::int16_t Record(int number, ScanRecord& record, bool relative = false) {
    request_ = testing_support::request_from_one(number, kTimeUnitSeconds, relative);
    return StreamRead(file_, input_, request_, kOperationRecord, record, &TJCampMSFile::GetRecord);
  }
  // Serves both kinds of signal read: a page's total with the default operation, and sums over
  // mass windows when `operation` is kOperationSelectedIons and the two bound arrays are given.
  std::int16_t Signal(int number, SignalPoint& point, std::uint16_t operation = kOperationSignal,
                      double* low = nullptr, double* high = nullptr) {
    request_ = testing_support::request_from_one(number, kTimeUnitSeconds);
    request_.lowMasses = low;
    request_.highMasses = high;
    return StreamRead(file_, input_, request_, operation, point, &TJCampMSFile::GetSignal);
  }

  std::string text_;
  std::istringstream input_;
  ReadRequest request_{};
  TJCampMSFile file_;
};

// The totals are 10 + 20 + 100 = 130, then 777, then 1 + 2 + 3 = 6. The second page's own
// abundances add up to 11, so reading 777 there proves that the .RIC label goes before the sum.
const std::vector<Page> kThreePages = {
    {"1.5", {}, {"50.1, 10.0, 51.2, 20.0", "73.0, 100.0"}},
    {"2.5", {"##.RIC= 777"}, {"40 5 41 6"}},
    {"3.5", {}, {"60 1 61 2 62 3"}},
};

TEST_F(JcampMsReadTest, IndexesPagesWithTheirTimesAndTotals) {
  Open(NtuplesFile(kThreePages));
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header.startTime, 1.5);
  EXPECT_DOUBLE_EQ(+header.endTime, 3.5);
  // Three pages make two intervals, and 3.5 - 1.5 is 2 seconds: 2 / 2 = 1 page per second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 6);     // the third page's sum
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 777);  // the second page's .RIC
  EXPECT_EQ(+header.formatId, kFormatJcampMs);
  EXPECT_STREQ(header.title, "ms run");
  struct Case {
    int number;
    double time;
    double total;
  } cases[] = {{1, 1.5, 130}, {2, 2.5, 777}, {3, 3.5, 6}};
  for (const Case& c : cases) {
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(Signal(c.number, point), kStatusOk) << c.number;
    EXPECT_DOUBLE_EQ(point.time, c.time);
    EXPECT_DOUBLE_EQ(value, c.total);
  }
}

TEST_F(JcampMsReadTest, RecordsReadTheirPageAgain) {
  Open(NtuplesFile(kThreePages));
  // The order 3, 1, 2 makes the reader go back in the file. No header read comes first, so a
  // record read has to find its page without one.
  struct Case {
    int number;
    std::vector<double> masses;
    std::vector<double> abundances;
    double base_mass;
  } cases[] = {
      {3, {60, 61, 62}, {1, 2, 3}, 62},
      {1, {50.1, 51.2, 73.0}, {10, 20, 100}, 73.0},
      {2, {40, 41}, {5, 6}, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ScanRecord record{};
    ASSERT_EQ(Record(c.number, record), kStatusOk);
    // Asserted because the two copies below take this count as the length of the record's arrays.
    ASSERT_EQ(+record.pointCount, c.masses.size());
    EXPECT_EQ(std::vector<double>(record.masses, record.masses + record.pointCount), c.masses);
    EXPECT_EQ(std::vector<double>(record.abundances, record.abundances + record.pointCount),
              c.abundances);
    EXPECT_DOUBLE_EQ(+record.lowMass, c.masses.front());
    EXPECT_DOUBLE_EQ(+record.highMass, c.masses.back());
    EXPECT_DOUBLE_EQ(+record.basePeakMass, c.base_mass);
    EXPECT_EQ(+record.scanNumber, c.number);
  }
  // A relative time counts from the first page, 3.5 - 1.5 = 2.0, while absoluteTime keeps the
  // page's own 3.5.
  ScanRecord record{};
  ASSERT_EQ(Record(3, record, true), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 2.0);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 3.5);
}

TEST_F(JcampMsReadTest, NumbersOutsideThePagesAnswerOutOfRangeAndTheNextReadSucceeds) {
  Open(NtuplesFile(kThreePages));
  // Pages are numbered from 1 to 3, so 0 and 4 are the nearest numbers outside. Page 1 is read
  // after each of them on the same object to show that the refusal does not stay behind.
  for (int number : {0, 4}) {
    ScanRecord record{};
    EXPECT_EQ(Record(number, record), kStatusOutOfRange) << number;
    ScanRecord first{};
    ASSERT_EQ(Record(1, first), kStatusOk) << number;
    EXPECT_EQ(+first.pointCount, 3);
  }
}

TEST_F(JcampMsReadTest, SelectedIonsSumWindows) {
  Open(NtuplesFile(kThreePages));
  // Each window pairs low[i] with high[i]. The pair -1 and 0 asks for the page's total, and the
  // closing pair 0 and 0 ends the list, which is why `values` needs three places for four entries.
  double low[] = {50, 73, -1, 0};
  double high[] = {52, 73, 0, 0};
  double values[3] = {};
  SignalPoint point{0, values};
  ASSERT_EQ(Signal(1, point, kOperationSelectedIons, low, high), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 30);   // 50.1 and 51.2
  EXPECT_DOUBLE_EQ(values[1], 100);  // bounds inclusive
  EXPECT_DOUBLE_EQ(values[2], 130);  // the page's total
  // A window whose low bound exceeds its high one, a negative low bound other than the -1 and 0
  // pair, and a negative high bound.
  struct Case {
    double low;
    double high;
  } invalid[] = {{5, 4}, {-2, 4}, {3, -1}};
  for (const Case& c : invalid) {
    double bad_low[] = {c.low, 0};
    double bad_high[] = {c.high, 0};
    EXPECT_EQ(Signal(1, point, kOperationSelectedIons, bad_low, bad_high), kStatusBadMassWindow)
        << c.low << " " << c.high;
  }
  // The same windows on another page, right after the refused ones. No mass from 60 to 62 falls
  // into the first two, so the total, 1 + 2 + 3 = 6, is the value worth checking.
  ASSERT_EQ(Signal(3, point, kOperationSelectedIons, low, high), kStatusOk);
  EXPECT_DOUBLE_EQ(values[2], 6);
}

TEST_F(JcampMsReadTest, RefusesFilesWithBadPages) {
  // Each text keeps its end labels, so a bad page cannot pass for one cut off with the file. In
  // the last case the lines "1 2 3" and "4 5 6" hold 6 tokens and NPOINTS is 3, yet the page is
  // refused: a pair may not run on from one line to the next.
  struct Case {
    const char* name;
    std::vector<Page> pages;
  } cases[] = {
      {"a page without NPOINTS", {{"1", {}, {"1 2"}}, {"2", {"-"}, {"1 2"}}}},
      {"points without a data form", {{"1", {"##NPOINTS= 2", "-"}, {}}, {"2", {}, {"1 2"}}}},
      {"the third page not later", {{"1", {}, {"1 2"}}, {"2", {}, {"1 2"}}, {"2", {}, {"1 2"}}}},
      {"the third page at 0", {{"1", {}, {"1 2"}}, {"2", {}, {"1 2"}}, {"0", {}, {"1 2"}}}},
      {"a table that does not convert", {{"1", {}, {"1 2"}}, {"2", {}, {"1 2 3", "4 5 6"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJCampMSFile file;
    const std::string text = NtuplesFile(c.pages);
    std::istringstream input(text);
    ReadRequest request = testing_support::request_from_one(0);
    HeaderInfo header{};
    EXPECT_EQ(
        StreamRead(file, input, request, kOperationHeader, header, &TJCampMSFile::GetHeaderInfo),
        kStatusReadFailure);
  }
}

// Times must rise from the third page on, as the refused cases above show, but the second page may
// share the time of the first. Here 0, 0, 1 is accepted and all three pages count.
TEST_F(JcampMsReadTest, SecondPageMayRepeatTheFirstTime) {
  Open(NtuplesFile({{"0", {}, {"1 2"}}, {"0", {}, {"1 3"}}, {"1", {}, {"1 4"}}}));
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
}

// A file cut inside its last page: with or without .RIC, the cut page is left out.
TEST_F(JcampMsReadTest, CutLastPageIsLeftOut) {
  for (const char* ric : {"##.RIC= 99", ""}) {
    SCOPED_TRACE(ric);
    // The fourth page declares 6 points but holds 9 numbers, four pairs and a lone mass. Its count
    // is given by hand, with "-" to drop the computed one, which would be 9 / 2 = 4.
    std::vector<Page> pages = kThreePages;
    pages.push_back({"4.5", {"##NPOINTS= 6"}, {"10 1 11 2 12 3", "13 4 1"}});
    if (ric[0] != '\0') pages.back().extra.push_back(ric);
    pages.back().extra.push_back("-");
    TJCampMSFile file;
    std::string text = NtuplesFile(pages, false);
    text.resize(text.size() - 2);  // the last line loses its line end too
    std::istringstream input(text);
    ReadRequest request = testing_support::request_from_one(0);
    HeaderInfo header{};
    ASSERT_EQ(
        StreamRead(file, input, request, kOperationHeader, header, &TJCampMSFile::GetHeaderInfo),
        kStatusOk);
    EXPECT_EQ(+header.scanCount, 3);
  }
}

// Complete pages up to the end of a file without its end labels are all kept, whatever the last
// line's end.
TEST(JcampMsPagesTest, CompletePagesUpToTheFilesEndAreKept) {
  for (const char* line_end : {"\r\n", "\n"}) {
    for (bool final_line_end : {true, false}) {
      SCOPED_TRACE(std::string(line_end[0] == '\r' ? "CR LF" : "LF") +
                   (final_line_end ? "" : ", no final line end"));
      std::string text = NtuplesFile(kThreePages, false, line_end);
      if (!final_line_end) text.resize(text.size() - std::strlen(line_end));
      TJCampMSFile file;
      std::istringstream input(text);
      ReadRequest request = testing_support::request_from_one(0);
      HeaderInfo header{};
      ASSERT_EQ(
          StreamRead(file, input, request, kOperationHeader, header, &TJCampMSFile::GetHeaderInfo),
          kStatusOk);
      EXPECT_EQ(+header.scanCount, 3);
      // The last page is the one at risk when its line end is absent. Reading its third point, 62
      // with abundance 3, shows that the final line came through whole.
      request.number = 3;
      ScanRecord record{};
      ASSERT_EQ(
          StreamRead(file, input, request, kOperationRecord, record, &TJCampMSFile::GetRecord),
          kStatusOk);
      ASSERT_EQ(+record.pointCount, 3);
      EXPECT_EQ(record.masses[2], 62);
      EXPECT_EQ(record.abundances[2], 3);
    }
  }
}

TEST_F(JcampMsReadTest, CompleteLastPageWithoutEndIsKept) {
  std::vector<Page> pages = kThreePages;
  // Six numbers over two lines match the computed NPOINTS of 3, so the page is complete though no
  // end label follows. The extra CR LF adds an empty line behind it, which must not make the page
  // look cut.
  pages.push_back({"4.5", {}, {"10 1 11 2", "12 3"}});
  std::string text = NtuplesFile(pages, false) + "\r\n";
  Open(text);
  HeaderInfo header{};
  ASSERT_EQ(Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 4);
  ScanRecord record{};
  ASSERT_EQ(Record(4, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 3);
}

}  // namespace
