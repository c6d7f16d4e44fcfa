// Runs of the engine through the interface library: data file, scan ranges, progress callback,
// result names, and the same results as the program's own run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "api/kelvo2.h"
#include "api/tests/kelvo2_test_support.h"
#include "main/engine/context/analysis_context.h"
#include "platform/testing/recording_ui.h"

namespace {

using kelvo2_test::Progress;
using kelvo2_test::ProgressLog;
using kelvo2_test::read_file;

// KELVOAnalyze answers this when the progress callback ends the run; a null context gives -5
// instead.
constexpr int kStoppedByCallback = -14;

// The example run and its library in a temporary folder, with a context on KELVO.INI there.
class ExampleRunFixture : public ::testing::Test {
 protected:
  // The example is written first because KELVO_GCMSFileSet refuses a file that does not exist.
  // After this a test can start a run at once.
  void SetUp() override {
    data_ = kelvo2_test::write_example(dir_.path());
    ini_ = dir_.file("KELVO.INI");
    context_ = KELVO_InitDLLEx(ini_.c_str(), kelvo2_test::kSection);
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(KELVO_GCMSFileSet(context_, data_.c_str()), 1);
  }
  // Runs before the members are destroyed, so the context is closed while dir_ still exists.
  void TearDown() override { KELVO_CloseDLL(context_); }

  // Read from disk at each call, so it shows the latest run. A test that must tell a new file from
  // an old one removes the file first.
  std::string elu() const { return read_file(dir_.file("EXAMPLE.ELU")); }

  testing_support::TempDir dir_;
  std::string data_, ini_;
  AnalysisContext* context_ = nullptr;
};

TEST_F(ExampleRunFixture, DataFileGivesTheResultsPathAndType) {
  char buffer[KELVO_PATH_BUFFER];
  ASSERT_EQ(KELVO_GCMSFileGet(context_, buffer), 1);
  EXPECT_EQ(std::string(buffer), dir_.file("EXAMPLE.FIN"));
  ASSERT_EQ(KELVO_GetComponentName(context_, buffer), 1);
  EXPECT_EQ(std::string(buffer), dir_.file("EXAMPLE.ELU"));
  EXPECT_STREQ(context_->data_path, data_.c_str());

  FilesParams files = {};
  std::snprintf(files.data_path, sizeof files.data_path, "%s", data_.c_str());
  // A marker: KELVO_FilesSet fills in the results path and the file type in the caller's structure
  // but must leave this field alone.
  files.reserved = 77;
  ASSERT_EQ(KELVO_FilesSet(context_, &files), 1);
  EXPECT_EQ(std::string(files.results_path), dir_.file("EXAMPLE.FIN"));
  EXPECT_EQ(files.file_type, context_->data_file_type);
  EXPECT_EQ(files.reserved, 77);

  // A refused path changes nothing: the context keeps the data file it had.
  EXPECT_EQ(KELVO_GCMSFileSet(context_, dir_.file("MISSING.D/DATA.MS").c_str()), 0);
  EXPECT_STREQ(context_->data_path, data_.c_str());
  EXPECT_EQ(KELVO_GCMSFileSet(nullptr, data_.c_str()), 0);
  EXPECT_EQ(KELVO_GCMSFileSet(context_, nullptr), 0);
  EXPECT_EQ(KELVO_GCMSFileGet(context_, nullptr), 0);
}

TEST_F(ExampleRunFixture, ComponentNameSearchesTheDotInTheLastComponent) {
  // An answer of 1 means the extension was replaced by .ELU. It is 0 when the last component has
  // no dot, as in a.b/RUN1, where the folder's dot must not count and the path is given back
  // unchanged.
  struct Case {
    std::string results;
    std::string expected;
    int answer;
  };
  const std::string folder = dir_.path();
  for (const Case& c : {Case{folder + "/RUN1.FIN", folder + "/RUN1.ELU", 1},
                        Case{folder + "/a.b/RUN1", folder + "/a.b/RUN1", 0},
                        Case{folder + "/x.y/run.D", folder + "/x.y/run.ELU", 1}}) {
    SCOPED_TRACE(c.results);
    // Written straight into the context, so the name is tested without any such data file on disk.
    std::snprintf(context_->results_path, sizeof context_->results_path, "%s", c.results.c_str());
    char buffer[KELVO_PATH_BUFFER + 8];
    // The fill makes the terminating zero the callee's work, and the 8 extra bytes lie beyond the
    // size the interface promises.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(KELVO_GetComponentName(context_, buffer), c.answer);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
  // A results path of 260 characters whose extension is shorter than ".ELU" does not fit.
  std::string long_path = folder + "/" + std::string(260 - folder.size() - 3, 'r') + ".D";
  ASSERT_EQ(long_path.size(), 260u);
  std::snprintf(context_->results_path, sizeof context_->results_path, "%s", long_path.c_str());
  char buffer[KELVO_PATH_BUFFER + 8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(KELVO_GetComponentName(context_, buffer), 0);
  // The first byte past KELVO_PATH_BUFFER still has the fill, so the refused name did not run over
  // it.
  EXPECT_EQ(buffer[KELVO_PATH_BUFFER], '#');
}

TEST_F(ExampleRunFixture, ScanRangesOfTheRuns) {
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  // The result of the whole file is the yardstick for the ranges below.
  const std::string whole = elu();
  ASSERT_FALSE(whole.empty());
  // A reversed range, 0..0 and a negative start each run the whole file.
  for (auto [first, last] : {std::pair{100, 50}, std::pair{0, 0}, std::pair{-1, 5}}) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    // Removed so that an equal text must come from this run and not from the one before.
    std::filesystem::remove(dir_.file("EXAMPLE.ELU"));
    ASSERT_EQ(KELVOAnalyze(context_, first, last), 0);
    EXPECT_EQ(elu(), whole);
    EXPECT_EQ(context_->settings.scan_range_on, 0);
  }
  ASSERT_EQ(KELVOAnalyze(context_, 60, 120), 0);
  EXPECT_NE(elu(), whole);
  // A range given to KELVOAnalyze holds for that run only; afterwards the settings are back at no
  // range.
  EXPECT_EQ(context_->settings.scan_range_on, 0);
  EXPECT_EQ(context_->settings.range_start, 0);
  EXPECT_EQ(context_->settings.range_end, 0);

  // The range of KELVO_SetScanRegion holds for KELVOAnalyzeGCMS: 0..0 is one scan.
  ASSERT_EQ(KELVO_SetScanRegion(context_, 0, 0), 1);
  // Here 0..0 turns the range on, while the same pair given to KELVOAnalyze means the whole file.
  EXPECT_EQ(context_->settings.scan_range_on, 1);
  FilesParams files = {};
  std::snprintf(files.data_path, sizeof files.data_path, "%s", data_.c_str());
  ASSERT_EQ(KELVOAnalyzeGCMS(context_, &files), 0);
  EXPECT_NE(elu(), whole);
  // Unlike the range passed to KELVOAnalyze, this one stays set after the run.
  EXPECT_EQ(context_->settings.scan_range_on, 1);
  // A reversed region is accepted, with answer 1, and turns the range off.
  ASSERT_EQ(KELVO_SetScanRegion(context_, 5, 4), 1);
  EXPECT_EQ(context_->settings.scan_range_on, 0);
  EXPECT_EQ(KELVO_SetScanRegion(nullptr, 0, 0), 0);
  EXPECT_EQ(KELVOAnalyze(nullptr, -1, -1), -5);
  EXPECT_EQ(KELVODeconvolute(nullptr, -1, -1), -5);
}

TEST_F(ExampleRunFixture, ProgressReportsEachStageRisingAndStopsOnZero) {
  ProgressLog log;
  log.install(context_);
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  ASSERT_FALSE(log.reports.empty());
  EXPECT_EQ(log.reports.front().percent, 0);
  EXPECT_EQ(log.reports.front().text, "Reading Library");
  const std::string base = dir_.file("EXAMPLE");
  bool preprocessing = false, scanning = false;
  int restarts = 0;  // a pass starts again at 0 after a reset of the maximum m/z
  // Starts at 1 because the first report is checked above. "Reading Library" may not come again,
  // so only two texts are allowed from here on.
  for (std::size_t i = 1; i < log.reports.size(); ++i) {
    const Progress& now = log.reports[i];
    preprocessing |= now.text == "Preprocessing";
    scanning |= now.text == base;
    EXPECT_TRUE(now.text == "Preprocessing" || now.text == base) << now.text;
    EXPECT_GE(now.percent, 0);
    EXPECT_LE(now.percent, 100);
    // The first report of a stage has no earlier percent of its own to be compared with.
    if (now.text != log.reports[i - 1].text) continue;
    if (now.percent == 0)
      ++restarts;
    else
      EXPECT_GT(now.percent, log.reports[i - 1].percent);
  }
  EXPECT_LE(restarts, 2);
  EXPECT_TRUE(preprocessing);
  EXPECT_TRUE(scanning);

  // The full run above left this file. With it gone, the check below shows that a stopped run
  // writes none.
  std::filesystem::remove(dir_.file("EXAMPLE.ELU"));
  ProgressLog stopping;
  // stop_at counts reports from 0, so the run ends at the very first one.
  stopping.stop_at = 0;
  stopping.install(context_);
  EXPECT_EQ(KELVOAnalyze(context_, -1, -1), kStoppedByCallback);
  ASSERT_EQ(stopping.reports.size(), 1u);
  EXPECT_EQ(stopping.reports[0].text, "Reading Library");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("EXAMPLE.ELU")));

  ProgressLog later;
  later.stop_at = 3;
  later.install(context_);
  EXPECT_EQ(KELVOAnalyze(context_, -1, -1), kStoppedByCallback);
  // Reports 0 to 3 make four. A fifth would mean that the engine went on calling after it was told
  // to stop.
  EXPECT_EQ(later.reports.size(), 4u);

  // A null callback takes the stopping one away, so the next run goes through to 0 again.
  ASSERT_EQ(KELVO_SetCallback(context_, 0, nullptr), 1);
  EXPECT_EQ(KELVO_SetCallback(nullptr, 0, nullptr), 0);
  EXPECT_EQ(KELVOAnalyze(context_, -1, -1), 0);
}

TEST_F(ExampleRunFixture, DataChangedFlagFollowsThePathAndThePreprocessing) {
  EXPECT_EQ(context_->settings.preprocessing_needed, 1);
  // Not yet preprocessed: the same path again leaves the data to be preprocessed.
  ASSERT_EQ(KELVO_GCMSFileSet(context_, data_.c_str()), 1);
  EXPECT_EQ(context_->settings.preprocessing_needed, 1);
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  // The run has done the preprocessing. Setting the same path again must not ask for it a second
  // time.
  EXPECT_EQ(context_->settings.preprocessing_needed, 0);
  ASSERT_EQ(KELVO_GCMSFileSet(context_, data_.c_str()), 1);
  EXPECT_EQ(context_->settings.preprocessing_needed, 0);
  EXPECT_STREQ(context_->previous_data_path, context_->data_path);

  // The same helper writes this example in another folder, so the path is new. That sets the flag
  // again and moves the old path to previous_data_path.
  const std::string other = kelvo2_test::write_example(dir_.file("other"));
  ASSERT_EQ(KELVO_GCMSFileSet(context_, other.c_str()), 1);
  EXPECT_EQ(context_->settings.preprocessing_needed, 1);
  EXPECT_STREQ(context_->previous_data_path, data_.c_str());
}

TEST_F(ExampleRunFixture, DeconvolutionWritesComponentsWithoutFinalResults) {
  char before[KELVO_PATH_BUFFER];
  // Kept to show that deconvolution leaves the results path as it was, although it writes no .FIN
  // file.
  KELVO_GCMSFileGet(context_, before);
  ProgressLog log;
  log.install(context_);
  ASSERT_EQ(KELVODeconvolute(context_, -1, -1), 0);
  EXPECT_FALSE(elu().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("EXAMPLE.FIN")));
  char after[KELVO_PATH_BUFFER];
  KELVO_GCMSFileGet(context_, after);
  EXPECT_STREQ(after, before);
  bool analyzing = false;
  // This stage reports as "Analyzing", where KELVOAnalyze reports the results path without its
  // extension.
  for (const Progress& p : log.reports) analyzing |= p.text == "Analyzing";
  EXPECT_TRUE(analyzing);
}

TEST_F(ExampleRunFixture, MissingFileRunsNothing) {
  ProgressLog log;
  log.install(context_);
  FilesParams files = {};
  std::snprintf(files.data_path, sizeof files.data_path, "%s", dir_.file("NONE.D/DATA.MS").c_str());
  // A completed run also answers 0, so the answer alone does not tell the two apart. The empty log
  // and the absent .ELU show that nothing ran.
  EXPECT_EQ(KELVOAnalyzeGCMS(context_, &files), 0);
  EXPECT_EQ(KELVOAnalyzeGCMS(context_, nullptr), 0);
  EXPECT_EQ(KELVOAnalyzeGCMS(nullptr, &files), 0);
  EXPECT_TRUE(log.reports.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("EXAMPLE.ELU")));
}

// A run writes nothing into the INI file and asks nothing, whichever way the largest m/z differs
// from the setting: HIGHMZAUTO 1 resets the maximum in memory (the example's scans end at m/z 300,
// below the 400 set), HIGHMZAUTO 0 with a lower setting keeps that setting.
TEST_F(ExampleRunFixture, RunsWriteNoKeyAndAskNothing) {
  // Set up before the loop, so the counts at the end cover both runs.
  testing_support::RecordingUi ui;
  struct Case {
    int high_mz_auto;
    int max_mz;
  };
  for (const Case& c : {Case{1, 400}, Case{0, 200}}) {
    SCOPED_TRACE(c.high_mz_auto);
    int32_t instr[7] = {1, 40, c.high_mz_auto, c.max_mz, -1, 0, 0};
    ASSERT_EQ(KELVO_InstrSet(context_, instr), 1);
    // Read after KELVO_InstrSet, so that only a change made by the run itself can show.
    const std::string before = read_file(ini_);
    ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
    EXPECT_EQ(read_file(ini_), before);
    // With 1 the setting falls from 400 to the 300 found in the data; with 0 it stays at 200
    // although the scans go higher.
    EXPECT_EQ(context_->settings.max_mz, c.high_mz_auto == 1 ? 300 : c.max_mz);
  }
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 0);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), 0);
}

// RANGE_LOW and RANGE_HI in the context's INI give no scan range.
TEST_F(ExampleRunFixture, IniScanRangeIsNotApplied) {
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  const std::string whole = elu();
  // Written to the context's own section and to the other one. The range 60 to 120 is one that
  // changes the result when given to KELVOAnalyze, so an equal result means the keys had no
  // effect.
  for (const char* section : {kelvo2_test::kSection, "DA-ZIDO PARMS"}) {
    platform::profile_write_string(ini_, section, "RANGE_LOW", "60");
    platform::profile_write_string(ini_, section, "RANGE_HI", "120");
  }
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  EXPECT_EQ(elu(), whole);
}

// The report is the job library's; so is the library search.
TEST_F(ExampleRunFixture, ServicesAreTheJobLibrarys) {
  // The run comes first because the report and the search below take its .FIN file.
  ASSERT_EQ(KELVOAnalyze(context_, -1, -1), 0);
  const std::string fin = dir_.file("EXAMPLE.FIN");
  const std::string report = dir_.file("report.txt");
  // Success is 0 and failure -1, as the missing folder below shows.
  EXPECT_EQ(KELVO_BuildReport(report.c_str(), fin.c_str(), ini_.c_str(), 0, 1, 0), 0);
  EXPECT_FALSE(read_file(report).empty());
  // A report that cannot be written fails and says so.
  const std::string unwritable = dir_.file("no-such-folder/report.txt");
  EXPECT_EQ(KELVO_BuildReport(unwritable.c_str(), fin.c_str(), ini_.c_str(), 0, 1, 0), -1);
  // No search library folder is set in the INI: the search does not run.
  EXPECT_EQ(KELVO_SearchVORN(fin.c_str(), ini_.c_str(), kelvo2_test::kSection), 0);
  // A data file in place of a .FIN file gives the same answer.
  EXPECT_EQ(KELVO_SearchVORN(data_.c_str(), ini_.c_str(), kelvo2_test::kSection), 0);
}

// Two contexts one after the other, and the program's own run, on copies of the example.
TEST(Kelvo2Runs, ContextsAndTheProgramWriteTheSameResults) {
  testing_support::TempDir dir;
  std::string elu[2], fin[2];
  // Each pass has its own folder and INI file, and closes its context before the next is opened,
  // so a difference would point to state left over between contexts.
  for (int n = 0; n < 2; ++n) {
    const std::string folder = dir.file("copy" + std::to_string(n));
    const std::string data = kelvo2_test::write_example(folder);
    AnalysisContext* context =
        KELVO_InitDLLEx((folder + "/KELVO.INI").c_str(), kelvo2_test::kSection);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(KELVO_GCMSFileSet(context, data.c_str()), 1);
    ASSERT_EQ(KELVOAnalyze(context, -1, -1), 0);
    KELVO_CloseDLL(context);
    // Masked with the copy's own folder, because the copies are in different places.
    elu[n] = kelvo2_test::masked(read_file(folder + "/EXAMPLE.ELU"), folder);
    fin[n] = kelvo2_test::masked(read_file(folder + "/EXAMPLE.FIN"), folder);
    ASSERT_FALSE(elu[n].empty());
  }
  EXPECT_EQ(elu[0], elu[1]);
  EXPECT_EQ(fin[0], fin[1]);

  // The two contexts have been compared by now, so that part is tested even where the program is
  // not at hand.
  if (!testing_support::built_program_folder()) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  const std::string folder = dir.file("program");
  kelvo2_test::write_example(folder);
  const std::string ini =
      kelvo2_test::write_program_ini(dir.file("copy0/KELVO.INI"), dir.file("program.ini"));
  // Must follow write_program_ini, which makes the file. The library is then taken from the
  // program's own folder, the one that is masked below.
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "LIB", folder + "/dazido.msl");
  ASSERT_EQ(kelvo2_test::run_program_copy(dir.path(), ini, folder + "/EXAMPLE.D"), 0);
  // elu[0] was masked when it was read, so only the program's text is masked here. An empty
  // difference means equal.
  EXPECT_EQ(kelvo2_test::first_difference(
                kelvo2_test::masked(read_file(folder + "/EXAMPLE.ELU"), folder), elu[0]),
            "");
  EXPECT_EQ(kelvo2_test::first_difference(
                kelvo2_test::masked(read_file(folder + "/EXAMPLE.FIN"), folder), fin[0]),
            "");
}

}  // namespace
