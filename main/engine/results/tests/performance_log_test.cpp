// The performance log and its index.
#include "main/engine/results/performance_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/services/performance_report.h"
#include "platform/files.h"
#include "platform/testing/built_program.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

// The component and score lines are tagged text from which the log takes its columns. LO1 selects
// a hit for logging and LO0 leaves it out. The match factor 88.7 is logged as 88, cut off and not
// rounded.
BestHit logged(double ri, double rt, const std::string& name_line, int log = 1) {
  BestHit hit;
  hit.library_ri = ri;
  hit.retention_time = rt;
  hit.signal_to_noise = 321.4;
  hit.component_line = "|SC1|RT5.0000|SN321|WD4.2 scans|TA1.25|RI1005.5";
  hit.score_line = log ? "|CO|LI0|FN88.7|LO1" : "|CO|LI0|FN88|LO0";
  hit.name_line = name_line;
  return hit;
}

TEST(PerformanceLogTest, AppendsEntriesInRiOrderWithTheirOffsets) {
  testing_support::TempDir dir;
  std::string data = dir.write("run1.cdf", "data");
  AnalysisParameters p;
  p.program_folder = dir.path().c_str();
  p.data_path = data.c_str();
  BestHit missed_no_cas;
  missed_no_cas.library_ri = 900;
  missed_no_cas.name_line = "STD Nonane C9H20";
  missed_no_cas.score_line = "|LO1";
  BestHit missed_with_cas = missed_no_cas;
  missed_with_cas.library_ri = 1200;
  missed_with_cas.name_line = "STD Dodecane ID=112-40-3";
  // The hits are given out of RI order: 1100, 1200, 1000, 800, 900. The one at 800 is not
  // selected, so the entry must list 900, 1000, 1100 and 1200 as numbers 1 to 4. The missed
  // standards have no component line and are logged as not identified.
  std::vector<BestHit> hits = {logged(1100, 6.25, "|CA|FO|NAUndecane"), missed_with_cas,
                               logged(1000, 5.5, "|CA|FO|NADecane"),
                               logged(800, 4, "|CA|FO|NAOctane", 0), missed_no_cas};
  ASSERT_EQ(append_performance_log(hits, p), 1);
  // A list without any selected hit still makes an entry and counts as success. It also supplies
  // the second offset for the index.
  ASSERT_EQ(append_performance_log({hits[3]}, p), 1);

  std::string text = dir.read("perform.txt");
  std::string index = dir.read("perform.idx");
  // Each index line holds the byte offset at which an entry starts in the log. The first is 0, and
  // the second must lead exactly to the asterisk that opens the next entry.
  std::size_t second = std::strtoul(index.substr(index.find("\r\n") + 2).c_str(), nullptr, 10);
  EXPECT_EQ(index.substr(0, 3), "0\r\n");
  ASSERT_LT(second, text.size());
  EXPECT_EQ(text.substr(second, 3), "*\r\n");

  std::string first = text.substr(0, second);
  std::vector<std::string> lines;
  // Every line of an entry ends in CR LF, so the step past the last one lands on the end of the
  // text and stops the loop.
  for (std::size_t at = 0; at < first.size(); at = first.find("\r\n", at) + 2)
    lines.push_back(first.substr(at, first.find("\r\n", at) - at));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "*");
  EXPECT_EQ(lines[1], data);
  // The text after the first colon is a date and time in the 24 characters of ctime without its
  // line feed. The later colons belong to the time of day.
  std::string data_time = lines[2].substr(lines[2].find(':') + 1);
  EXPECT_EQ(data_time.size(), 24u) << lines[2];
  // A missed standard is named from the part of its name line before the ID. Nonane has no ID in
  // its line and is logged as No Name.
  EXPECT_EQ(lines[4], "1 Not Identified No Name");
  EXPECT_EQ(lines[5], "2 5.500 1005.5 321 4.2 1.25 88 Decane");
  EXPECT_EQ(lines[6], "3 6.250 1005.5 321 4.2 1.25 88 Undecane");
  EXPECT_EQ(lines[7], "4 Not Identified STD Dodecane");
  EXPECT_NE(text.find("No Compounds Were Selected For Logging\r\n", second), std::string::npos);
}

TEST(PerformanceLogTest, TimeTextHasTheFixedForm) {
  std::string text = performance_time_text(0);
  // The time value stands in front of the colon, so 0 gives a prefix of two characters.
  EXPECT_EQ(text.substr(0, 2), "0:");
  EXPECT_EQ(text.size(), 2u + 24u);
  EXPECT_EQ(text.substr(text.size() - 4, 2), "19");  // 1969 or 1970, by time zone
}

TEST(PerformanceLogTest, FailsWhenTheLogCannotBeOpened) {
  testing_support::TempDir dir;
  // Neither the missing program folder nor a per-user folder under a file can take the log.
  const std::string blocked = dir.write("a-file", "");
  // The state folder is set to a plain file, below which no folder can be created, so the fallback
  // fails as well as the program folder.
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", blocked.c_str());
  AnalysisParameters p;
  std::string folder = dir.file("missing");
  p.program_folder = folder.c_str();
  // The empty hit list is not what fails here, since an entry without selected hits is still
  // written. The 0 means that no log could be opened.
  EXPECT_EQ(append_performance_log({}, p), 0);
  EXPECT_EQ(performance_log_path(p.program_folder), "");
}

// A log on a full disk: the entry cannot be written, so no index line may point at it.
TEST(PerformanceLogTest, AddsNoIndexLineForAnEntryThatWasNotWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testing_support::TempDir dir;
  // Opening /dev/full succeeds and writing to it fails for lack of space, perhaps only when
  // buffered data is flushed. The link lets the log open normally and fail later.
  std::filesystem::create_symlink("/dev/full", dir.file("perform.txt"));
  dir.write("perform.idx", "0\r\n");
  AnalysisParameters p;
  p.program_folder = dir.path().c_str();
  EXPECT_EQ(append_performance_log({logged(1000, 5.5, "|CA|FO|NADecane")}, p), 0);
  EXPECT_EQ(dir.read("perform.idx"), "0\r\n");
}

// Two runs logged by a copy of the program folder, writable or installed read-only, and the
// report the job library builds from that log.
TEST(PerformanceLogTest, TwoRunsLandInTheWorkFolderAndAreReported) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  // The report prints times of day, so the time zone is fixed to make the expected text hold on
  // any machine.
  testing_support::ScopedEnvironment utc("TZ", "UTC");
  // The report is grouped by compound, with one line for each run that logged it. Dodecane is only
  // in the first run's hits and so has a single line.
  const std::string report =
      "Decane\r\n"
      "   5.500 1005.5   321  4.2  1.25   88  15:47 Dec 18 2008@ RUN1.CDF\r\n"
      "   5.600 1005.5   321  4.2  1.25   88  15:47 Dec 19 2008@ RUN2.CDF\r\n"
      "STD Dodecane\r\n"
      "  Not Identified                       15:47 Dec 18 2008@ RUN1.CDF\r\n";
  BestHit missed;
  missed.library_ri = 1200;
  missed.name_line = "STD Dodecane ID=112-40-3";
  missed.score_line = "|LO1";
  const std::vector<BestHit> runs[] = {{logged(1000, 5.5, "|CA|FO|NADecane"), missed},
                                       {logged(1000, 5.6, "|CA|FO|NADecane")}};
  for (bool read_only : {false, true}) {
    testing_support::TempDir dir;
    const std::string program = dir.file("bin");
    // The test works on a copy, since it removes logs and changes permissions.
    std::filesystem::copy(*bin, program, std::filesystem::copy_options::recursive);
    // A log of the built program's own runs is not this test's.
    for (const char* name : {"perform.txt", "perform.idx", "perform.tDB"})
      std::filesystem::remove(program + "/" + name);
    testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", dir.file("state").c_str());
    if (read_only) {
      std::filesystem::permissions(program, std::filesystem::perms(0555));
      // A user such as root can write despite the mode 0555, and the read-only case then cannot be
      // tested. The permissions are put back first so that the temporary folder can be deleted.
      if (platform::file_status(program)->writable) {
        std::filesystem::permissions(program, std::filesystem::perms(0755));
        GTEST_SKIP() << "a read-only folder is still writable for this user";
      }
    }
    // With a read-only program folder, the log and the report go to the kelvo folder below the
    // state home.
    const std::string work = read_only ? dir.file("state/kelvo") : program;
    const std::string data[] = {dir.write("run1.cdf", "data"), dir.write("run2.cdf", "data")};
    const std::time_t times[] = {1229615261, 1229701661};  // 2008-12-18 and -19, 15:47:41 UTC
    AnalysisParameters p;
    p.program_folder = program.c_str();
    for (int i = 0; i < 2; ++i) {
      // The log takes the time of the data file, not of the run, so the file's modification time
      // is set to a known value.
      std::filesystem::last_write_time(
          data[i],
          std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(times[i])));
      p.data_path = data[i].c_str();
      EXPECT_EQ(append_performance_log(runs[i], p), 1) << read_only;
    }
    EXPECT_TRUE(platform::file_exists(work + "/perform.txt")) << read_only;
    EXPECT_TRUE(platform::file_exists(work + "/perform.idx")) << read_only;
    EXPECT_EQ(performance_log_path(p.program_folder), work + "/perform.txt");
    // The old content shows whether the call really fills in the path of the report. The return
    // value must be the length of that path.
    char path[261] = "stale";
    const int length =
        BuildPerformanceDataBase(performance_log_path(p.program_folder).c_str(), path);
    // Write access comes back only after the report is built, so both logging and reporting ran
    // against the read-only folder. The temporary folder needs it for its removal.
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    EXPECT_EQ(std::string(path), work + "/perform.tDB") << read_only;
    EXPECT_EQ(length, static_cast<int>(std::strlen(path)));
    std::string written;
    EXPECT_TRUE(platform::read_whole_file(work + "/perform.tDB", written));
    EXPECT_EQ(written, report) << read_only;
    if (read_only) {
      EXPECT_FALSE(platform::file_exists(program + "/perform.txt"));
    }
  }
}

TEST(PerformanceLogTest, RisLessThanATenthApartCompareEqual) {
  BestHit a, b;
  // A difference of 0.05 counts as equal, while 1000.05 against 999.8 differs by 0.25 and must
  // give opposite signs when the arguments are swapped.
  a.library_ri = 1000.05;
  b.library_ri = 1000.0;
  EXPECT_EQ(compare_by_library_ri(a, b), 0);
  b.library_ri = 999.8;
  EXPECT_GT(compare_by_library_ri(a, b), 0);
  EXPECT_LT(compare_by_library_ri(b, a), 0);
  // A library RI read from a bad library record may lie far beyond the int range.
  a.library_ri = 1e12;
  EXPECT_GT(compare_by_library_ri(a, b), 0);
  EXPECT_LT(compare_by_library_ri(b, a), 0);
}

}  // namespace
