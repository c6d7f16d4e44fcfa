// The report lines of result texts: which hits are reported, the cells they give, and the reader
// state that belongs to one file.
#include "jobs/services/output_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace output_report_test {

using brenix::COutputReport;
using testing_support::TempDir;

constexpr int kCasColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kRtColumn = 3;
constexpr int kMaxAreaColumn = 2 + brenix::kMaxAreaField;

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream text(line);
  while (std::getline(text, cell, '\t')) out.push_back(cell);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// The report's lines without their CR LF.
std::vector<std::string> report_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (brenix::read_text_line(stream, line)) lines.push_back(line);
  return lines;
}

// A component block: its component line, then one hit line (with a match line) per name.
std::string block(const std::string& component, const std::vector<std::string>& names) {
  std::string text = "************************\r\n" + component + "\r\n";
  for (const std::string& name : names)
    text += "|CA" + name + "-CAS|FO|NA" + name + "\r\n|CO|LI0|FN98|FM100\r\n\r\n";
  return text + "LIBRARY SPECTRUM\r\nNAME: x\r\n\r\n";
}

class OutputReportTest : public ::testing::Test {
 protected:
  // Writes the result text and reports it into a fresh report file; the report's lines.
  std::vector<std::string> report(const std::string& result_text, int all_hits, int hits,
                                  int* answer = nullptr) {
    const std::string result = dir.write("RUN1.FIN", result_text);
    return report_of({result}, all_hits, hits, answer);
  }
  std::vector<std::string> report_of(const std::vector<std::string>& paths, int all_hits, int hits,
                                     int* answer = nullptr) {
    std::fstream file(dir.file("report.txt"),
                      std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    COutputReport writer;
    for (const std::string& path : paths) {
      const int code = writer.WriteResult(file, path, all_hits, hits);
      if (answer != nullptr) *answer = code;
    }
    file.close();
    return report_lines(dir.read("report.txt"));
  }
  TempDir dir;
};

TEST_F(OutputReportTest, ReportsTheFirstHitsOfEachComponentOrEveryHit) {
  const std::string two_blocks =
      block("|SC10|RT1.5", {"A", "B", "C", "D", "E"}) + block("|SC20|RT2.5", {"F", "G"});
  struct Case {
    int all_hits;
    int hits;
    std::vector<std::string> names;
  } cases[] = {
      {0, 2, {"A", "B", "F", "G"}},
      {1, 2, {"A", "B", "C", "D", "E", "F", "G"}},
      {0, 1, {"A", "F"}},  // the count restarts at each separator
      {0, 0, {}},
      {0, -1, {"A", "B", "C", "D", "E", "F", "G"}},  // compared as unsigned numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "all " << c.all_hits << " hits " << c.hits);
    std::vector<std::string> names;
    for (const std::string& line : report(two_blocks, c.all_hits, c.hits))
      names.push_back(cells(line)[kNameColumn]);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(OutputReportTest, CellsComeFromTheComponentLineAndTheHitUpToItsEnd) {
  struct Case {
    const char* what;
    std::string text;
    int column;
    std::string cell;
  } cases[] = {
      {"a hit without a CAS number", "**********\n|SC1|RT1.5\n|CA|NAx\n\n", kCasColumn, ""},
      {"the CAS number", "**********\n|SC1|RT1.5\n|CA50-00-0|NAx\n\n", kCasColumn, "50-00-0"},
      {"Max. Area from |SA and |RB", "**********\n|SC1|SA125000|RB12.5%\n|CA|NAx\n\n",
       kMaxAreaColumn, "15625"},
      {"Max. Area without |RB", "**********\n|SC1|SA125000\n|CA|NAx\n\n", kMaxAreaColumn, ""},
      {"a tag in both lines: the component's", "**********\n|SC1|RT1.5\n|CA|NAx|RT9.9\n\n",
       kRtColumn, "1.5"},
      {"the match line belongs to the record", "**********\n|SC1\n|CA|NAx\n|CO|FN98\n\n", 2 + 21,
       "98"},
      {"an empty line ends the record", "**********\n|SC1\n|CA|NAx\n\n|FN77\n", 2 + 21, ""},
      {"LIBRARY SPECTRUM ends the record", "**********\n|SC1\n|CA|NAx\nLIBRARY SPECTRUM |FN77\n",
       2 + 21, ""},
      {"a hit without a component line", "**********\n|CA|NAx|RT3.0\n\n", kRtColumn, "3.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = report(c.text, 1, 0);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> row = cells(lines[0]);
    ASSERT_EQ(row.size(), 2u + brenix::kReportFieldCount);  // every line has every column
    EXPECT_EQ(row[c.column], c.cell);
  }
}

TEST_F(OutputReportTest, ADataFolderIsReportedUnderItsResultName) {
  dir.write("RUN1.D/DATA.MS", std::string("\x01\x32\x00\x00", 4) + std::string(600, '\0'));
  dir.write("RUN1.FIN", block("|SC1|RT1.5", {"A"}));
  const std::vector<std::string> lines = report_of({dir.file("RUN1.D")}, 1, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(cells(lines[0])[0], dir.file("RUN1.FIN"));
}

TEST_F(OutputReportTest, EachResultFileStartsWithoutTheLastFilesComponentLine) {
  // The first file ends inside a block; the second begins with a hit of its own.
  const std::string first = dir.write("A.FIN", "**********\n|SC1|RT1.5\n|CA|NAfirst\n\n");
  const std::string second = dir.write("B.FIN", "|CA111-11-1|NAsecond\n\n");
  const std::vector<std::string> lines = report_of({first, second}, 0, 1);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> row = cells(lines[1]);
  EXPECT_EQ(row[0], second);
  EXPECT_EQ(row[kCasColumn], "111-11-1");
  EXPECT_EQ(row[kRtColumn], "");
}

TEST_F(OutputReportTest, AReportNotOpenOrAResultNotReadWritesNothing) {
  COutputReport writer;
  std::fstream closed;
  EXPECT_EQ(writer.WriteResult(closed, dir.write("RUN1.FIN", block("|SC1", {"A"})), 1, 0), -1);
  int answer = 0;
  EXPECT_TRUE(report_of({dir.file("MISSING.FIN")}, 1, 0, &answer).empty());
  EXPECT_EQ(answer, -1);
}

}  // namespace output_report_test
