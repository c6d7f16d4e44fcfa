// The performance log and its index.
#include "main/engine/performance_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace {

// The RI tag in the component line is 1005.5 for every hit, unlike library_ri, so the expected
// lines show that library_ri only sets the order and the tag is what gets printed.
BestHit logged(double ri, double rt, const std::string& name_line, int log = 1) {
  BestHit hit;
  hit.library_ri = ri;
  hit.retention_time = rt;
  hit.signal_to_noise = 321.4;
  hit.component_line = "|SC1|RT5.0000|SN321|WD4.2 scans|TA1.25|RI1005.5";
  // LO0 keeps a hit out of the log. FN88.7 must be printed as 88, which tells cutting from
  // rounding.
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
  // A hit without a component line is logged as not identified. Its name is printed only when the
  // name line holds "ID=", up to that tag; otherwise it reads "No Name".
  BestHit missed_no_cas;
  missed_no_cas.library_ri = 900;
  missed_no_cas.name_line = "STD Nonane C9H20";
  missed_no_cas.score_line = "|LO1";
  BestHit missed_with_cas = missed_no_cas;
  missed_with_cas.library_ri = 1200;
  missed_with_cas.name_line = "STD Dodecane ID=112-40-3";
  // Given as 1100, 1200, 1000, 800, 900. The 800 has LO0, so the entry must list 900, 1000, 1100,
  // 1200, numbered 1 to 4 after the sorting.
  std::vector<BestHit> hits = {logged(1100, 6.25, "|CA|FO|NAUndecane"), missed_with_cas,
                               logged(1000, 5.5, "|CA|FO|NADecane"),
                               logged(800, 4, "|CA|FO|NAOctane", 0), missed_no_cas};
  ASSERT_EQ(append_performance_log(hits, p), 1);
  // The only hit here is the one with LO0: the call still succeeds and appends an entry, which
  // says that nothing was selected.
  ASSERT_EQ(append_performance_log({hits[3]}, p), 1);

  std::string text = dir.read("perform.txt");
  std::string index = dir.read("perform.idx");
  // The index has one decimal offset per line; the second is where the second entry starts in the
  // text.
  std::size_t second = std::strtoul(index.substr(index.find("\r\n") + 2).c_str(), nullptr, 10);
  EXPECT_EQ(index.substr(0, 3), "0\r\n");
  ASSERT_LT(second, text.size());
  EXPECT_EQ(text.substr(second, 3), "*\r\n");

  std::string first = text.substr(0, second);
  std::vector<std::string> lines;
  // Each line, the last one too, ends in CR LF, so `at` lands exactly on the size and the loop
  // ends.
  for (std::size_t at = 0; at < first.size(); at = first.find("\r\n", at) + 2)
    lines.push_back(first.substr(at, first.find("\r\n", at) - at));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "*");
  EXPECT_EQ(lines[1], data);
  // The time text has a number before its first colon; the 24 characters after it are a ctime text
  // without its line end.
  std::string data_time = lines[2].substr(lines[2].find(':') + 1);
  EXPECT_EQ(data_time.size(), 24u) << lines[2];
  EXPECT_EQ(lines[4], "1 Not Identified No Name");
  // The time comes from retention_time (5.5), not from the RT tag (5.0000); the width loses its "
  // scans".
  EXPECT_EQ(lines[5], "2 5.500 1005.5 321 4.2 1.25 88 Decane");
  EXPECT_EQ(lines[6], "3 6.250 1005.5 321 4.2 1.25 88 Undecane");
  EXPECT_EQ(lines[7], "4 Not Identified STD Dodecane");
  EXPECT_NE(text.find("No Compounds Were Selected For Logging\r\n", second), std::string::npos);
}

TEST(PerformanceLogTest, TimeTextHasTheFixedForm) {
  std::string text = performance_time_text(0);
  EXPECT_EQ(text.substr(0, 2), "0:");
  EXPECT_EQ(text.size(), 2u + 24u);
  EXPECT_EQ(text.substr(text.size() - 4, 2), "19");  // 1969 or 1970, by time zone
}

TEST(PerformanceLogTest, FailsWhenTheLogCannotBeOpened) {
  testing_support::TempDir dir;
  AnalysisParameters p;
  // The folder is never created, so the log cannot be opened in it, and the result is 0 even
  // without hits.
  std::string folder = dir.file("missing");
  p.program_folder = folder.c_str();
  EXPECT_EQ(append_performance_log({}, p), 0);
}

// 1000.05 and 1000.0 differ by 0.05 and compare equal; 1000.05 and 999.8 differ by 0.25 and are
// ordered.
TEST(PerformanceLogTest, RisLessThanATenthApartCompareEqual) {
  BestHit a, b;
  a.library_ri = 1000.05;
  b.library_ri = 1000.0;
  EXPECT_EQ(compare_by_library_ri(a, b), 0);
  b.library_ri = 999.8;
  EXPECT_GT(compare_by_library_ri(a, b), 0);
  EXPECT_LT(compare_by_library_ri(b, a), 0);
  // A library RI read from a bad library record may lie far beyond the int range.
  a.library_ri = 1e12;
  // The difference is about 1e12, so its sign must survive without a plain conversion to int, in
  // both argument orders.
  EXPECT_GT(compare_by_library_ri(a, b), 0);
  EXPECT_LT(compare_by_library_ri(b, a), 0);
}

}  // namespace
