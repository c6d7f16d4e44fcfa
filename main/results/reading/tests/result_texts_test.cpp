// The result text readers over small result lines and a small .FIN text.
#include "main/results/reading/result_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "main/engine/context/analysis_context.h"
#include "platform/testing/temp_dir.h"

namespace {

class ResultTextsTest : public ::testing::Test {
 protected:
  // An INI file holding `lines` in the main section.
  std::string ini(const std::string& lines) {
    // Each call overwrites the same file, so the path returned earlier now leads to the new
    // settings. A case must be finished before the next one calls this.
    return dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n" + lines);
  }

  testing_support::TempDir dir;
};

TEST_F(ResultTextsTest, ComponentFieldsFollowTheStoredOrder) {
  // An index outside the table drops the whole stored order for the default one: "6 17" shows RI
  // before Scan although 6 was named first. An empty value is a valid order of no fields, while a
  // missing key means the default. Max. Area needs both of its tags: |SA250 with |RB40 gives 100,
  // 40 percent of 250.
  struct Case {
    const char* order;
    const char* line;
    const char* expected;
  } cases[] = {
      {"ELUENTORDER=6 2", "|SC120|PC85|RT5.1", "Scan = 120\r\nPurity = 85"},
      {"ELUENTORDER=6, 6", "|SC120\n", "Scan = 120\r\nScan = 120"},
      {"ELUENTORDER=13 6", "|SC7|SA250|RB40", "Max. Area = 100\r\nScan = 7"},
      {"ELUENTORDER=13 6", "|SC7|SA250", "Scan = 7"},
      {"ELUENTORDER=13 6", "|SC7|RB40", "Scan = 7"},
      {"ELUENTORDER=6 17", "|SC7|RI1200", "RI = 1200\r\nScan = 7"},  // 17 is out of range
      {"ELUENTORDER=-1", "|WD3", "Width = 3"},
      {"ELUENTORDER=", "|SC7|RI1200", ""},
      {"OTHER=1", "|SC7|RI1200", "RI = 1200\r\nScan = 7"},  // default: every field
  };
  for (const Case& c : cases) {
    const std::string file = ini(std::string(c.order) + "\r\n");
    // The old text must be replaced, not added to. The case with an empty order would show it if
    // the function left `out` untouched.
    std::string out = "left over";
    EXPECT_EQ(format_result_fields(out, c.line, file.c_str(), "ELUENTORDER"), 1);
    EXPECT_EQ(out, c.expected) << c.order << " " << c.line;
  }
}

TEST_F(ResultTextsTest, MatchFieldsShowCorrectionsAndSingleIonMeasures) {
  // Tags are told apart by case: |FM70 is Weighted and |Fm60 is Simple. The single ion fields put
  // the m/z of |SM into their labels and are left out without it. Corrections shrink to one "n/a"
  // line when the line has none of their tags; a single tag brings out the full block, with "n/a"
  // for the others.
  struct Case {
    const char* order;
    const char* line;
    const char* expected;
  } cases[] = {
      {"MATCHORDER=2 5", "|FN88|FR91\n", "Net = 88\r\nReverse = 91"},
      {"MATCHORDER=6", "|FN88", "Corrections:     n/a"},
      {"MATCHORDER=6", "|FN88|PU3|FC-2",
       "Corrections:\r\n   RETENTION = n/a\r\n   uncertain pks = n/a\r\n   reverse logic = n/a\r\n"
       "   few peaks = n/a\r\n   purity = 3\r\n   high threshold = n/a\r\n   scaling = n/a\r\n"
       "   adjacent peaks = n/a\r\n   flagged peaks = -2"},
      {"MATCHORDER=8 9", "|SV12|SF4|SM91", "S/N (m/z 91) = 12\r\nArea %(m/z 91) = 4"},
      {"MATCHORDER=8 9", "|SV12|SF4", ""},
      {"MATCHORDER=4 3", "|FM70|Fm60", "Simple = 60\r\nWeighted = 70"},
  };
  for (const Case& c : cases) {
    const std::string file = ini(std::string(c.order) + "\r\n");
    std::string out = "left over";
    format_match_fields(out, c.line, file.c_str(), "MATCHORDER");
    EXPECT_EQ(out, c.expected) << c.order << " " << c.line;
  }
}

// An index past the match table replaces the whole list by the default order.
TEST_F(ResultTextsTest, OutOfRangeMatchOrderShowsAllTwelveFields) {
  // The table has twelve entries, 0 to 11, so 12 is the first index out of range. The valid 2 and
  // 5 in front of it are dropped as well.
  const std::string file = ini("MATCHORDER=2 5 12\r\n");
  int order[kMatchFieldCount] = {};
  ASSERT_EQ(read_field_order(file.c_str(), "MATCHORDER", kMatchFieldCount, order),
            kMatchFieldCount);
  for (int i = 0; i < kMatchFieldCount; ++i) EXPECT_EQ(order[i], i);
  std::string out;
  // The line has a tag for each field but the corrections, which still take their place in the
  // order with "n/a".
  format_match_fields(out, "|ET5.2|RD3|FN88|FM70|Fm60|FR91|SM91|SV12|SF4|AC1.5|XD0.1", file.c_str(),
                      "MATCHORDER");
  EXPECT_EQ(out,
            "Expec. RT = 5.2\r\nRI-RI(lib) = 3\r\nNet = 88\r\nWeighted = 70\r\nSimple = 60\r\n"
            "Reverse = 91\r\nCorrections:     n/a\r\n(m/z) = 91\r\nS/N (m/z 91) = 12\r\n"
            "Area %(m/z 91) = 4\r\nConc. = 1.5\r\nRT-RT(lib) = 0.1");
}

TEST_F(ResultTextsTest, ListEntriesByStyleAndTargetsNotFound) {
  AnalysisContext context;
  std::string out;
  // A negative scan number marks a target that was not found, but only the calibration and
  // performance check types say so and count it; the simple type shows the time as usual. A single
  // hit is padded with six blanks, the width of " -   3", so that entries keep one length.
  struct Case {
    int analysis_type;
    const char* line;
    const char* expected;
    int not_found;
  } cases[] = {
      {kAnalysisSimple, "|SC12|RT5.123|Nh3\n", "5.123 -   3", 0},
      {kAnalysisSimple, "|SC12|RT5.123|Nh1", "5.123      ", 0},
      {kAnalysisSimple, "|SC-1|RT5.123", "5.123      ", 0},
      {kAnalysisRiCalibration, "|SC-1|RT5.123|Nh2", "Not Found\t -   2", 1},
      {kAnalysisPerformanceCheck, "|SC-1|RT5.123", "Not Found\t      ", 1},
  };
  for (const Case& c : cases) {
    context.analysis_type = c.analysis_type;
    // The counter lives in the context and is changed by formatting an entry, so it is cleared to
    // see the effect of one line.
    context.targets_not_found = 0;
    const int length = format_rt_list_entry(out, c.line, context);
    EXPECT_EQ(out, c.expected) << c.line;
    EXPECT_EQ(length, static_cast<int>(std::string(c.expected).size()));
    EXPECT_EQ(context.targets_not_found, c.not_found) << c.line;
  }
  const char* hit = "|CA64-17-5|NAEthanol\n";
  // The style number works as two bits: 1 puts a tab in front, 2 adds the ID number, and 3 does
  // both.
  const char* styles[] = {"Ethanol", "\tEthanol", "Ethanol (ID#:64-17-5)",
                          "\tEthanol (ID#:64-17-5)"};
  for (int style = 0; style < 4; ++style) {
    const int length = format_hit_list_entry(out, hit, style);
    EXPECT_EQ(out, styles[style]);
    EXPECT_EQ(length, static_cast<int>(std::string(styles[style]).size()));
  }
}

TEST(ResultTextTest, CasNumbersTakeTheirDashedForm) {
  // The digits are regrouped from the right: the last one, the two before it, then the rest, so
  // 7732185 becomes 7732-18-5. Dashes in the wrong place are dropped first, as 209-564-4 shows.
  // Three digits are too few and stay as they are, as does text with a letter or a sign. Of a
  // longer number only the first 15 digits are kept.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"64175", "64-17-5"},
      {" 64-17-5\r\n", "64-17-5"},
      {"7732185", "7732-18-5"},
      {"12-3", "12-3"},
      {"123", "123"},
      {"12a45", "12a45"},
      {"-6417", "-6417"},
      {"1234567890123456789", "123456789012-34-5"},
      {"209-564-4", "2095-64-4"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    format_cas_number(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(ResultTextTest, LibraryShortNames) {
  // Both kinds of slash end the folder part, and blanks or line ends after the path are ignored. A
  // final LIB is cut from the name. The special name for vornms32 needs the .DLL ending, in any
  // case; with .msl the plain name stays.
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/data/libs/TARGETS.MSL", "TARGETS"},  {"C:\\LIBS\\NISTDEMOLIB.MSL ", "NISTDEMO"},
      {"C:\\VORN\\VORNMS32.DLL", "VORN MS "}, {"/opt/vorn/vornms32.dll", "VORN MS "},
      {"/opt/vorn/vornms32.msl", "vornms32"}, {"  \r\n", ""},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    // The name replaces the path in the same string, and the answer is its length. The blank at
    // the end of "VORN MS " belongs to the name and is counted, giving 8.
    EXPECT_EQ(library_short_name(path), static_cast<int>(std::string(c.name).size()));
    EXPECT_EQ(path, c.name) << c.path;
  }
}

TEST(ResultTextTest, CorrectionsBlockMovesOutOfTheMatchText) {
  // The block runs from its heading to the end of the flagged peaks line, with the line break if
  // there is one: 14 + 24 = 38 characters, or 14 + 20 = 34 at the end of the text. The one-line
  // "n/a" form is no block, so the answer is -1 and the text stays whole.
  struct Case {
    const char* text;
    int length;
    const char* block;
    const char* rest;
  } cases[] = {
      {"Net = 8\r\nCorrections:\r\n   flagged peaks = n/a\r\nConc. = 1", 38,
       "Corrections:\r\n   flagged peaks = n/a\r\n", "Net = 8\r\nConc. = 1"},
      {"Net = 8\r\nCorrections:\r\n   flagged peaks = 2", 34,
       "Corrections:\r\n   flagged peaks = 2", "Net = 8\r\n"},
      {"Net = 8\r\nCorrections:     n/a", -1, "", "Net = 8\r\nCorrections:     n/a"},
      {"Net = 8", -1, "", "Net = 8"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::string block;
    EXPECT_EQ(split_corrections_block(text, block), c.length) << c.text;
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(ResultTextTest, LibraryEntryNumbersInAnyCase) {
  // The three calls share one stream. Each reads on from where the last one stopped, so a caller
  // gets the entries in order and then -1.
  std::istringstream in("|CA1\r\nNAME: Library Entry #12\r\nx\nname: library entry #7\n");
  EXPECT_EQ(read_library_entry_number(in), 12);
  EXPECT_EQ(read_library_entry_number(in), 7);
  EXPECT_EQ(read_library_entry_number(in), -1);
}

// A .FIN text with a target not found between two compounds, the second with two hits.
constexpr const char* kFinText =
    "STATE:|F70|W12|S3|L35 (auto)|M600|D0|FL/libs/TARGETS.MSL|mI1\r\n"
    "|HDheader|FIrun.D\r\n"
    "NOISE: K=2.31 %1=0 MinAb=120\r\n"
    "2 Identified Compounds\r\n"
    "************************\r\n"
    "|SC100|RT5.0|Nh1\r\n"
    "|NABenzene|FN90\r\n"
    "|PC80\r\n"
    "************************\r\n"
    "|SC-1|RT6.0\r\n"
    "|NAMissing\r\n"
    "|PC0\r\n"
    "************************\r\n"
    "|SC300|RT7.0|Nh2\r\n"
    "|NAToluene|FR75\r\n"
    "|PC70\r\n"
    "|CA108-88-3\r\n"
    "|FN81|FR85\r\n"
    "NAME: Library Entry #4\r\n"
    "|CA100-41-4\r\n"
    "|FR66\r\n"
    "NAME: Library Entry #9\r\n"
    "EXTRACTED SPECTRUM\r\n";

TEST_F(ResultTextsTest, ComponentTextsSkipTargetsNotFound) {
  AnalysisContext context;
  const std::string file = ini("ELUENTORDER=6 2\r\nMATCHORDER=2 5\r\n");
  std::snprintf(context.ini_file, sizeof context.ini_file, "%s", file.c_str());
  const std::string fin = dir.write("run.FIN", kFinText);
  // `n` counts only the compounds that were found, so 1 is Toluene and the block with |SC-1 is
  // passed over. `m` picks the hit within the block. The match factor is the |FN value, or |FR
  // where a hit has no |FN. For a hit past the last one the match text is empty, but the factor
  // falls back to that of the first hit, 75.
  struct Case {
    int n;
    int m;
    const char* component;
    const char* match;
    const char* name;
    const char* factor;
  } cases[] = {
      {0, 0, "Scan = 100\r\nPurity = 80", "Net = 90", "Benzene", "90"},
      {1, 0, "Scan = 300\r\nPurity = 70", "Reverse = 75", "Toluene", "75"},
      {1, 1, "Scan = 300\r\nPurity = 70", "Net = 81\r\nReverse = 85", "Toluene", "81"},
      {1, 2, "Scan = 300\r\nPurity = 70", "Reverse = 66", "Toluene", "66"},
      {1, 3, "Scan = 300\r\nPurity = 70", "", "Toluene", "75"},
      {2, 0, "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The names are cleared so that the case past the last compound cannot pass or fail on texts
    // left by the case before.
    context.hit_compound_name.clear();
    context.hit_match_factor.clear();
    ComponentTexts texts = show_component_texts(fin, c.n, c.m, context);
    // The result is `n` + 1 even for an `n` past the last compound, so a caller cannot tell from
    // it that nothing was found; the empty texts show that.
    EXPECT_EQ(texts.result, c.n + 1);
    EXPECT_EQ(texts.component, c.component) << c.n << "," << c.m;
    EXPECT_EQ(texts.match, c.match) << c.n << "," << c.m;
    EXPECT_EQ(context.hit_compound_name, c.name) << c.n << "," << c.m;
    EXPECT_EQ(context.hit_match_factor, c.factor) << c.n << "," << c.m;
    // The library name comes from the |FL path in the head of the text, so it is set even when
    // there is no such compound.
    EXPECT_EQ(context.hit_library_name, "TARGETS");
  }
  EXPECT_EQ(show_component_texts(dir.file("none.FIN"), 0, 0, context).result, kResultNotReadable);
}

}  // namespace
