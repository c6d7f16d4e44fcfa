// The final-results step: best hits, merging, ordering, listing, the LAST line and the fate of the
// hits file.
#include "main/engine/results/final_results.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/results/tests/res_text_builder.h"
#include "main/engine/search/library_store.h"
#include "platform/files.h"

namespace {

using res_text::Block;
using res_text::Hit;

class FinalResultsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::strcpy(p.res_path, dir.file("RUN1.RES").c_str());
    std::strcpy(p.fin_path, dir.file("RUN1.FIN").c_str());
    // The interval is in minutes and sets how close two peaks must be to merge: 0.3 intervals are
    // 0.003 min here, the limit that the neighbour tests work around.
    p.scan_interval = 0.01;
    p.max_mz = 400;
    p.low_mz = 35;
    context.noise.lowest_mz = 35;
    context.noise.highest_mz = 400;
    context.noise.abundance_factor = 1;
  }

  // The hits file is written anew on each call because a successful finish removes it. That is
  // what lets a test call this in a loop.
  int run(const std::vector<Block>& blocks) {
    dir.write("RUN1.RES", res_text::file_text(blocks));
    return finish_results(p, identified, context);
  }
  std::string fin() const { return dir.read("RUN1.FIN"); }
  bool res_exists() const { return platform::file_exists(p.res_path); }

  // The component lines listed in the .FIN, in order.
  std::vector<std::string> listed_components() const {
    // A component line is recognised by the line end before it, so the same characters inside a
    // line do not count. Stepping on by 2 passes only that line end and leaves the one closing the
    // current line, which may open the next match.
    std::vector<std::string> lines;
    std::string text = fin();
    for (std::size_t at = text.find("\r\n|SC"); at != std::string::npos;
         at = text.find("\r\n|SC", at + 2))
      lines.push_back(text.substr(at + 2, text.find("\r\n", at + 2) - at - 2));
    return lines;
  }

  // Type 3 with a target library of Toluene and a standards library of Decane (RI 1000) and
  // Dodecane (RI 1200).
  void use_internal_standards() {
    std::string target = dir.write("target.msl", "NAME:Toluene\nNum Peaks: 1\n(91 100)\n\n");
    std::string standards = dir.write("standards.isl",
                                      "NAME:Decane\nRI:1000\nNum Peaks: 1\n(57 100)\n\n"
                                      "NAME:Dodecane\nCASNO:112-40-3\nRI:1200\nNum Peaks: 1\n"
                                      "(57 100)\n\n");
    std::int32_t column = 0;
    // The load answers with the number of entries loaded so far: 1 after Toluene, then 1 + 2 = 3.
    // The target library has to go first, since the tests give the standards' hits slot 1.
    ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, target.c_str()), 1);
    ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, standards.c_str()), 3);
    // The path is copied into the context because the local string ends with this function, while
    // the parameters go on using the path in later runs.
    std::strcpy(context.intern_ri_path, standards.c_str());
    p.intern_ri_path = context.intern_ri_path;
    p.analysis_type = kAnalysisRiAndInternalStandards;
  }

  AnalysisParameters p;
  AnalysisContext context;
  IdentifiedComponents identified;
};

// The integrated value is the signal that decides between components of similar match factor. With
// the default of 1000 for all blocks, only the match factors and times matter.
Block block(int number, double rt, std::vector<Hit> hits, double integrated = 1000) {
  Block b;
  b.number = number;
  b.scan = number * 10;
  b.retention_time = rt;
  b.integrated = integrated;
  b.hits = std::move(hits);
  return b;
}

// An empty CAS number means unknown and ties a hit to no other. The entry is the index in the
// library, counted from 0, from which the listed spectrum is taken.
Hit hit(const char* name, double match, int entry = 0, const char* cas = "") {
  Hit h;
  h.name = name;
  h.match = match;
  h.entry = entry;
  h.cas = cas;
  return h;
}

TEST_F(FinalResultsTest, NoHitGivesZeroCompoundsWithQaBlockAndRemovesTheHitsFile) {
  // Slot 1 marks a hit from the standards library. It is the only hit here, so even a match factor
  // of 90 leaves no target compound, and the step still ends with 0 for success.
  Hit standard = hit("STD Decane", 90, 0);
  standard.slot = 1;
  ASSERT_EQ(run({block(1, 5.0, {standard})}), 0);
  std::string text = fin();
  EXPECT_EQ(text.substr(0, res_text::crlf(res_text::head_lines()).size()),
            res_text::crlf(res_text::head_lines()));
  EXPECT_NE(text.find("\r\n0 Identified Compounds\r\n\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nQA/QC:\r\n"), std::string::npos);
  EXPECT_FALSE(res_exists());
  EXPECT_EQ(identified.count, 0);
}

TEST_F(FinalResultsTest, SameCompoundTwiceKeepsOneByMatchFactorAndSignal) {
  // Up to a match factor of about 92 the better match wins, and signal decides only when the two
  // are nearly equal, as 80 and 80.3 are. Above it, signal weighs more: 97 with 0.5% more signal
  // loses to 95, while 95 with 10% more signal beats 97. A lead of 4.5 wins even with half the
  // signal.
  struct Case {
    const char* what;
    double first_match, first_signal, second_match, second_signal;
    int kept;  // component number
  } cases[] = {
      {"better match wins", 80, 1000, 85, 1000, 2},
      {"worse match loses", 85, 1000, 80, 2000, 1},
      {"equal match, more signal", 80, 1000, 80.3, 1200, 2},
      {"above 92 and 4 better", 95, 1000, 99.5, 500, 2},
      {"above 92 within 4, 3% more signal", 95, 1000, 97, 1030, 2},
      {"above 92, 1.5% more signal and 2 better", 95, 1000, 97, 1015, 2},
      {"above 92 within 4, 0.5% more signal", 95, 1000, 97, 1005, 1},
      {"above 92, much more signal but lower", 97, 1000, 95, 1100, 2},
  };
  for (const Case& c : cases) {
    run({block(1, 5.0, {hit("Toluene", c.first_match, 3)}, c.first_signal),
         block(2, 9.0, {hit("Toluene", c.second_match, 3)}, c.second_signal)});
    std::vector<std::string> listed = listed_components();
    ASSERT_EQ(listed.size(), 1u) << c.what;
    // The closing bar belongs to the search text, so that component 1 is not found in a number
    // such as 12.
    EXPECT_NE(listed[0].find(platform::format_c("|CN%d|", c.kept)), std::string::npos) << c.what;
    EXPECT_NE(fin().find("\r\n1 Identified Compounds\r\n"), std::string::npos) << c.what;
  }
}

TEST_F(FinalResultsTest, SameCasNumberIsTheSameCompound) {
  // The first two hits differ in name and entry, so only the CAS number can join them, and 90
  // beats 80. Benzene and Xylene both have an empty CAS number and must stay apart, which gives
  // three lines.
  run({block(1, 5.0, {hit("Toluene", 80, 3, "108-88-3")}),
       block(2, 9.0, {hit("Methylbenzene", 90, 4, "108-88-3")}),
       block(3, 12.0, {hit("Benzene", 70, 5, "")}), block(4, 14.0, {hit("Xylene", 75, 6, "")})});
  std::vector<std::string> listed = listed_components();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].find("|CN2|"), std::string::npos);
}

TEST_F(FinalResultsTest, MultipleIdentificationsKeepRepeatsButMergeNeighbours) {
  p.multiple_identifications = 1;
  // Component 1 stays although its match is lower than that of component 3, because 4 minutes lie
  // between them. Components 2 and 3 are 0.002 min apart, within the limit of 0.003, and 88 beats
  // 85.
  run({block(1, 5.0, {hit("Toluene", 80, 3)}), block(2, 9.0, {hit("Toluene", 85, 3)}),
       block(3, 9.002, {hit("Toluene", 88, 3)}), block(4, 9.010, {hit("Toluene", 70, 3)})});
  std::vector<std::string> listed = listed_components();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].find("|CN1|"), std::string::npos);
  EXPECT_NE(listed[1].find("|CN3|"), std::string::npos);  // 0.002 min apart: the better stays
  EXPECT_NE(listed[2].find("|CN4|"), std::string::npos);  // 0.008 min: beyond 0.3 intervals
  // The identified list is filled along with the .FIN and in the same order, so index 2 is
  // component 4 in each of its arrays.
  ASSERT_EQ(identified.count, 3);
  EXPECT_EQ(identified.component_numbers, (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_DOUBLE_EQ(identified.retention_times[2], 9.010);
}

TEST_F(FinalResultsTest, TicModelNeighbourCountsTwoLess) {
  p.multiple_identifications = 1;
  // The raw 81 would beat the 80 of component 1, so the result turns on the deduction alone. The
  // 0.002 min between them makes the two neighbours that have to merge.
  Block tic = block(2, 9.002, {hit("Toluene", 81, 3)});
  tic.model = "TIC";
  // As a new entry the TIC model stands at 79, and merged it counts 77 against 80.
  run({block(1, 9.0, {hit("Toluene", 80, 3)}), tic});
  std::vector<std::string> listed = listed_components();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed[0].find("|CN1|"), std::string::npos);
}

TEST_F(FinalResultsTest, AHitOfMatchFactorZeroIsNoHit) {
  // The TIC model is held at -1; a later hit of match factor 0 (as RI penalties can leave it)
  // must not replace it.
  Block tic = block(1, 5.0, {hit("Toluene", 1, 3)});
  tic.model = "TIC";
  // The second block has twice the signal and its 0 is above the held -1 (1 less 2), so it would
  // win any plain comparison. Only the rule that 0 is no hit keeps component 1.
  run({tic, block(2, 9.0, {hit("Toluene", 0, 3)}, 2000)});
  std::vector<std::string> listed = listed_components();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_NE(listed[0].find("|CN1|"), std::string::npos);
}

TEST_F(FinalResultsTest, ListsEveryDistinctHitBestFirstWithMarksAndSpectra) {
  std::string library = dir.write("target.msl",
                                  "NAME:Toluene\nNum Peaks: 2\n(91 100)(92 60)\n\n"
                                  "NAME:Xylene\nNum Peaks: 1\n(106 50)\n\n");
  std::int32_t column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &column, 0, 0, 0, library.c_str()), 2);
  Hit best = hit("Toluene", 85, 0, "108-88-3");
  // This CAS number lacks a dash but counts as the same as 108-88-3, so the isomer is dropped as a
  // repeat of the better Toluene. It shares entry 1 with Xylene, which must not make those two the
  // same.
  Hit again = hit("Toluene isomer", 65, 1, "10888-3");
  Hit other = hit("Xylene", 75, 1, "1330-20-7");
  Hit standard = hit("STD Decane", 99, 0, "124-18-5");
  standard.slot = 1;
  // The hits are given out of order, so the listing has to sort them: 85, then 75. The standard is
  // left out despite its 99, and the component line therefore counts two hits.
  Block b = block(1, 5.0, {again, best, standard, other});
  ASSERT_EQ(run({b}), 0);
  std::string expected = res_text::crlf({
      "************************",
      res_text::component_line(b) + "|Nh2",
      res_text::name_line(best),
      res_text::score_line(best),
      "",
      "LIBRARY SPECTRUM",
      "NAME: Library Entry #0",
      "NUM PEAKS: 2",
      "( 91 1000) ( 92 600) ",
      "",
      "|CA1330-20-7|FOC7H8|NA? Xylene",
      res_text::score_line(other),
      "",
      "LIBRARY SPECTRUM",
      "NAME: Library Entry #1",
      "NUM PEAKS: 1",
      "(106 1000) ",
      "",
  });
  // The component's own spectra follow once, after the last hit. Library peaks are scaled so that
  // the largest is 1000: 100 and 60 become 1000 and 600, and a lone 50 becomes 1000.
  for (const std::string& line : res_text::spectra_lines(b)) expected += line + "\r\n";
  std::string text = fin();
  std::size_t start = text.find("1 Identified Compounds\r\n\r\n");
  ASSERT_NE(start, std::string::npos);
  start += std::strlen("1 Identified Compounds\r\n\r\n");
  EXPECT_EQ(text.substr(start, expected.size()), expected);
}

TEST_F(FinalResultsTest, QualityMarksFollowTheMatchFactor) {
  struct Case {
    double match;
    const char* name_text;
  } cases[] = {
      {59, "|NA??? Toluene"}, {65, "|NA?? Toluene"}, {79, "|NA? Toluene"}, {80, "|NAToluene"}};
  for (const Case& c : cases) {
    run({block(1, 5.0, {hit("Toluene", c.match, 0)})});
    // The bar in front and the line end behind fix the number of question marks, so a name with
    // three marks cannot pass for one with two. A match factor of 80 is already free of marks,
    // while 79 has one.
    EXPECT_NE(fin().find(std::string(c.name_text) + "\r\n"), std::string::npos) << c.match;
  }
}

TEST_F(FinalResultsTest, ShowStandardsListsThemAfterTheTargets) {
  use_internal_standards();
  Hit decane = hit("STD Decane", 95, 0);
  decane.slot = 1;
  decane.library_ri = 1000;
  // The switch affects only the component listing. The INTSTD and QA/QC blocks must read the same
  // in both rounds. The standard elutes first, at 4 min, yet is listed after the target at 8 min.
  for (int show : {0, 1}) {
    p.show_standards = show;
    ASSERT_EQ(run({block(1, 4.0, {decane}), block(2, 8.0, {hit("Toluene", 90, 0)})}), 0);
    std::vector<std::string> listed = listed_components();
    ASSERT_EQ(listed.size(), show ? 2u : 1u);
    EXPECT_NE(listed[0].find("|CN2|"), std::string::npos);
    if (show) {
      EXPECT_NE(listed[1].find("|CN1|"), std::string::npos);
    }
    std::string text = fin();
    EXPECT_NE(text.find("\r\nINTSTD:\r\n|RI1000|NADecane\r\n|RI1200|NADodecane\r\n\r\nQA/QC:"),
              std::string::npos);
    EXPECT_NE(text.find("Identified 1 of 2 R.I./Internal Standards\r\n"
                        "1) STD Decane Defined RI = 1000.0, RT(observed) = 4.000 min., MF = 95\r\n"
                        "Missed 1 of 2 R.I./Internal Standards:\r\n"
                        "1) STD Dodecane ID=112-40-3\r\n RI = 1200.00\r\n\r\n"),
              std::string::npos);
  }
}

TEST_F(FinalResultsTest, MissedStandardsAreListedHoweverManyCompoundsWereFound) {
  use_internal_standards();
  Hit decane = hit("STD Decane", 95, 0);
  decane.slot = 1;
  decane.library_ri = 1000;
  std::vector<Block> blocks = {block(1, 1.0, {decane})};
  // These are 250 targets, numbered 2 to 251. They share entry 0 and have no CAS number, so their
  // different names alone keep them from being merged.
  for (int n = 2; n <= 251; ++n)
    blocks.push_back(block(n, n * 0.1, {hit(platform::format_c("Compound %d", n).c_str(), 90, 0)}));
  ASSERT_EQ(run(blocks), 0);
  std::string text = fin();
  EXPECT_NE(text.find("\r\n250 Identified Compounds\r\n"), std::string::npos);
  EXPECT_NE(text.find("Identified 1 of 2 R.I./Internal Standards\r\n"), std::string::npos);
  EXPECT_NE(text.find("Missed 1 of 2 R.I./Internal Standards:\r\n1) STD Dodecane"),
            std::string::npos);
}

TEST_F(FinalResultsTest, LastLineKeepsTheLengthOfTheFourthLine) {
  ASSERT_EQ(run({block(1, 5.0, {hit("Toluene", 90, 0)})}), 0);
  std::string before = fin();
  // The total time is the first retention time plus the scans times the interval: 2.5 + 1000 *
  // 0.01 = 12.5 min.
  p.scan_count = 1000;
  p.first_retention_time = 2.5;
  ASSERT_EQ(write_last_line(p, 12, 3), 0);
  std::string after = fin();
  ASSERT_EQ(after.size(), before.size());
  std::size_t start = 0;
  // Passing three line ends leads to the start of the fourth line, the one that is overwritten in
  // place.
  for (int n = 0; n < 3; ++n) start = after.find("\r\n", start) + 2;
  std::string last = "LAST: |EL12|NC3  \tTotTM=12.5";
  EXPECT_EQ(after.substr(start, last.size()), last);
  // The fourth line is 83 characters wide. The new text takes 28 of them, so 55 blanks fill the
  // rest and everything after the line end keeps its offset.
  EXPECT_EQ(after.substr(start + last.size(), 83 - last.size() + 2),
            std::string(83 - last.size(), ' ') + "\r\n");
  EXPECT_EQ(after.substr(0, start), before.substr(0, start));
  EXPECT_EQ(after.substr(start + 85), before.substr(start + 85));

  std::strcpy(p.fin_path, dir.file("none.FIN").c_str());
  EXPECT_EQ(write_last_line(p, 1, 0), kErrorResultsNotReopened);
}

TEST_F(FinalResultsTest, FailuresKeepTheHitsFile) {
  // No .RES at all.
  EXPECT_EQ(finish_results(p, identified, context), kErrorResultsNotReopened);
  // The .FIN cannot be created.
  char fin_path[kFinPathLength];
  std::strcpy(fin_path, p.fin_path);
  // The folder in this path does not exist, so creating the .FIN fails. The good path is kept
  // aside for the cases below.
  std::strcpy(p.fin_path, dir.file("missing/RUN1.FIN").c_str());
  EXPECT_EQ(run({block(1, 5.0, {hit("Toluene", 90, 0)})}), kErrorFinalResultsFile);
  EXPECT_TRUE(res_exists());
  // A calibration run without calibration compounds.
  std::strcpy(p.fin_path, fin_path);
  p.analysis_type = kAnalysisRiCalibration;
  // The error comes after the .FIN has been written: it holds the head and a count of zero, but no
  // QA/QC block. The next case relies on that text as the earlier result.
  EXPECT_EQ(run({}), kErrorNoCalibrationCompounds);
  EXPECT_TRUE(res_exists());
  std::string expected = res_text::crlf(res_text::head_lines()) + "0 Identified Compounds\r\n\r\n";
  EXPECT_EQ(fin(), expected);
  // A calibration file that cannot be written stops the body after the .FIN was created.
  std::string calibration = dir.file("missing/RUN1.CAL");
  // The parameters hold only a pointer, so the string must live until the run below has ended.
  p.calibration_path = calibration.c_str();
  Hit octane = hit("Octane", 90, 0);
  octane.calib = 1;
  octane.library_ri = 800;
  EXPECT_EQ(run({block(1, 5.0, {octane})}), kErrorCalibrationFileMissing);
  EXPECT_TRUE(res_exists());
  EXPECT_EQ(fin(), expected) << "the previous final results stay";
}

}  // namespace
