// Classifying the components of small component files: reading, each class kind and the texts
// written after "|CL", similarity groups, the comparison with a second file and the display's
// entries.
#include "main/engine/classification/classification.h"
#include "main/engine/classification/class_spectra.h"
#include "main/engine/classification/result_comparison.h"
#include "main/engine/classification/similarity_classes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/engine/classification/classifier_table.h"
#include "main/engine/classification/reference_spectra.h"
#include "main/engine/classification/rule_classes.h"
#include "main/engine/classification/rule_record.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/view_data_header.h"
#include "platform/testing/file_size_limit.h"

namespace {

// Builds small component files from Component values, runs the classification on them in a
// temporary folder and checks the text written back. One helper makes the file text, another cuts
// the class texts out of it, and a third sends components through the real reader so that the
// similarity and comparison functions can be tested directly. The fixture supplies empty rule
// libraries and a table with a minimum S/N of 50, on which the expected Trace and Significant
// marks depend.
struct Component {
  double rt;  // negative: no |RT
  double sn;
  std::string peaks;  // "(m/z,abundance code)" items
  std::string tail;   // text after the NAME line's fields (such as an old "|CL")
};

// Writes a reference spectrum in the item syntax of a component file, so that a test can feed it
// through the reader.
std::string peak_text(const std::vector<ScaledPeak>& peaks) {
  std::string text;
  for (const ScaledPeak& p : peaks)
    text += "(" + std::to_string(p.mz) + "," + std::to_string(p.abundance) + " )";
  return text;
}

// Counts opening brackets, so the NUM PEAKS line agrees with the items even when they run over
// several lines.
int peak_items(const std::string& peaks) {
  int n = 0;
  for (char c : peaks) n += c == '(';
  return n;
}

// Numbers the components from 1 and leaves out |RT for a negative time. The |MN0.1 field comes
// last on purpose: name_lines cuts there, and the tail follows directly after it.
std::string elu_text(const std::vector<Component>& components) {
  std::string text = "HEADER line\r\n";
  int number = 1;
  for (const Component& c : components) {
    char fields[160];
    if (c.rt >= 0)
      std::snprintf(fields, sizeof fields, "NAME: |SC%d|CN%d|AM1000|SN%.0f|RT%.4f|MN0.1", number,
                    number, c.sn, c.rt);
    else
      std::snprintf(fields, sizeof fields, "NAME: |SC%d|CN%d|AM1000|SN%.0f|MN0.1", number, number,
                    c.sn);
    ++number;
    text += std::string(fields) + c.tail +
            "\r\nRE\r\n0 10 5 \r\nNUM PEAKS: " + std::to_string(peak_items(c.peaks)) + "\r\n" +
            c.peaks + "\r\n\r\n";
  }
  return text;
}

// The NAME lines of a component text, each with the "!" lines that follow it.
std::vector<std::string> name_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  bool in_name = false;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    // A last line without a line end still counts; the step past the end then finishes the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind("NAME", 0) == 0) {
      // Keeps what follows the 6 characters of |MN0.1. Each NAME line must contain that field, or
      // the position found is meaningless.
      lines.push_back(line.substr(line.find("|MN0.1") + 6));
      in_name = true;
    } else if (in_name && !line.empty() && line[0] == '!') {
      lines.back() += "\n" + line;
    } else {
      // Any other line ends the run, so a "!" line elsewhere in the file is not credited to a
      // component.
      in_name = false;
    }
    at = end + 2;
  }
  return lines;
}

// The 112/114 pair, with 160 / 500 = 0.32, has the isotope ratio of one chlorine atom; 73 with its
// small 74 stands for the silyl group.
const std::string kChlorineSilyl = "(73,999 )(74,90 )(112,500 )(114,160 )";
// Peaks 14 apart, one CH2 group each, as in the spectrum of a saturated chain.
const std::string kAlkane = "(43,999 )(57,800 )(71,500 )(85,300 )(99,150 )";
// Shares no m/z with kChlorineSilyl, so the two cannot match in the comparison.
const std::string kOther = "(150,999 )(151,120 )(200,400 )";

class ClassificationTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Rule libraries of empty rules: only the reference spectra and patterns find classes.
    ASSERT_TRUE(
        write_rule_library(dir.file("cw_rule.lib"), std::vector<RuleRecord>(kAgentRuleCount)));
    // Default records have status 0; a negative status would end the use of the library.
    ASSERT_TRUE(write_rule_library(dir.file("hc_rule.lib"),
                                   std::vector<RuleRecord>(kHydrocarbonRuleCount)));
    table = make_classifier_table(kViewClassifierCount, 1);
    // Splits the unmatched components: S/N 10 is marked Trace, 50 and above Significant.
    table->min_sn = 50;
  }

  // The bits select the class kinds, and an empty second name means no file to compare with. The
  // rule libraries are looked up in the test folder, where SetUp wrote them. The temporary path
  // strings live until the call returns.
  int classify(int bits, const std::string& name, const std::string& second = "") {
    return classify_elu_components(bits, dir.file(name).c_str(), dir.path().c_str(), table.get(),
                                   second.empty() ? "" : dir.file(second).c_str());
  }

  std::unique_ptr<ClassifierTable> table;
};

// The items span two lines and are out of order. The U item at 57 and the item at m/z 2000 are
// dropped from the peaks yet still count in peak_count, which is why 5 stands against 3;
// highest_mz also ignores the dropped 2000.
TEST_F(ClassificationTest, ReadsEveryUsedPeakWithItsLetterCode) {
  dir.write("a.ELU",
            elu_text({{1.5, 20, "(43,999 )(57,500 U0.2)\r\n(60,200 N0.1)(2000,5 )(41, 7 T)", ""},
                      {-1, 10, "(43,999 )", ""}}));
  std::vector<ClassSpectrum> spectra;
  ASSERT_TRUE(read_class_spectra(dir.file("a.ELU"), &spectra));
  ASSERT_EQ(spectra.size(), 2u);
  EXPECT_TRUE(spectra[0].has_rt);
  EXPECT_DOUBLE_EQ(spectra[0].rt, 1.5);
  EXPECT_DOUBLE_EQ(spectra[0].sn, 20);
  EXPECT_EQ(spectra[0].peak_count, 5);
  struct Expected {
    int mz;
    int abundance;
    char code;
  } expected[] = {{41, 7, 'T'}, {43, 999, 0}, {60, 200, 'N'}};
  // Asserts the size first, because the loop below would otherwise index past the end.
  ASSERT_EQ(spectra[0].peaks.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(spectra[0].peaks[k].mz, expected[k].mz);
    EXPECT_EQ(spectra[0].peaks[k].abundance, expected[k].abundance);
    EXPECT_EQ(spectra[0].peaks[k].code, expected[k].code);
  }
  EXPECT_EQ(spectra[0].highest_mz, 60);
  EXPECT_FALSE(spectra[1].has_rt);
  EXPECT_FALSE(read_class_spectra(dir.file("none.ELU"), &spectra));
}

// With no bit set even old class text and a stray "!" line must survive, so the whole file is
// compared byte for byte.
TEST_F(ClassificationTest, NothingAskedLeavesTheFileByteIdentical) {
  const std::string text = elu_text({{1.0, 100, kAlkane, "|CLold"}}) + "!stale \n";
  dir.write("a.ELU", text);
  EXPECT_EQ(classify(0, "a.ELU"), 0);
  EXPECT_EQ(dir.read("a.ELU"), text);
}

TEST_F(ClassificationTest, NoClassFoundLeavesEveryNameLineEndingInTheTag) {
  dir.write("a.ELU", elu_text({{1.0, 100, "(100,999 )", "|CLold class"},
                               {2.0, 100, "(100,999 )", ""},
                               {-1, 100, "(100,999 )", ""}}));
  // The answer counts the components handled, not the classes found: 3 here, although none gets a
  // class. The old class text of the first is cleared all the same.
  EXPECT_EQ(classify(kClassRules, "a.ELU"), 3);
  EXPECT_EQ(name_lines(dir.read("a.ELU")), (std::vector<std::string>{"|CL", "|CL", "|CL"}));
}

TEST_F(ClassificationTest, AllFourKindsWriteTheirTextsInPlace) {
  // One component per outcome: a peak pattern, an aromatic reference spectrum with S/N 10, two
  // equal spectra 0.3 min apart for a similarity class, and one without |RT that must stay empty.
  const std::vector<Component> components = {
      {1.0, 100, kChlorineSilyl, ""},  {2.0, 10, peak_text(*reference_spectrum(78)), ""},
      {3.0, 100, kAlkane, "|CLstale"}, {3.3, 100, kAlkane, ""},
      {-1, 100, kAlkane, ""},
  };
  dir.write("a.ELU", elu_text(components));
  dir.write("b.ELU", elu_text({{1.01, 100, kChlorineSilyl, "|CLold"}, {10, 10, kOther, ""}}) + "");
  // The second file's old class lines follow its first NAME line.
  std::string second = dir.read("b.ELU");
  second.insert(second.find("\r\n") + 2, "!old line \r\n");
  dir.write("b.ELU", second);

  // 15 sets the four lowest bits and so asks for all four kinds at once; the second file is needed
  // for the comparison.
  EXPECT_EQ(classify(15, "a.ELU", "b.ELU"), 5);
  // The comparison mark ends the first line of a class text, ahead of any "!" line, which
  // name_lines joins on with a newline.
  const std::vector<std::string> expected = {
      "|CLCl Match\n!(CH3)3 Si ",
      "|CL!CWClass-Aromatic Unique/Trace",
      "|CL!SimClass-#1 Unique/Significant",
      "|CL!SimClass-#1 Unique/Significant",
      "|CL",
  };
  const std::string once = dir.read("a.ELU");
  EXPECT_EQ(name_lines(once), expected);
  // The second file receives comparison marks only. Its first component lies 0.01 min from the
  // equal spectrum in a.ELU, and its second has S/N 10 and no partner.
  EXPECT_EQ(name_lines(dir.read("b.ELU")),
            (std::vector<std::string>{"|CLMatch", "|CLUnique/Trace"}));
  // Everything but the NAME lines and their "!" lines is as it was.
  EXPECT_NE(once.find("RE\r\n0 10 5 \r\nNUM PEAKS: 4\r\n" + kChlorineSilyl + "\r\n"),
            std::string::npos);

  // Classifying again clears the old classes and their "!" lines first.
  EXPECT_EQ(classify(15, "a.ELU", "b.ELU"), 5);
  // Repeating the run must change nothing, which shows that old texts are replaced and not added
  // to.
  EXPECT_EQ(dir.read("a.ELU"), once);
}

TEST_F(ClassificationTest, FailedWriteLeavesTheFileAndAnswersMinus3) {
  const std::string text = elu_text({{1.0, 100, kAlkane, ""}, {2.0, 100, kAlkane, ""}});
  dir.write("a.ELU", text);
  {
    // Half the file's size is too little for the rewritten text, so writing must fail midway. The
    // inner block ends the limit before the file is read back.
    testing_support::FileSizeLimit limit(text.size() / 2);
    EXPECT_EQ(classify(kClassSimilarity, "a.ELU"), kClassWriteFailed);
  }
  EXPECT_EQ(dir.read("a.ELU"), text);
}

// Goes through a written file and the reader, so peaks arrive sorted and coded as in real use.
// Each call overwrites s.ELU, but earlier results stay valid because they are held in memory.
std::vector<ClassSpectrum> spectra_of(const std::vector<Component>& components,
                                      const testing_support::TempDir& dir) {
  dir.write("s.ELU", elu_text(components));
  std::vector<ClassSpectrum> spectra;
  EXPECT_TRUE(read_class_spectra(dir.file("s.ELU"), &spectra));
  return spectra;
}

TEST_F(ClassificationTest, SimilarityOfTwoSpectra) {
  const auto s = spectra_of({{1, 1, "(50,100 )(60,100 )", ""},
                             {1, 1, "(50,100 )(60,100 )", ""},
                             {1, 1, "(50,100 )(70,100 )", ""},
                             {1, 1, "(50,400 )(60,100 )", ""},
                             {1, 1, "", ""}},
                            dir);
  EXPECT_EQ(class_spectrum_similarity(s[0], s[1]), 100);
  EXPECT_EQ(class_spectrum_similarity(s[0], s[2]), 25);  // (sqrt(100 * 100))^2 / (200 * 200)
  EXPECT_EQ(class_spectrum_similarity(s[0], s[3]), 90);  // (200 + 100)^2 / (200 * 500) = 0.9
  // A spectrum without peaks has the sum 0 and is answered before the division.
  EXPECT_EQ(class_spectrum_similarity(s[0], s[4]), 0);
}

TEST_F(ClassificationTest, SimilarityGroups) {
  // The first two spectra differ by a few units: 1703.8^2 / (1699 * 1709) truncates to 99. The
  // third shares no m/z with them, so its similarity to either is 0.
  const std::string a = "(50,999 )(60,500 )(70,200 )";
  const std::string a_near = "(50,999 )(60,520 )(70,190 )";
  const std::string b = "(80,999 )(95,600 )(110,300 )";
  // Expected numbers follow the order in which groups are formed. In the case of a close group
  // before a spread one, the three close components lead with two partners each but span only 0.02
  // min, so the spread pair gets 1 and not 2. With two equal pairs the tie goes to the component
  // that is first in the file.
  struct Case {
    const char* what;
    std::vector<Component> components;
    std::vector<int> classes;
  } cases[] = {
      {"two 0.3 min apart", {{1.0, 1, a, ""}, {1.3, 1, a_near, ""}}, {1, 1}},
      {"two 0.04 min apart", {{1.0, 1, a, ""}, {1.04, 1, a_near, ""}}, {0, 0}},
      {"two 0.06 min apart", {{1.0, 1, a, ""}, {1.06, 1, a_near, ""}}, {1, 1}},
      {"dissimilar", {{1.0, 1, a, ""}, {2.0, 1, b, ""}}, {0, 0}},
      {"a close group, then a spread one",
       {{5.0, 1, a, ""}, {5.01, 1, a, ""}, {5.02, 1, a_near, ""}, {1, 1, b, ""}, {2, 1, b, ""}},
       {0, 0, 0, 1, 1}},
      {"without |RT", {{-1, 1, a, ""}, {1.3, 1, a_near, ""}}, {0, 0}},
      {"two groups", {{1, 1, a, ""}, {1, 1, b, ""}, {2, 1, a, ""}, {2, 1, b, ""}}, {1, 2, 1, 2}},
      // Square-root spectra 20 degrees apart (similarity 88), 40 apart (58): the close group of
      // L, X and Y gets no class, and X, already taken, is not taken again with D.
      {"a member of a close group stays set aside",
       {{5.0, 1, "(50,883 )(60,117 )", ""},
        {5.01, 1, "(50,587 )(60,413 )", ""},
        {5.02, 1, "(50,999 )", ""},
        {9.0, 1, "(50,250 )(60,750 )", ""}},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classify_by_similarity(spectra_of(c.components, dir)), c.classes) << c.what;
}

// A pair counts as similar only above 80, after truncation: 161 of 200 shared is 80.5, 163 of 200
// is 81.5. A third component at exactly 80 from both members of a group (192^2 / (212 * 216), with
// 196^2 / 212^2 = 85.5 between the two) has a geometric mean of 80 and is not taken.
TEST_F(ClassificationTest, SimilarityMustExceed80) {
  // For l against m the shared roots are sqrt(196 * 144) + sqrt(16 * 36) = 168 + 24 = 192; k
  // against m gives the same, with 70 in place of 60.
  const std::string l = "(50,196 )(60,16 )";
  const std::string k = "(50,196 )(70,16 )";
  const std::string m = "(50,144 )(60,36 )(70,36 )";
  struct Case {
    const char* what;
    std::vector<Component> components;
    std::vector<int> similarities;  // of the first to each later one
    std::vector<int> classes;
  } cases[] = {
      {"80", {{1.0, 1, "(50,161 )(60,39 )", ""}, {2.0, 1, "(50,100 )", ""}}, {80}, {0, 0}},
      {"81", {{1.0, 1, "(50,163 )(60,37 )", ""}, {2.0, 1, "(50,100 )", ""}}, {81}, {1, 1}},
      {"geometric mean 80",
       {{1.0, 1, l, ""}, {2.0, 1, k, ""}, {3.0, 1, m, ""}},
       {85, 80},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ClassSpectrum> spectra = spectra_of(c.components, dir);
    // The list starts at the second spectrum, hence the shift by one.
    for (std::size_t j = 1; j < spectra.size(); ++j)
      EXPECT_EQ(class_spectrum_similarity(spectra[0], spectra[j]), c.similarities[j - 1]);
    // Only the case with three components has a second pair to check: the candidate must be at 80
    // from both members for the mean to be exactly 80.
    if (spectra.size() == 3) EXPECT_EQ(class_spectrum_similarity(spectra[1], spectra[2]), 80);
    EXPECT_EQ(classify_by_similarity(spectra), c.classes);
  }
}

TEST_F(ClassificationTest, EveryComponentOfALongFileIsRead) {
  std::vector<Component> components;
  // The pair of k % 1000 and k / 1000 is different for each k, so two components share at most one
  // of their two equal peaks. That gives 999^2 / 1998^2, a similarity of 25.
  for (int k = 0; k < 4000; ++k) {
    // Two peaks each, shared with few others: no two of these are similar.
    components.push_back({1.0 + k * 0.01, 100,
                          "(" + std::to_string(1 + k % 1000) + ",999 )(" +
                              std::to_string(1001 + k / 1000) + ",999 )",
                          ""});
  }
  // The first component gets the spectrum of the one appended last. They lie 49 min apart and form
  // the only class, so it appears only if the file is read to its end.
  components.front().peaks = "(1500,999 )(1600,500 )";
  components.push_back({50.0, 100, "(1500,999 )(1600,500 )", ""});
  dir.write("a.ELU", elu_text(components));
  EXPECT_EQ(classify(kClassSimilarity, "a.ELU"), 4001);
  const std::vector<std::string> lines = name_lines(dir.read("a.ELU"));
  ASSERT_EQ(lines.size(), 4001u);
  // The space at the end is where a comparison mark would follow; none was asked for here.
  EXPECT_EQ(lines.front(), "|CL!SimClass-#1 ");
  EXPECT_EQ(lines.back(), "|CL!SimClass-#1 ");
  EXPECT_EQ(lines[1], "|CL");
}

TEST_F(ClassificationTest, ComparisonMarks) {
  const std::string a = "(50,999 )(60,500 )(70,200 )";
  const std::string b = "(80,999 )(95,600 )(110,300 )";
  // S/N 400 exceeds 3 * 100 of the partner, hence "Larger". The second component matches nothing
  // itself but shares the retention time of the first and gets its mark. S/N 49 and 50 straddle
  // the minimum, which itself counts as Significant, and without |RT there is no mark.
  const auto file = spectra_of({{1.0, 400, a, ""},
                                {1.0, 10, b, ""},  // same RT as a matched one
                                {3.0, 49, b, ""},  // below the minimum S/N
                                {4.0, 50, b, ""},
                                {-1, 50, a, ""}},
                               dir);
  const auto other = spectra_of({{1.1, 100, a, ""}, {9.0, 10, b, ""}}, dir);
  EXPECT_EQ(compare_with_other_result(file, other, 50),
            (std::vector<std::string>{"Match! Match/Larger", "Match! Match/Larger", "Unique/Trace",
                                      "Unique/Significant", ""}));
  // Seen from the other side, 100 is not above 3 * 400, so the mark is a plain Match. The second
  // spectrum is 5 min from its nearest equal, which scores only 5 / 10.
  EXPECT_EQ(compare_with_other_result(other, file, 50),
            (std::vector<std::string>{"Match", "Unique/Trace"}));
  // 3 x S/N of the partner equal to the component's own: still "Match".
  const auto equal = spectra_of({{1.0, 300, a, ""}}, dir);
  EXPECT_EQ(compare_with_other_result(equal, other, 50), (std::vector<std::string>{"Match"}));
}

TEST_F(ClassificationTest, ComparisonFindsTheBestPartnerBeyondTheNearestOnes) {
  const std::string a = "(50,999 )(60,500 )(70,200 )";
  const std::string a_part = "(50,999 )(60,500 )(70,200 )(90,300 )";
  const auto file = spectra_of({{5.0, 100, a, ""}}, dir);
  // The partner by retention time scores less than the same spectrum half a minute later; its
  // S/N would make the mark "Larger".
  const auto other = spectra_of({{4.0, 10, a_part, ""},
                                 {5.0, 10, a_part, ""},
                                 {5.5, 100, a, ""},
                                 {6.0, 100, a_part, ""},
                                 {5.6, 10, a, ""}},
                                dir);
  // The partner at the same time scores 93950 / 120950 = 0.78, already a match, while the equal
  // spectrum half a minute away scores 5 / 5.5 = 0.91. Stopping at the first match would therefore
  // pick the wrong one.
  ASSERT_GT(comparison_score(file[0], other[1]), kMatchScore);
  ASSERT_LT(comparison_score(file[0], other[1]), comparison_score(file[0], other[2]));
  // The plain mark shows which partner was used: against S/N 100 the component is not larger,
  // against any of the partners with S/N 10 it would be.
  EXPECT_EQ(compare_with_other_result(file, other, 50), (std::vector<std::string>{"Match"}));
  // Equal scores: the partner that comes first in the file.
  const auto twins = spectra_of({{5.5, 10, a, ""}, {4.5, 100, a, ""}}, dir);
  // Both twins lie 0.5 min away with equal spectra. Only the first, with S/N 10, can give
  // "Larger", as 100 exceeds 30 but not 300.
  EXPECT_EQ(compare_with_other_result(file, twins, 50),
            (std::vector<std::string>{"Match! Match/Larger"}));
}

// A comparison score of exactly 0.6 is no match, one just above is. With equal retention times
// V = 60 * 100 / (60 * 100 + 80 * b): b = 50 gives 0.6, b = 49 gives 6000 / 9920. With equal
// spectra 3.33 min apart the score is 5 / 8.33, 3.34 min apart 5 / 8.34.
TEST_F(ClassificationTest, ComparisonScoreMustExceedSixTenths) {
  // All S/N values are 100, so a match is never "Larger" and a miss is always Significant; the
  // mark then depends on the score alone.
  struct Case {
    const char* what;
    Component other;
    double score;
    const char* mark;
  } cases[] = {
      {"0.6", {1.0, 100, "(60,100 )(80,50 )", ""}, 0.6, "Unique/Significant"},
      {"above 0.6", {1.0, 100, "(60,100 )(80,49 )", ""}, 6000.0 / 9920, "Match"},
      {"3.33 min apart", {4.33, 100, "(60,100 )", ""}, 5 / 8.33, "Match"},
      {"3.34 min apart", {4.34, 100, "(60,100 )", ""}, 5 / 8.34, "Unique/Significant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = spectra_of({{1.0, 100, "(60,100 )", ""}}, dir);
    const auto other = spectra_of({c.other}, dir);
    // Checks the score itself too, so that a wrong mark can be traced to the score or to the
    // threshold.
    EXPECT_NEAR(comparison_score(file[0], other[0]), c.score, 1e-12);
    EXPECT_EQ(compare_with_other_result(file, other, 50), (std::vector<std::string>{c.mark}));
  }
}

TEST_F(ClassificationTest, ComparisonScoreWeighsMassAndRetentionTime) {
  // The N code takes m/z 50 out of the clean comparison but not out of the full one. The better of
  // the two counts: for the third spectrum 45000 / 81000 = 0.556 beats 40000 / 76000 = 0.526.
  const auto s = spectra_of({{1.0, 1, "(50,100 )(100,400 )", ""},
                             {6.0, 1, "(50,100 )(100,400 )", ""},
                             {1.0, 1, "(50,100 N0.1)(100,400 )(120,300 )", ""},
                             {1.0, 1, "(50,100 N0.1)", ""}},
                            dir);
  EXPECT_DOUBLE_EQ(comparison_score(s[0], s[0]), 1.0);
  // Equal spectra 5 min apart: 5 / (5 + 5) = 0.5, the time factor alone.
  EXPECT_DOUBLE_EQ(comparison_score(s[0], s[1]), 0.5);
  // V_all = 45000^2 / (45000 * 81000); V_clean over 100 alone in both: 40000^2 / (40000 * 76000).
  EXPECT_NEAR(comparison_score(s[0], s[2]), std::max(45000.0 / 81000, 40000.0 / 76000), 1e-12);
  // No clean peak in the second: V_clean is 0, V_all = 5000^2 / (45000 * 5000).
  EXPECT_NEAR(comparison_score(s[0], s[3]), 5000.0 / 45000, 1e-12);
}

// Fills the table's spectrum directly, without a file. Only the 112/114 pair is set besides one
// peak at m/z 50, so the Cl row must answer 1 and the other rows checked -1.
TEST_F(ClassificationTest, SpectrumOfAViewFillsTheNamedClasses) {
  ViewDataHeader view;
  view.context = &context();
  view.classifier_table = table.get();
  table->spectrum[112] = 500.7f;
  table->spectrum[114] = 160.2f;
  table->spectrum[50] = 100;
  EXPECT_EQ(classify_spectrum_ms_class(&view), kViewClassifierCount);
  EXPECT_EQ(table->classes_in_use, kSuperClassCount + 1);  // rows 1 to 85 are shown
  struct Case {
    int row;
    const char* name;
    int answer;
    float value;
  } cases[] = {{1, "C quart ch", -1, 0},
               {58, "Cl", 1, 100},
               {57, "Br", -1, 0},
               {84, "(CH3)3 Si", -1, 0},
               {85, "r 5+6", -1, 0}};
  for (const Case& c : cases) {
    EXPECT_STREQ(table->names[c.row], c.name) << c.row;
    EXPECT_EQ(table->answers[c.row][1], c.answer) << c.row;
    EXPECT_FLOAT_EQ(table->values[c.row][1], c.value) << c.row;
  }
  EXPECT_NEAR(table->second_values[58][1], 32.0f, 0.1f);  // 160 / 500 of the whole numbers
  // A view without a table has nowhere to read a spectrum from or put answers, and is answered
  // with -1.
  view.classifier_table = nullptr;
  EXPECT_EQ(classify_spectrum_ms_class(&view), -1);
}

TEST_F(ClassificationTest, DisplayEntryChecksThePathAndComparesWithTheOtherDataSet) {
  // Each of these paths is refused with -1 although the view is null, including a bare extension
  // and a file of another type.
  EXPECT_EQ(classify_elu_file(nullptr, "a.el"), -1);
  EXPECT_EQ(classify_elu_file(nullptr, ".elu"), -1);
  EXPECT_EQ(classify_elu_file(nullptr, dir.file("a.FIN").c_str()), -1);

  const std::string a = elu_text({{1.0, 100, kAlkane, ""}});
  const std::string b = elu_text({{1.0, 100, kAlkane, ""}});
  dir.write("a.ELU", a);
  dir.write("b.ELU", b);
  // The display entry takes the class kinds from the settings, not from an argument, so this
  // selects the comparison alone.
  settings().classify = kClassComparison;
  ViewDataHeader view;
  view.context = &context();
  view.classifier_table = table.get();

  // One data set: nothing to compare with.
  shell_hooks().data_window_results = [&](const AnalysisContext&) {
    return std::vector<DataSetResult>{{dir.file("a.FIN"), 1}};
  };
  EXPECT_EQ(classify_elu_file(&view, dir.file("a.elu").c_str()), 0);
  // Without a second data set the neighbouring file must stay untouched, even though it exists in
  // the folder.
  EXPECT_EQ(dir.read("b.ELU"), b);

  shell_hooks().data_window_results = [&](const AnalysisContext&) {
    // The data sets are listed by their FIN files; the comparison goes to the ELU file of the same
    // name, as the marks in b.ELU show.
    return std::vector<DataSetResult>{{dir.file("a.FIN"), 1}, {dir.file("b.FIN"), 2}};
  };
  EXPECT_EQ(classify_elu_file(&view, dir.file("a.ELU").c_str()), 0);
  EXPECT_EQ(name_lines(dir.read("a.ELU")), (std::vector<std::string>{"|CLMatch"}));
  EXPECT_EQ(name_lines(dir.read("b.ELU")), (std::vector<std::string>{"|CLMatch"}));
  // The hook's lambda captures this test object, so it is removed before the object goes away.
  shell_hooks().data_window_results = nullptr;
}

}  // namespace
