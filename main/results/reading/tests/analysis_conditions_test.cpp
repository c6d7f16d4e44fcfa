// The Settings and S/N page texts over small result headers and over the header the engine
// writes for the example run.
#include "main/results/reading/analysis_conditions.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/results/reading/result_texts.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// There is no line end, so a test can append more fields to the same line before it closes it.
// "|S" and "|sS", like "|dL" and "|DL", are different fields.
constexpr const char* kState =
    "STATE:|F70|W30|S3|L35 (auto)|M600|D-2|TY1|RE0|DL1|PS2|RN0|FL/lib/TARGETS.MSL|mI1|sH0|dL1"
    "|sS0|tH2|rB0";

// The conditions line that begins with `label`, without its line end; empty when none.
std::string line_of(const std::string& text, const std::string& label) {
  // Takes the first match, so the labels in the tables keep their leading blanks to tell similar
  // lines apart.
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return {};
  // On a last line without CR LF the length is counted from npos, and substr then runs to the end
  // of the text.
  return text.substr(at, text.find("\r\n", at) - at);
}

// The test framework builds a new fixture for each test, so folder and context start fresh there
// but are shared by the calls within one test.
class AnalysisConditionsTest : public ::testing::Test {
 protected:
  AnalysisConditions show(const std::string& text, bool statistics = true) {
    // Each call overwrites the same RUN1.FIN. Sample and method are left empty, as
    // SampleLinesAndMissingResults covers them.
    return show_analysis_conditions(dir.write("RUN1.FIN", text), statistics, context, "", "");
  }
  testing_support::TempDir dir;
  AnalysisContext context;
};

TEST_F(AnalysisConditionsTest, StateLineIsWordedThroughTheTables) {
  // The two windows list their numbers in different orders. In "|RI50,10,30,40,5" 50 is the
  // window, 10 the percentage, 30 the maximum and the last number, 5, the penalty. In
  // "|RT0.050,10,20,30" the penalty, 10, comes right behind the window, then the maximum 20 and
  // the value without a library RT, 30.
  struct Case {
    const char* extra;  // replaces or adds fields of the state line
    const char* label;
    const char* line;
  } cases[] = {
      {"", "Minimum match factor:", "Minimum match factor:   \t  70"},
      {"", "Multiple identification:", "Multiple identification:\t\t  on"},
      {"", "Show standards:", "Show standards:         \t  off"},
      {"", "Low m/z:", "Low m/z:                \t  35 (auto)"},
      {"", "High m/z:", "High m/z:               \t  600"},
      {"", "Threshold:", "Threshold:              \t  Medium"},
      {"", "Instrument Scan:", "Instrument Scan:        \t  Sector - High to Low"},
      {"", "Adjcnt. peaks:", "Adjcnt. peaks:          \t  One"},
      {"", "Resolution:", "Resolution:             \t  High"},
      {"", "Shape req.   :", "Shape req.   :          \t  High"},
      // The engine writes the sensitivity under |W and the component width under |S.
      {"", "Sensitivity:", "Sensitivity:            \t  High"},
      {"", "Component width:", "Component width:        \t  3"},
      {"", "Use retention index:", "Use retention index:    \t  off"},
      {"|RI50,10,30,40,5", "Use retention index:", "Use retention index:    \t  on"},
      {"|RI50,10,30,40,5", "Window in RI", "Window in RI units"},
      {"|RI50,10,30,40,5", "         50", "         50     +     10%  *RI"},
      {"|RI50,10,30,40,5", "         Maximum:", "         Maximum:       \t  30"},
      {"|RI50,10,30,40,5", "   Penalty per window:", "   Penalty per window:\t  5"},
      {"|RT0.050,10,20,30", "  Window:", "  Window:\t  0.050"},
      {"|RT0.050,10,20,30", "         Maximum:", "         Maximum:       \t  20"},
      {"|RT0.050,10,20,30", "         No RT in library:", "         No RT in library:\t  30"},
      {"|RT0.050,10,20,30", "   Penalty per window:", "   Penalty per window:\t  10"},
  };
  for (const Case& c : cases) {
    // The extra fields go behind the complete state line, so "Use retention index:" turns from off
    // to on by the added "|RI" alone.
    const AnalysisConditions shown = show(std::string(kState) + c.extra + "\n");
    EXPECT_EQ(line_of(shown.conditions, c.label), c.line) << c.extra << " " << c.label;
  }
  const AnalysisConditions plain = show(std::string(kState) + "\n");
  EXPECT_TRUE(plain.host_title.empty());  // no data file named
  EXPECT_TRUE(plain.conditions.starts_with("-----  Identification  ---------\r\n"));
  // The state line has no "|RT" field, and without it the whole retention time section is missing
  // rather than shown as off.
  EXPECT_EQ(plain.conditions.find("Use retention time:"), std::string::npos);
  // Follows from "|TY1", a type that AnalysisTypesAreNamed leaves out.
  EXPECT_EQ(plain.analysis_type, "Analyze: Use Retention Index Data");
  EXPECT_EQ(plain.libraries[0].label, "Target lib:");
  EXPECT_EQ(plain.libraries[0].path, "/lib/TARGETS.MSL");
}

TEST_F(AnalysisConditionsTest, CodesOutsideTheTablesAndAbsentFieldsAreShownAsStored) {
  // The lines stand alone without kState, so a missing field cannot be supplied from there. A code
  // beyond its table, such as "|W7", appears as the bare number, while a missing field leaves out
  // its line. The last case has "|RN12" instead of "|RN0", and the "|RI" window is then not shown.
  struct Case {
    const char* line;
    const char* label;
    const char* expected;  // empty: the line is left out
  } cases[] = {
      {"STATE:|W7|S3\n", "Sensitivity:", "Sensitivity:            \t  7"},
      {"STATE:|D9\n", "Instrument Scan:", "Instrument Scan:        \t  9"},
      {"STATE:|tH5\n", "Threshold:", "Threshold:              \t  5"},
      {"STATE:|S3\n", "Sensitivity:", ""},
      {"STATE:|W3\n", "Component width:", ""},
      {"STATE:|W3\n", "Low m/z:", ""},
      {"STATE:|RN12|RI1,2,3,4,5\n", "Window in RI", ""},
  };
  // line_of gives an empty string for a missing label, so one comparison covers both kinds of
  // case.
  for (const Case& c : cases)
    EXPECT_EQ(line_of(show(c.line).conditions, c.label), c.expected) << c.line << c.label;
}

TEST_F(AnalysisConditionsTest, AnalysisTypesAreNamed) {
  // The last two rows hold the rule for numbers without a name: the text is empty, not the number.
  struct Case {
    int type;
    const char* shown;
  } cases[] = {
      {0, "Analyze: Simple"},
      {4, "RI Calibration/Performance"},
      {5, "Performance Check for RI"},
      {6, "Analyze: Use Retention Time"},
      {7, ""},
      {-1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show("STATE:|TY" + std::to_string(c.type) + "\n").analysis_type, c.shown) << c.type;
}

TEST_F(AnalysisConditionsTest, HeaderLineGivesDataFileHeaderAndLibraries) {
  // The library rows close up: without "|CA" the internal standard library stands in the second
  // row, with it in the third. A data file inside a .D folder is named after the folder without
  // its extension, with either kind of path separator, whereas a .cdf file keeps its full path.
  struct Case {
    const char* line;
    const char* data_file;
    const char* labels[kLibraryRows];
  } cases[] = {
      {"|HDfirst::second|FI/data/Run1.D/data.ms|IN/lib/STD.MSL",
       "Data: /data/Run1",
       {"Target lib:", "Int. std. lib:", ""}},
      {"|HDfirst::second|FIC:\\DATA\\RUN1.D\\DATA.MS|CA/lib/RI.CAL|IN/lib/STD.MSL",
       "Data: C:\\DATA\\RUN1",
       {"Target lib:", "RI Calib. Data:", "Int. std. lib:"}},
      {"|HDfirst::second|FI/data/run1.cdf", "Data: /data/run1.cdf", {"Target lib:", "", ""}},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a data path left by the one before cannot satisfy the check below.
    context = AnalysisContext{};
    const AnalysisConditions shown = show(std::string(kState) + "\n" + c.line + "\n");
    EXPECT_EQ(shown.data_file, c.data_file) << c.line;
    EXPECT_EQ("Data: " + shown.data_group, c.data_file) << c.line;
    // The "::" inside the "|HD" field becomes a line break.
    EXPECT_EQ(shown.header, "first\r\nsecond") << c.line;
    EXPECT_NE(shown.host_title.find(" Results - "), std::string::npos) << shown.host_title;
    for (int row = 0; row < kLibraryRows; ++row)
      EXPECT_EQ(shown.libraries[row].label, c.labels[row]) << c.line << row;
    // The data path keeps its case.
    const std::string line = c.line;
    // Steps over the three characters of "|FI". In the last case no "|" follows, find gives npos,
    // and the path runs to the end of the line.
    const std::size_t at = line.find("|FI") + 3;
    EXPECT_EQ(context.data_path, line.substr(at, line.find('|', at) - at)) << c.line;
  }
}

TEST_F(AnalysisConditionsTest, NoiseAndLastLinesFillTheStatistics) {
  // The NOISE line stands third, behind the state and header lines.
  const std::string head = std::string(kState) +
                           "\n|HDh|FI/d/R.D/DATA.MS\nNOISE: K=2.31 %1=4 MinAb=120 LoHi=35:410 "
                           "Xnz=88 pk/u=0.512 SumAb=1.20e+07 Nulls=0 Uncrt=3 S=1\n";
  // The second NOISE and LAST lines carry other numbers, K=9 and "|EL1", so a reader that went on
  // past the count line would show up in the results.
  const std::string tail = "\n2 Identified Compounds\nNOISE: K=9\nLAST: |EL1|NC1\n";
  // Without " %Bad=" there is no doublet line; the line after the count line is not read.
  const AnalysisConditions shown = show(head + "LAST: |EL300|NC12  \tTotTM=1.0\n" + tail);
  // The fields appear in another order than in the file: Xnz=88 is the median, Uncrt=3 the
  // uncertain share, %1=4 the spikes, S=1 the saturated count.
  EXPECT_EQ(shown.noise,
            "Noise constant:\t2.31\r\nMedian Signal: \t88\r\npk per m/z:    \t0.512\r\n"
            "Uncert. m/z:   \t3%\r\nSpikes:        \t4%\r\nSaturated:     \t1\r\n"
            "Null scans:    \t0");
  EXPECT_EQ(shown.threshold, "120");
  // "LoHi=35:410" is split at the colon into the two limits.
  EXPECT_EQ(shown.lowest_mz, "35");
  EXPECT_EQ(shown.highest_mz, "410");
  // Kept as the text in the file, not converted to a number and back.
  EXPECT_EQ(shown.total_signal, "1.20e+07");
  // The two counts treat a missing field differently: without "|NC" the components show "*",
  // without "|EL" the spectra stay empty.
  struct Case {
    const char* last;
    const char* spectra;
    const char* components;
  } cases[] = {
      {"LAST: |EL300|NC12  \tTotTM=1.0", "300", "12"},
      {"LAST: |EL300", "300", "*"},
      {"LAST:", "", "*"},
  };
  for (const Case& c : cases) {
    const AnalysisConditions counts = show(head + c.last + "\n" + tail);
    EXPECT_EQ(counts.spectra, c.spectra) << c.last;
    EXPECT_EQ(counts.components, c.components) << c.last;
  }
  // The same file without statistics: the noise and count texts stay empty, but the settings are
  // still worded.
  const AnalysisConditions without = show(head + cases[0].last + "\n" + tail, false);
  EXPECT_TRUE(without.noise.empty());
  EXPECT_TRUE(without.spectra.empty());
  EXPECT_FALSE(without.conditions.empty());
  // The doublet line appears only with "%Bad=", and the NOISE fields that are missing here leave
  // no lines of their own.
  const AnalysisConditions doublets = show(std::string(kState) + "\nNOISE: K=1 %Bad=7\n");
  EXPECT_EQ(doublets.noise, "Noise constant:\t1\r\nDoublet m/z:   \t7%\r\n");
}

TEST_F(AnalysisConditionsTest, SampleLinesAndMissingResults) {
  const std::string path = dir.write("RUN1.FIN", std::string(kState) + "\n");
  AnalysisConditions shown = show_analysis_conditions(path, true, context, "S-12", "Water");
  EXPECT_EQ(shown.sample, "Sample: S-12");
  EXPECT_EQ(shown.method, "Method: Water");
  // The method is shown only together with a sample, so an empty sample suppresses "Water" as
  // well.
  shown = show_analysis_conditions(path, true, context, "", "Water");
  EXPECT_TRUE(shown.sample.empty());
  EXPECT_TRUE(shown.method.empty());
  // A missing file is reported before any text is filled in, so even the sample passed by the
  // caller does not appear.
  shown = show_analysis_conditions(dir.file("none.FIN"), true, context, "S", "M");
  EXPECT_EQ(shown.result, kResultNotReadable);
  EXPECT_TRUE(shown.conditions.empty());
  EXPECT_TRUE(shown.sample.empty());
}

// The state line the engine writes shows the settings the run used.
TEST(AnalysisConditionsOfARun, ShowTheSettingsTheEngineRanWith) {
  testing_support::TempDir dir;
  // The engine's context is shared by the whole process, so it is reset here and again at the end
  // to keep settings from passing between tests.
  reset_engine_state();
  // Makes sure the settings come from the file written below and not from a profile that was read
  // earlier.
  platform::profile_clear_cache();
  platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
  AnalysisContext& context = engine_context();
  // Library and data file are built from the same example compounds, so the run has something to
  // identify.
  const std::string library = dir.write("targets.msl", example_library_text(example_compounds()));
  const std::string ini =
      dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                                 "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=0\r\nMINMF=55\r\n"
                                 "SENSIT=60\r\nPEAKWIDTH=7\r\nANALMODE=0\r\n");
  // The path must be set before the settings are loaded, as load_analysis_settings is given only
  // the section name.
  set_context_path(context.ini_file, ini.c_str());
  load_analysis_settings("DA-ZIDO PARMS");
  // The data file lies in a .D folder, and the result is expected beside that folder as
  // EXAMPLE.FIN.
  const std::string data = dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
  set_context_path(context.data_path, data.c_str());
  context.data_file_type = 0;
  context.settings.preprocessing_needed = 1;
  // An assertion rather than an expectation, because without a completed run there is no result
  // file to check.
  ASSERT_EQ(analyze_data_file(&context), 0);
  // A separate context, so the data path checked below must come from the result file and not from
  // the engine's own settings.
  AnalysisContext shown_context;
  const AnalysisConditions shown =
      show_analysis_conditions(dir.file("EXAMPLE.FIN"), true, shown_context, "", "");
  // The expected values go back to the profile: MINMF=55, SENSIT=60, which is worded "Very High",
  // and PEAKWIDTH=7.
  struct Row {
    const char* label;
    const char* line;
  } rows[] = {
      {"Minimum match factor:", "Minimum match factor:   \t  55"},
      {"Sensitivity:", "Sensitivity:            \t  Very High"},
      {"Component width:", "Component width:        \t  7"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(line_of(shown.conditions, row.label), row.line) << row.label;
  // Comes from ANALMODE=0 in the profile, the counterpart of "|TY0" in the state line.
  EXPECT_EQ(shown.analysis_type, "Analyze: Simple");
  EXPECT_EQ(shown.libraries[0].path, library);
  EXPECT_EQ(std::string(shown_context.data_path), data);
  EXPECT_EQ(shown.data_file, "Data: " + dir.file("EXAMPLE"));
  EXPECT_FALSE(shown.noise.empty());
  EXPECT_NE(shown.spectra, "");
  // Takes the recording interface out again, so later tests do not write into it.
  platform::install_user_interface(nullptr);
  reset_engine_state();
}

}  // namespace
