// The performance report built from performance logs written in the engine's format.
#include "jobs/services/performance_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/services/tests/result_name_cases.h"
#include "platform/files.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Builds performance logs and their indexes in memory, writes them to a temporary folder, runs
// BuildPerformanceDataBase on them and compares the report file, the path handed out and the
// returned length. Each block added to a log also adds its byte offset to the index, and the two
// are written side by side as perform.txt and perform.idx. The report appears beside them as
// perform.tDB. Whether it is rebuilt depends on its modification time against the log's, so tests
// that need a fresh or an outdated report remove it or set its age before building.
constexpr long long kDec18 = 1229615261;  // 2008-12-18 15:47:41 UTC
constexpr long long kDec19 = 1229701661;  // 2008-12-19 15:47:41 UTC
constexpr long long kDec20 = 1229788061;  // 2008-12-20 15:47:41 UTC

// One run's block of the log.
struct LoggedRun {
  // The report shows only the last part of this path in capitals, so "/data/run2.cdf" is expected
  // as RUN2.CDF. For RUN1.D/DATA.MS it shows the folder, RUN1.D.
  std::string data_path;
  // Seconds since 1970. Two blocks with the same value count as one data file's, and the later
  // block wins.
  long long data_time;
  std::vector<std::string> compounds;  // none: the closing text of a run that logged nothing
};

// A log and its index as the engine appends them, with `eol` as line end.
struct Log {
  std::string text;
  // One decimal byte offset into `text` a line, each pointing at the "*" line that starts a block.
  std::string index;

  // Appends one block. The offset must be taken before the text grows: the size at that moment is
  // where the block's "*" line will stand, so the first block gets 0.
  void add(const LoggedRun& run, const std::string& eol = "\r\n") {
    index += std::to_string(text.size()) + eol;
    text += "*" + eol + run.data_path + eol;
    // The written date is the same for every run. Runs at kDec19 are still expected as "Dec 19
    // 2008", which shows that the report takes its time from the number before the colon.
    text += std::to_string(run.data_time) + ":Thu Dec 18 15:47:41 2008" + eol;
    // A second time line, the same in every block; nothing of it appears in the expected reports.
    text += "1700000000:Tue Nov 14 22:13:20 2023" + eol;
    for (const std::string& line : run.compounds) text += line + eol;
    if (run.compounds.empty()) text += "No Compounds Were Selected For Logging" + eol;
  }
};

// Gives each test its own folder and a fixed time zone, with helpers that write a log, build its
// report and shift the report's age.
class PerformanceReportTest : public ::testing::Test {
 protected:
  // Puts a real data file in RUN1.D, the one data path of these logs that exists on disk. The
  // "/data/..." paths are just text in the log.
  void SetUp() override { dir.write("RUN1.D/DATA.MS", testing_support::kAgilentDataBytes); }

  // Writes the log and its index and returns the log's path.
  std::string write(const Log& log) const {
    // The index is found by its name beside the log, so both are written with the same stem.
    dir.write("perform.idx", log.index);
    return dir.write("perform.txt", log.text);
  }

  // Runs the build on a buffer that already holds text. A call that left the buffer alone would
  // return "stale" here and fail a check for an empty path.
  std::string build(const std::string& log_path, int* result) const {
    char buffer[261] = "stale";
    *result = BuildPerformanceDataBase(log_path.c_str(), buffer);
    return buffer;
  }

  // The report's modification time set `seconds` away from the log's.
  void age_report(int seconds) const {
    namespace fs = std::filesystem;
    // The time is set relative to the log's own, not to the clock, so the outcome does not depend
    // on how fast the files were written. Both files must exist by now.
    fs::last_write_time(dir.file("perform.tDB"), fs::last_write_time(dir.file("perform.txt")) +
                                                     std::chrono::seconds(seconds));
  }

  // An outdated report that cannot be replaced while `read_only` is read-only stays as it was,
  // and no path is handed out.
  void expect_report_kept_read_only(const std::string& read_only) const {
    // `read_only` is either the report itself or its folder. The report is made ten seconds older
    // than the log, so a rebuild is due and has to fail on the permissions alone.
    Log log;
    log.add({"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
    const std::string log_path = write(log);
    dir.write("perform.tDB", "old report\r\n");
    age_report(-10);
    ASSERT_EQ(chmod(read_only.c_str(), 0555), 0);
    // Mode bits do not stop every user; root can write regardless. The file is asked for its
    // writable state, and for the folder a temporary file is tried. If writing still works, the
    // case cannot be shown and is skipped, with the permissions put back first.
    if (platform::file_status(read_only)->writable ||
        (read_only == dir.path() && platform::make_temp_file(dir.path(), "w"))) {
      chmod(read_only.c_str(), 0755);
      GTEST_SKIP() << read_only << " is still writable for this user";
    }
    // Starts at -1 so that the 0 expected below must come from the call.
    int result = -1;
    const std::string path = build(log_path, &result);
    // Put back before the checks, since the temporary folder cannot be emptied while it is
    // read-only.
    chmod(read_only.c_str(), 0755);
    EXPECT_EQ(path, "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.read("perform.tDB"), "old report\r\n");
  }

  // The report prints clock times, such as 15:47 for kDec18. Fixing the zone makes the expected
  // text hold on a machine in any zone.
  testing_support::ScopedEnvironment utc{"TZ", "UTC"};
  TempDir dir;
};

// Entries are grouped by compound name and ordered by data-file time within a group. The first
// case lists the newer run first in the log, so the order cannot come from the file.
TEST_F(PerformanceReportTest, ReportsEntriesByNameThenOldestFirst) {
  const std::string run1 = dir.file("RUN1.D/DATA.MS");
  struct Case {
    const char* what;
    std::vector<LoggedRun> runs;  // in file order
    std::string report;
  } cases[] = {
      {"names without regard to case, a name line before each group, oldest first",
       {{run1, kDec19, {"1 5.500 1005.5 321 4.2 1.25 88 decane", "2 Not Identified Undecane"}},
        {"/data/run2.cdf",
         kDec18,
         {"1 5.512 1006.0 300 4.0 1.30 90 Decane", "2 6.250 1100.1 250 4.4 1.20 85 Undecane"}}},
       "Decane\r\n"
       "   5.512 1006.0   300  4.0  1.30   90  15:47 Dec 18 2008@ RUN2.CDF\r\n"
       "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 19 2008@ RUN1.D\r\n"
       "Undecane\r\n"
       "   6.250 1100.1   250  4.4  1.20   85  15:47 Dec 18 2008@ RUN2.CDF\r\n"
       "  Not Identified                       15:47 Dec 19 2008@ RUN1.D\r\n"},
      {"equal names oldest first also when the runs came in that order",
       {{"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}},
        {"/data/b.cdf", kDec19, {"1 5.600 1006.5 322 4.3 1.26 89 Decane"}}},
       "Decane\r\n"
       "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 18 2008@ A.CDF\r\n"
       "   5.600 1006.5   322  4.3  1.26   89  15:47 Dec 19 2008@ B.CDF\r\n"},
      {"of two blocks of one data-file time only the newer counts",
       {{"/data/old.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}},
        {"/data/new.cdf", kDec18, {"1 5.600 1006.5 322 4.3 1.26 89 Decane"}}},
       "Decane\r\n"
       "   5.600 1006.5   322  4.3  1.26   89  15:47 Dec 18 2008@ NEW.CDF\r\n"},
      {"a block that logged nothing adds no entry",
       {{"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}},
        {"/data/none.cdf", kDec19, {}}},
       "Decane\r\n"
       "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 18 2008@ A.CDF\r\n"},
      {"a time beyond the calendar",
       {{"/data/a.cdf", 99999999999999999, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}}},
       "Decane\r\n"
       "   5.500 1005.5   321  4.2  1.25   88   very very old @ A.CDF\r\n"},
      {"equal names of one run keep their order; short and empty lines give nothing",
       {{"/data/a.cdf",
         kDec20,
         {"1 5.500 1005.5 321 4.2 1.25 88 Decane", "", "2 5.6 1006", "3 1 2 3 4 5 6 ",
          "4 5.700 1007.5 323 4.4 1.27 90 DECANE"}}},
       "Decane\r\n"
       "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 20 2008@ A.CDF\r\n"
       "   5.700 1007.5   323  4.4  1.27   90  15:47 Dec 20 2008@ A.CDF\r\n"},
  };
  for (const Case& c : cases) {
    // Logs with either line end must give the same bytes: the expected report has CR LF in both
    // rounds.
    for (const std::string eol : {"\r\n", "\n"}) {
      Log log;
      for (const LoggedRun& run : c.runs) log.add(run, eol);
      // A report left by the previous round might not be older than the new log and would then be
      // kept, so it is removed to force a build.
      std::filesystem::remove(dir.file("perform.tDB"));
      int result = 0;
      const std::string path = build(write(log), &result);
      EXPECT_EQ(path, dir.file("perform.tDB")) << c.what;
      // The returned number is the path's length without its NUL.
      EXPECT_EQ(result, static_cast<int>(path.size())) << c.what;
      EXPECT_EQ(dir.read("perform.tDB"), c.report) << c.what << (eol == "\n" ? " (LF)" : "");
    }
  }
}

// With 600 blocks indexed, the first 100 are left out: run100 to run599 remain.
TEST_F(PerformanceReportTest, ReportsOnlyTheLast500IndexedBlocks) {
  Log log;
  // Each run is a minute later than the one before. Equal times would merge the blocks into one,
  // and rising times make the report's order the same as the log's.
  for (int i = 0; i < 600; ++i)
    log.add({"/data/run" + std::to_string(i) + ".cdf",
             kDec18 + 60 * i,
             {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
  int result = 0;
  ASSERT_FALSE(build(write(log), &result).empty());
  const std::string report = dir.read("perform.tDB");
  std::vector<std::string> lines;
  // Splits at CR LF. Each step moves two characters past the line end, so `at` equals the report's
  // size after the last line and the loop stops.
  for (std::size_t at = 0; at < report.size(); at = report.find("\r\n", at) + 2)
    lines.push_back(report.substr(at, report.find("\r\n", at) - at));
  // One name line and 500 entries.
  ASSERT_EQ(lines.size(), 501u);
  EXPECT_EQ(lines[0], "Decane");
  // Only the part from "@" on is compared, as the times before it differ from line to line.
  EXPECT_EQ(lines[1].substr(lines[1].find('@')), "@ RUN100.CDF");
  EXPECT_EQ(lines[500].substr(lines[500].find('@')), "@ RUN599.CDF");
}

TEST_F(PerformanceReportTest, PassesOverOffsetsThatDoNotPointAtABlock) {
  Log log;
  log.add({"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
  // Keeps the index as it was with one block, just the offset 0, before the second block adds its
  // own.
  const std::string first_block_index = log.index;
  log.add({"/data/b.cdf", kDec19, {"1 5.600 1006.5 322 4.3 1.26 89 Decane"}});
  // Offsets into the second block's path line, past the end, and a line without a number.
  const std::size_t second = log.text.find("*\r\n/data/b.cdf");
  // The "*" and its CR LF take three characters, so `second + 3` lands on the start of the path
  // line. The second block stays in the log but has no valid offset, and so its entry must be
  // absent below.
  log.index = first_block_index + std::to_string(second + 3) + "\r\n" +
              std::to_string(log.text.size() + 10) + "\r\n" + "junk\r\n";
  int result = 0;
  ASSERT_FALSE(build(write(log), &result).empty());
  EXPECT_EQ(dir.read("perform.tDB"),
            "Decane\r\n"
            "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 18 2008@ A.CDF\r\n");
}

// A report with the log's own time counts as current; it has to be older to be replaced.
TEST_F(PerformanceReportTest, RebuildsOnlyAReportOlderThanTheLog) {
  Log log;
  log.add({"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
  const std::string log_path = write(log);
  struct Case {
    int report_age;  // seconds from the log's modification time
    bool rebuilt;
  } cases[] = {{10, false}, {0, false}, {-10, true}};
  for (const Case& c : cases) {
    // Written anew for each case because a rebuild replaces it.
    dir.write("perform.tDB", "old report\r\n");
    age_report(c.report_age);
    int result = 0;
    const std::string path = build(log_path, &result);
    // The path is handed out whether the report was kept or rebuilt.
    EXPECT_EQ(path, dir.file("perform.tDB")) << c.report_age;
    EXPECT_EQ(result, static_cast<int>(path.size())) << c.report_age;
    EXPECT_EQ(dir.read("perform.tDB") != "old report\r\n", c.rebuilt) << c.report_age;
  }
}

TEST_F(PerformanceReportTest, AnswersNoPathWithoutAReport) {
  struct Case {
    const char* what;
    // When false, the index is removed after the log is written, leaving the log alone.
    bool index;
    std::vector<LoggedRun> runs;
  } cases[] = {
      {"no index", false, {{"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}}}},
      {"no entries", true, {{"/data/a.cdf", kDec18, {}}}},
  };
  for (const Case& c : cases) {
    Log log;
    for (const LoggedRun& run : c.runs) log.add(run);
    const std::string log_path = write(log);
    if (!c.index) std::filesystem::remove(dir.file("perform.idx"));
    int result = -1;
    EXPECT_EQ(build(log_path, &result), "") << c.what;
    EXPECT_EQ(result, 0) << c.what;
    // A build that finds nothing to report must not leave an empty report behind.
    EXPECT_FALSE(platform::file_exists(dir.file("perform.tDB"))) << c.what;
  }
  // A log that does not exist and a null log path are answered alike: length 0 and an empty string
  // in place of the buffer's old text.
  int result = -1;
  EXPECT_EQ(build(dir.file("missing.txt"), &result), "");
  EXPECT_EQ(result, 0);
  char buffer[8] = "stale";
  EXPECT_EQ(BuildPerformanceDataBase(nullptr, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// Unlike a log without entries and without a report, which gives no path, an existing report is
// still handed out here, unchanged although it is outdated.
TEST_F(PerformanceReportTest, LogWithoutEntriesLeavesTheOldReport) {
  Log log;
  log.add({"/data/a.cdf", kDec18, {}});
  const std::string log_path = write(log);
  dir.write("perform.tDB", "old report\r\n");
  age_report(-10);
  int result = 0;
  EXPECT_EQ(build(log_path, &result), dir.file("perform.tDB"));
  EXPECT_EQ(dir.read("perform.tDB"), "old report\r\n");
}

// The report file itself is read-only, while its folder can be written.
TEST_F(PerformanceReportTest, OutdatedReadOnlyReportIsKeptAndGivesNoPath) {
  expect_report_kept_read_only(dir.file("perform.tDB"));
}

// The folder is read-only, so no new file can be made beside the old report.
TEST_F(PerformanceReportTest, OutdatedReportInAReadOnlyFolderIsKeptAndGivesNoPath) {
  expect_report_kept_read_only(dir.path());
}

TEST_F(PerformanceReportTest, NamesTheReportBesideTheLogByItsAbsolutePath) {
  Log log;
  log.add({"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
  dir.write("runs/perform.idx", log.index);
  dir.write("runs/perform.txt", log.text);
  // A log named like its own report, with its index.
  dir.write("own/perform.idx", log.index);
  // The report for this log would have the log's own path. No path may be given, and the final
  // check shows that the log was not overwritten.
  dir.write("own/perform.tDB", log.text);
  struct Case {
    std::string log_path;  // from the test's folder
    std::string report;    // empty: none
  } cases[] = {
      {"runs/perform.txt", dir.file("runs/perform.tDB")},
      {"runs\\perform.txt", dir.file("runs/perform.tDB")},
      {"./runs/../runs/perform.txt", dir.file("runs/perform.tDB")},
      {"own/perform.tDB", ""},
      {"runs/", ""},
  };
  // The relative paths below need the test's folder as current folder. That setting belongs to the
  // whole process, so it is put back after the loop.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(build(c.log_path, &result), c.report) << c.log_path;
    EXPECT_EQ(result, static_cast<int>(c.report.size())) << c.log_path;
  }
  std::filesystem::current_path(before);
  EXPECT_EQ(dir.read("own/perform.tDB"), log.text);
}

// The path needs its length plus one byte for the NUL. At a capacity of exactly its length nothing
// of it is handed out: the answer is 0 and an empty string, not a shortened path.
TEST_F(PerformanceReportTest, HandsOutNoPathThatDoesNotFitTheBuffer) {
  Log log;
  log.add({"/data/a.cdf", kDec18, {"1 5.500 1005.5 321 4.2 1.25 88 Decane"}});
  // CPerformance is used directly because BuildPerformanceDataBase takes no capacity.
  brenix::CPerformance performance(write(log).c_str());
  const std::string report = dir.file("perform.tDB");
  const int size = static_cast<int>(report.size());
  struct Case {
    int capacity;  // bytes, the NUL included
    std::string path;
  } cases[] = {{size + 1, report}, {size, ""}, {1, ""}};
  for (const Case& c : cases) {
    // Filled with x, so the empty string expected for a path that does not fit must have been
    // written by the call.
    std::vector<char> buffer(static_cast<std::size_t>(c.capacity) + 8, 'x');
    EXPECT_EQ(performance.GetReportPath(buffer.data(), c.capacity), static_cast<int>(c.path.size()))
        << c.capacity;
    EXPECT_EQ(std::string(buffer.data()), c.path) << c.capacity;
  }
}

}  // namespace
