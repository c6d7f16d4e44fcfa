// Amounts from the reference standard and the standards summary.
#include "main/engine/results/standards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/engine/results/tests/res_text_builder.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Covers the way from a reference standard to amounts in the hits file, and the two texts about
// standards in the final results. compute_amounts rewrites RUN1.RES in place, so its test derives
// the expected file from the original text and compares the whole. The summary test passes hits
// made by hand, found ones before missed ones, along with their counts. The last test turns a
// standards library into one line per named record.
TEST(ComputeAmountsTest, AddsAmountsToHitsWithAResponseFactor) {
  TempDir dir;
  AnalysisParameters p;
  std::strcpy(p.res_path, dir.file("RUN1.RES").c_str());
  res_text::Block first, second;
  first.amount = 400;
  second.amount = 800;
  res_text::Hit with_rf, without_rf;
  with_rf.extra = "|RF0.250000";
  without_rf.extra = "|RF0.000000";
  first.hits = {with_rf};
  second.hits = {without_rf, with_rf};
  std::string original = res_text::file_text({first, second});
  dir.write("RUN1.RES", original);

  BestHit reference;
  // The reference supplies amount 200, concentration 2 and response factor 0.5. A hit with factor
  // 0.25 thus gets 4 x 400 / 200 = 8 in the first block and 4 x 800 / 200 = 16 in the second.
  reference.component_line = "|SC1|RT5.0000|XN200";
  reference.score_line = "|CO|LI0|FN90|CT2.000000|RF0.500000";
  ASSERT_TRUE(compute_amounts(p, {reference}));
  // amount = 2 x 0.5 / 0.25 x XN / 200
  std::string score = res_text::score_line(with_rf);
  std::string expected = original;
  std::size_t at = expected.find(score);
  // The amount goes at the end of the score line, before its line end, right-aligned in five
  // places.
  expected.replace(at, score.size(), score + "|AC    8");
  // The same score line occurs in both blocks. The search starts at the hit without a response
  // factor, which just the second block has, and so reaches the second occurrence; that hit itself
  // gets no |AC field.
  at = expected.find(score + "\r\n", expected.find(res_text::score_line(without_rf)));
  expected.replace(at, score.size(), score + "|AC   16");
  EXPECT_EQ(dir.read("RUN1.RES"), expected);

  struct Case {
    const char* what;
    const char* component;
    const char* score;
  } unusable[] = {
      {"no concentration", "|SC1|XN200", "|CO|FN90|RF0.5"},
      {"zero response factor", "|SC1|XN200", "|CO|FN90|CT2.0|RF0.0"},
      {"zero signal", "|SC1|XN0", "|CO|FN90|CT2.0|RF0.5"},
  };
  // Each reference would make the amount zero or undefined. The call must return false and leave
  // the file as the successful call above wrote it.
  for (const Case& c : unusable) {
    BestHit hit;
    hit.component_line = c.component;
    hit.score_line = c.score;
    EXPECT_FALSE(compute_amounts(p, {hit})) << c.what;
  }
  EXPECT_EQ(dir.read("RUN1.RES"), expected);
}

// The summary takes "MF = 88" from the |FN field of the score line and the expected time from
// library_rt, which is 4.25 for every hit made here.
BestHit found(double rt, double ri, const char* name, int slot) {
  BestHit hit;
  hit.slot = slot;
  hit.retention_time = rt;
  hit.library_ri = ri;
  hit.library_rt = 4.25;
  hit.component_line = "|SC1|RT" + std::to_string(rt);
  hit.score_line = "|CO|LI0|FN88|LT1";
  hit.name_line = std::string("|CA|FO|NA") + name;
  return hit;
}

TEST(StandardsSummaryTest, NamesFoundAndMissedStandardsByType) {
  BestHit missed;
  // For a missed standard the two lines hold finished text instead of "|" fields, and the summary
  // prints them as they are.
  missed.name_line = "Decane ID=124-18-5";
  missed.component_line = "RI = 1000.00, RT(expected) = 6.00 min.";
  BestHit no_time = found(0, 0, "NoTime", 0);
  // Without an |RT field the hit is not listed but still uses up its number, so Undecane comes out
  // as 3) after Nonane as 1).
  no_time.component_line = "|SC2";
  std::vector<BestHit> hits = {found(4.3, 900, "Nonane", 0), no_time,
                               found(8.5, 1100, "Undecane", 0), missed};
  TempDir dir;
  {
    ResultText out(dir.file("type4.txt").c_str(), "w");
    write_standards_summary(out, 4, hits, 3, 1, 4);
  }
  EXPECT_EQ(
      dir.read("type4.txt"),
      "Identified 3 of 4  Standards\r\n"
      "1) Nonane Defined RI = 900.0, RT(observed) = 4.300 min., RT(expected) = 4.25, MF = 88\r\n"
      "3) Undecane Defined RI = 1100.0, RT(observed) = 8.500 min., RT(expected) = 4.25, MF = "
      "88\r\n"
      "Missed 1 of 4  Standards:\r\n"
      "1) Decane ID=124-18-5\r\n RI = 1000.00, RT(expected) = 6.00 min.\r\n\r\n");
  // Type 2 lists the hit whose slot is 1 and numbers it from 1; hits passed over for their slot
  // use up no number. The heading takes its counts from the arguments, not from the lines listed.
  hits[2].slot = 1;
  {
    ResultText out(dir.file("type2.txt").c_str(), "w");
    write_standards_summary(out, 2, hits, 3, 0, 3);
  }
  EXPECT_EQ(dir.read("type2.txt"),
            "Identified 3 of 3 Internal Standards\r\n"
            "1) Undecane Defined RI = 1100.0, RT(observed) = 8.500 min., RT(expected) = 4.25, MF = "
            "88\r\n");
}

// Keys are accepted in either case and with or without a space after the colon, and the peak lines
// are passed over. The last record is written although no empty line closes it.
TEST(InternalStandardsSectionTest, OneLinePerNamedRecord) {
  TempDir dir;
  std::string path = dir.write("standards.isl",
                               "RI: 5\r\nname:  Decane\r\nRT: 6.1\r\nRF: 0.5\r\nRC: 2.0\r\n"
                               "Num Peaks: 1\r\n(57 100)\r\n\r\nNAME: Dodecane\r\nRI:1200\r\n");
  {
    ResultText out(dir.file("out.txt").c_str(), "w");
    write_internal_standards_section(out, path.c_str());
    // A library that does not exist still yields the heading, with no records under it.
    write_internal_standards_section(out, dir.file("none.isl").c_str());
  }
  EXPECT_EQ(dir.read("out.txt"),
            "\r\nINTSTD:\r\n|NADecane  RT=6.1  RF=0.5  Conc=2.0\r\n|RI1200|NADodecane\r\n"
            "\r\nINTSTD:\r\n");
}

}  // namespace
