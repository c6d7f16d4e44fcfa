// Report files as the builder writes them: header lines, appending, CR LF, job files, the switches
// of the settings file and a report that cannot be written.
#include "jobs/services/build_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace build_report_test {

using testing_support::TempDir;

// Runs the report builder on small generated result files and reads the reports back as lines. The
// fixture gives each test its own folder, a result with two components of two hits each, a
// settings file and a report path, so a full report has one header and four lines. The tests
// change the settings or the report in between and count lines and headers; the last one goes
// through BuildReportForJob, which takes its results from a job file.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (brenix::read_text_line(stream, line)) lines.push_back(line);
  return lines;
}

// The first two columns are enough, so a header whose later field names differ still counts.
bool is_header(const std::string& line) {
  return line.starts_with("FileName\tCAS\t");
}

std::size_t headers(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), is_header));
}

// Two components with two hits each.
const char* const kResult =
    "**********\r\n|SC1|RT1.5\r\n|CA1-1|NAa\r\n\r\n|CA1-2|NAb\r\n\r\n"
    "**********\r\n|SC2|RT2.5\r\n|CA2-1|NAc\r\n\r\n|CA2-2|NAd\r\n\r\n";

class BuildReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    result = dir.write("RUN1.FIN", kResult);
    ini = dir.write("settings.ini", "[Setting]\r\nHitsReort=1\r\n");
    report = dir.file("report.txt");
  }
  // Calls the export with the fixture's paths; with all_hits 0 the number of hits is left to the
  // settings file.
  int create(int append, int all_hits) {
    return CreateReport(report.c_str(), result.c_str(), ini.c_str(), append, all_hits, 0);
  }
  TempDir dir;
  testing_support::RecordingUi ui;
  std::string result, ini, report;
};

TEST_F(BuildReportTest, TheHeaderNamesTheFileCasAndEveryFieldInIdOrder) {
  ASSERT_EQ(create(0, 1), 0);
  const std::vector<std::string> lines = lines_of(dir.read("report.txt"));
  ASSERT_EQ(lines.size(), 5u);
  std::string expected = "FileName\tCAS";
  for (std::string_view name : brenix::ReportFieldNames) expected += "\t" + std::string(name);
  EXPECT_EQ(lines[0], expected);
  EXPECT_TRUE(lines[0].ends_with("\tRT-RT(lib)"));
  // 32 tabs make 33 columns: FileName, CAS and 31 fields. Hit lines must have as many as the
  // header.
  for (const std::string& line : lines)
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 32) << line;
}

TEST_F(BuildReportTest, AppendingKeepsOneHeaderUntilTheLastOneDiffers) {
  ASSERT_EQ(create(1, 1), 0);
  ASSERT_EQ(create(1, 1), 0);
  EXPECT_EQ(headers(dir.read("report.txt")), 1u);
  // One header and two runs of four lines.
  EXPECT_EQ(lines_of(dir.read("report.txt")).size(), 9u);

  // The last header edited by hand: the next run writes its own before its lines.
  std::string text = dir.read("report.txt");
  // The leading tab keeps the search from matching inside the FileName column.
  text.replace(text.find("\tName\t"), 6, "\tNom\t");
  dir.write("report.txt", text);
  ASSERT_EQ(create(1, 1), 0);
  const std::vector<std::string> lines = lines_of(dir.read("report.txt"));
  EXPECT_EQ(headers(dir.read("report.txt")), 2u);
  EXPECT_NE(lines[0].find("\tNom\t"), std::string::npos);
  // The old nine lines stay, the new header follows at index 9, and four hits bring the total to
  // 14.
  EXPECT_TRUE(is_header(lines[9]));
  EXPECT_NE(lines[9].find("\tName\t"), std::string::npos);
  EXPECT_EQ(lines.size(), 14u);
}

TEST_F(BuildReportTest, WithoutAppendAnExistingReportIsEmptied) {
  dir.write("report.txt", "an old line\r\n");
  ASSERT_EQ(create(0, 1), 0);
  EXPECT_EQ(dir.read("report.txt").find("an old line"), std::string::npos);
  EXPECT_TRUE(is_header(lines_of(dir.read("report.txt"))[0]));
}

TEST_F(BuildReportTest, TheFileHasCrLfLineEnds) {
  ASSERT_EQ(create(0, 1), 0);
  const std::string text = dir.read("report.txt");
  ASSERT_FALSE(text.empty());
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
}

TEST_F(BuildReportTest, TheNumberOfHitsComesFromTheSettings) {
  dir.write("settings.ini", "[Setting]\r\nHitsReort=2\r\n");
  ASSERT_EQ(create(0, 0), 0);
  // A header and two hits for each of two components.
  EXPECT_EQ(lines_of(dir.read("report.txt")).size(), 5u);
  dir.write("settings.ini", "[Setting]\r\n");
  ASSERT_EQ(create(0, 0), 0);
  EXPECT_EQ(lines_of(dir.read("report.txt")).size(), 3u);  // one hit of each by default
}

TEST_F(BuildReportTest, AReportThatCannotBeOpenedOrWrittenAnswersMinusOne) {
  report = dir.file("no-such-folder/report.txt");
  EXPECT_EQ(create(0, 1), -1);
  EXPECT_EQ(ui->message_texts(), std::vector<std::string>{"Error: cannot open Report Output File"});

  report = dir.file("report.txt");
  ASSERT_EQ(create(0, 1), 0);
  // lines_of drops the line end, so 2 is added for CR LF.
  const std::size_t header = lines_of(dir.read("report.txt"))[0].size() + 2;
  {
    // The disk fills after the header line.
    testing_support::FileSizeLimit full(header + 40);
    EXPECT_EQ(create(0, 1), -1);
  }
  EXPECT_LE(dir.read("report.txt").size(), header + 40);
}

// Switches are cut off, blanks inside a path stay, a line without a switch is accepted and a line
// of blanks gives no entry.
TEST_F(BuildReportTest, JobLinesGiveTheirDataPaths) {
  const std::string job =
      dir.write("a.job",
                "C:\\DATA\\RUN1.D /X /O:\"C:\\SET\\a.ini\"\r\n/data/my runs/RUN2.D\n  \r\n"
                "/data/RUN3.D /S\r\n");
  brenix::CBuildReport builder;
  std::vector<std::string> entries;
  EXPECT_EQ(builder.ReadJobEntries(job, entries), 0);
  EXPECT_EQ(entries,
            (std::vector<std::string>{"C:\\DATA\\RUN1.D", "/data/my runs/RUN2.D", "/data/RUN3.D"}));
  EXPECT_EQ(builder.ReadJobEntries(dir.file("none.job"), entries), -1);
}

TEST_F(BuildReportTest, TheJobReportGoesBesideTheJobWhenItIsToBeBuilt) {
  const std::string second = dir.write("RUN2.FIN", kResult);
  dir.write("Batch.Job",
            result + " /X\r\n" + second + " /S\r\n" + dir.file("gone.FIN") + " /S\r\n");
  struct Case {
    const char* keys;
    const char* job;
    bool written;
  } cases[] = {
      {"BuildReport=0\r\n", "Batch.Job", false},
      {"", "Batch.Job", false},
      {"BuildReport=1\r\n", "Batch.Job", true},
      {"BuildReport=1\r\n", "Batch.jobs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << c.job);
    // A report left by an earlier case would make an unwritten one look written.
    std::remove(dir.file("Batch.TXT").c_str());
    dir.write("settings.ini", std::string("[Setting]\r\n") + c.keys);
    // The same lines under a longer extension, so the name alone decides.
    if (std::string(c.job) != "Batch.Job") dir.write(c.job, dir.read("Batch.Job"));
    // Building no report is not an error: the answer is 0 in each case.
    EXPECT_EQ(BuildReportForJob(dir.file(c.job).c_str(), ini.c_str()), 0);
    const std::string text = dir.read("Batch.TXT");
    if (!c.written) {
      EXPECT_TRUE(text.empty());
      continue;
    }
    // One header, both results (every hit by default), the missing one skipped.
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(headers(text), 1u);
    // The header and four lines from each of the two results, in job order.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_TRUE(lines[1].starts_with(result + "\t"));
    EXPECT_TRUE(lines[8].starts_with(second + "\t"));
  }
}

}  // namespace build_report_test
