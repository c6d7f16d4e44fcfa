// The run driver: early stops and failures, the maximum m/z question, the decimal-comma locale,
// and whole analyses of a synthetic and of the real ChemStation run.
#include "main/engine/run/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/results/final_results.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "main/engine/support/name_hash.h"
#include "platform/files.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/test_data.h"

namespace {

// Compounds as Gaussians (sigma 1.5 scans) over a background of 20 counts on m/z 40 up to `top_mz`,
// with counting noise, one scan every 0.5 s from 1 minute on.
std::string synthetic_file(const std::vector<ExampleCompound>& compounds, int scans,
                           int top_mz = 199) {
  return example_data_file(compounds, {scans, 40, top_mz});
}

const std::vector<ExampleCompound> kDriverCompounds = {
    {"Toluene-like", {{91, 999}, {92, 620}, {65, 110}, {63, 60}, {51, 40}}, 60, 2e5},
    {"Hexanone-like", {{43, 999}, {58, 560}, {100, 120}, {71, 90}, {85, 40}}, 62, 2e5},
    {"Chlorobenzene-like", {{112, 999}, {77, 460}, {114, 320}, {51, 150}, {50, 80}}, 120, 2e5},
};

// The hidden files of the folder: what a run leaves under temporary names.
std::vector<std::string> hidden_files(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

// Limits the size of the files written once the scan pass sends a progress of `from_percent` or
// more (its texts are the result base name): with 99, what the pass wrote is whole and what comes
// after it meets the limit.
struct LateFileSizeLimit {
  std::string scan_pass_text;
  int from_percent = 0;
  rlim_t bytes = 0;
  std::unique_ptr<testing_support::FileSizeLimit> limit;

  static int on_progress(ProgressUserValue self, int percent, const char* text) {
    auto* late = reinterpret_cast<LateFileSizeLimit*>(self);
    if (percent >= late->from_percent && text == late->scan_pass_text && !late->limit)
      late->limit = std::make_unique<testing_support::FileSizeLimit>(late->bytes);
    return 1;
  }
};

// Compounds apart from each other, so that the ranked component file outgrows the final results of
// a run without hits.
const std::vector<ExampleCompound> kSeparateCompounds = {
    {"Toluene-like", {{91, 999}, {92, 620}, {65, 110}, {63, 60}, {51, 40}}, 30, 2e5},
    {"Hexanone-like", {{43, 999}, {58, 560}, {100, 120}, {71, 90}, {85, 40}}, 55, 2e5},
    {"Chlorobenzene-like", {{112, 999}, {77, 460}, {114, 320}, {51, 150}, {50, 80}}, 80, 2e5},
    {"Octane-like", {{57, 999}, {43, 800}, {85, 300}, {71, 200}, {114, 60}}, 105, 2e5},
    {"Phenol-like", {{94, 999}, {66, 300}, {65, 200}, {95, 70}, {39, 60}}, 130, 2e5},
    {"Styrene-like", {{104, 999}, {103, 450}, {78, 350}, {51, 150}, {77, 120}}, 155, 2e5},
};

class RunDriverTest : public EngineFixture {
 protected:
  // The program INI with the run's settings, the data file and the context ready to analyse.
  void prepare(const std::string& data_file, const std::string& extra_keys = "") {
    dir.write("targets.msl", example_library_text(kDriverCompounds));
    prepare_keeping_library(data_file, extra_keys);
  }
  // As prepare, with the library file left as it is.
  void prepare_keeping_library(const std::string& data_file, const std::string& extra_keys = "") {
    // Keys given first win: of two equal keys the first is the one read.
    write_ini(extra_keys + "LIB=" + dir.file("targets.msl") +
              "\r\nLOMASS=40\r\nMXMASS=200\r\nHIGHMZAUTO=1\r\nSCANDIR=0\r\nMINMF=60\r\n");
    dir.write("RUN1.D/DATA.MS", data_file);
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
    context().data_file_type = 0;
    settings().preprocessing_needed = 1;
  }
};

TEST_F(RunDriverTest, StopsAtReadingLibraryBeforeAnyFile) {
  prepare(synthetic_file(kDriverCompounds, 200));
  context().progress_callback = [](ProgressUserValue, int, const char* text) {
    return std::string(text) == "Reading Library" ? 0 : 1;
  };
  EXPECT_EQ(analyze_data_file(&context()), kErrorStoppedByUser);
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.ELU")));
}

TEST_F(RunDriverTest, EmptyAndShortFiles) {
  struct Case {
    int scans;
    int code;
  } cases[] = {
      {0, kErrorEmptyDataFile}, {12, kErrorTooFewScans}, {-1, kErrorCannotOpenThroughReader}};
  for (const Case& c : cases) {
    prepare(synthetic_file({}, std::max(c.scans, 0)));
    if (c.scans < 0) dir.write("RUN1.D/DATA.MS", "too short to be a data file");
    EXPECT_EQ(analyze_data_file(&context()), c.code) << c.scans;
  }
  set_context_path(context().data_path, dir.file("RUN2.D/DATA.MS").c_str());  // no such file
  EXPECT_EQ(analyze_data_file(&context()), kErrorCannotOpenData);
  set_context_path(context().data_path, dir.file("missing/sub/run.ms").c_str());
  EXPECT_EQ(analyze_data_file(&context()), kErrorResultFile);  // the .ELU cannot be created there
}

TEST_F(RunDriverTest, AnalysesASyntheticRunEndToEnd) {
  prepare(synthetic_file(kDriverCompounds, 200));
  ASSERT_EQ(analyze_data_file(&context()), 0);
  std::string fin = dir.read("RUN1.FIN");
  EXPECT_NE(fin.find("\r\n3 Identified Compounds\r\n"), std::string::npos) << fin;
  // Each identification's hit line follows the line of its component, which carries its |RT.
  constexpr double kHalfScan = 0.5 / 60 / 2;  // minutes
  for (const ExampleCompound& c : kDriverCompounds) {
    std::size_t hit = fin.find(std::string("|NA") + c.name + "\r\n");
    ASSERT_NE(hit, std::string::npos) << c.name << "\n" << fin;
    std::size_t component = fin.rfind("\r\n|SC", hit);
    ASSERT_NE(component, std::string::npos) << c.name;
    std::size_t rt = fin.find("|RT", component);
    ASSERT_LT(rt, hit) << c.name;
    EXPECT_NEAR(std::atof(fin.c_str() + rt + 3), 1.0 + c.apex_scan * 0.5 / 60, kHalfScan) << c.name;
  }
  const std::size_t last = fin.find("LAST: |EL");
  ASSERT_NE(last, std::string::npos);
  EXPECT_GE(std::atoi(fin.c_str() + last + 9), 3);  // the components kept by the ranking
  EXPECT_NE(fin.find("TotTM=", last), std::string::npos);
  EXPECT_FALSE(platform::file_exists(dir.file("RUN1.RES")));
  std::string elu = dir.read("RUN1.ELU");
  EXPECT_NE(elu.find("|OR"), std::string::npos);
  EXPECT_STREQ(context().results_path, dir.file("RUN1.FIN").c_str());
}

TEST_F(RunDriverTest, AnalysesTheRealAgilentRunWithTheMassBankLibrary) {
  auto data = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  auto records = library_support::massbank_records();
  if (!data || !records) GTEST_SKIP() << "no test data";
  std::string library = dir.write("massbank.msl", library_support::library_text(*records, "\r\n"));
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*data, bytes));
  dir.write("GC01.D/DATA.MS", bytes);
  write_ini("LIB=" + library + "\r\nLOMASS=50\r\nMXMASS=610\r\nHIGHMZAUTO=1\r\n");
  load_analysis_settings("DA-ZIDO PARMS");
  set_context_path(context().data_path, dir.file("GC01.D/DATA.MS").c_str());
  context().data_file_type = 0;
  settings().preprocessing_needed = 1;
  ASSERT_EQ(analyze_data_file(&context()), 0);
  std::string fin = dir.read("GC01.FIN");
  std::string elu = dir.read("GC01.ELU");
  const int components = library_support::record_count(elu);
  EXPECT_GT(components, 50);
  EXPECT_NE(fin.find("Identified Compounds"), std::string::npos);
  // The identifications with their net match factors, for the log.
  std::printf("components=%d\n", components);
  for (std::size_t at = fin.find("|NA"); at != std::string::npos; at = fin.find("|NA", at + 1)) {
    std::size_t factor = fin.find("|FN", at);
    std::string name = fin.substr(at + 3, fin.find('\r', at) - at - 3);
    if (factor != std::string::npos)
      std::printf("  %s: FN %d\n", name.c_str(), std::atoi(fin.c_str() + factor + 3));
  }
}

TEST_F(RunDriverTest, AFailedPassPutsThePreviousComponentFileBack) {
  prepare(synthetic_file(kDriverCompounds, 200));
  dir.write("RUN1.ELU", "previous components");
  dir.write("RUN1.FIN", "previous results");
  dir.write("RUN1.D/DATA.MS", synthetic_file({}, 12));  // too few scans: the pass fails
  EXPECT_EQ(analyze_data_file(&context()), kErrorTooFewScans);
  EXPECT_EQ(dir.read("RUN1.ELU"), "previous components");
  EXPECT_EQ(dir.read("RUN1.FIN"), "previous results");

  dir.write("RUN1.D/DATA.MS", synthetic_file(kDriverCompounds, 200));
  settings().preprocessing_needed = 1;
  ASSERT_EQ(analyze_data_file(&context()), 0);
  EXPECT_NE(dir.read("RUN1.ELU"), "previous components");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4);  // ini, library, .ELU, .FIN: no file kept aside is left
}

TEST_F(RunDriverTest, FinalResultsThatCannotBeWrittenKeepThePreviousComponentFile) {
  prepare(synthetic_file(kDriverCompounds, 200));
  dir.write("RUN1.ELU", "previous components");
  std::filesystem::create_directory(dir.file("RUN1.FIN"));  // no file can take this place
  EXPECT_EQ(analyze_data_file(&context()), kErrorFinalResultsFile);
  EXPECT_EQ(dir.read("RUN1.ELU"), "previous components");
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
}

// Results that are links into another file system, where no file of the run's folder can be renamed
// to, are written through their links all the same, and the links stay.
TEST_F(RunDriverTest, ResultsLinkedIntoAnotherFileSystemAreWrittenThroughTheirLinks) {
  namespace fs = std::filesystem;
  const std::optional<std::string> linked = platform::make_temp_folder("/dev/shm", "kelvo-links");
  if (!linked) GTEST_SKIP() << "no folder in /dev/shm";
  struct Removed {
    std::string folder;
    ~Removed() { fs::remove_all(folder); }
  } removed{*linked};
  // A file of the run's folder that cannot be renamed into the other folder tells that it lies in
  // another file system.
  std::error_code error;
  fs::rename(dir.write("probe", ""), *linked + "/probe", error);
  if (error != std::errc::cross_device_link) GTEST_SKIP() << "/dev/shm is no other file system";
  prepare(synthetic_file(kDriverCompounds, 200));
  for (const char* name : {"RUN1.ELU", "RUN1.FIN"}) {
    const std::string target = *linked + "/" + name;
    std::FILE* file = std::fopen(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("previous", file);
    std::fclose(file);
    fs::create_symlink(target, dir.file(name));
  }
  ASSERT_EQ(analyze_data_file(&context()), 0);
  for (const char* name : {"RUN1.ELU", "RUN1.FIN"}) {
    EXPECT_TRUE(fs::is_symlink(dir.file(name))) << name;
    EXPECT_NE(dir.read(name), "previous") << name;
  }
  EXPECT_NE(dir.read("RUN1.FIN").find("LAST: |EL"), std::string::npos);
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(hidden_files(*linked), std::vector<std::string>{});
}

// A full disk (a limit on the size of the files written) while the scan pass writes its files, or
// while the ranking rewrites the component file, fails the run and leaves the previous component
// file and final results as they were, with nothing left under a temporary name.
TEST_F(RunDriverTest, AFullDiskLeavesThePreviousResultsWhole) {
  // Without hits the hits file and the final results stay smaller than the component file.
  const std::string unrelated =
      dir.write("unrelated.msl", "NAME:Unrelated\r\nNum Peaks: 2\r\n(300 999)(305 500)\r\n\r\n");
  struct Case {
    const char* name;
    std::string keys;
    int from_percent;
  } cases[] = {
      {"during the scan pass", "", 0},
      {"during the ranking", "LIB=" + unrelated + "\r\n", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(synthetic_file(kSeparateCompounds, 200), c.keys);
    ASSERT_EQ(analyze_data_file(&context()), 0);
    const std::string elu = dir.read("RUN1.ELU");
    const std::string fin = dir.read("RUN1.FIN");
    LateFileSizeLimit late{dir.file("RUN1"), c.from_percent, 1000, nullptr};
    if (c.from_percent > 0) {
      // Room for the final results, not for the ranked component file.
      late.bytes = elu.size() - 1;
      ASSERT_GT(late.bytes, fin.size()) << "the ranking must be the first to meet the limit";
    }
    prepare(synthetic_file(kSeparateCompounds, 200), c.keys);
    context().progress_callback = LateFileSizeLimit::on_progress;
    context().progress_user_value = reinterpret_cast<ProgressUserValue>(&late);
    const int code = analyze_data_file(&context());
    ASSERT_NE(late.limit, nullptr);
    late.limit.reset();
    EXPECT_EQ(code, kErrorResultFile);
    EXPECT_EQ(dir.read("RUN1.ELU"), elu);
    EXPECT_EQ(dir.read("RUN1.FIN"), fin);
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
    context().progress_callback = nullptr;
  }
}

// What a run that died left under temporary names goes with the next run of the same base name;
// the temporary files of other runs and files that only look alike stay.
TEST_F(RunDriverTest, TheNextRunRemovesWhatADeadRunOfItsBaseNameLeft) {
  prepare(synthetic_file(kDriverCompounds, 200));
  const std::vector<std::string> stale = {".RUN1.ELU.a1B2c3", ".RUN1.RES.x9Y8z7",
                                          ".RUN1.FIN.Qq0000", ".RUN1.ELU.el1"};
  const std::vector<std::string> others = {".RUN10.ELU.a1B2c3", ".RUN2.FIN.Qq0000",
                                           "RUN1.ELU.a1B2c3", ".RUN1.CAL.a1B2c3"};
  for (const std::string& name : stale) dir.write(name, "left by a run that died");
  for (const std::string& name : others) dir.write(name, "not this run's");
  ASSERT_EQ(analyze_data_file(&context()), 0);
  for (const std::string& name : stale)
    EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  for (const std::string& name : others) EXPECT_EQ(dir.read(name), "not this run's") << name;
}

// A line of a marker: the result's extension, the hash of the bytes written into its temporary
// file and the temporary file's name.
std::string marked(const char* extension, std::string_view bytes, const char* name) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(name_hash(bytes)));
  return std::string(extension) + " " + hash + " " + name + "\n";
}

// A run that died between putting its component file and its final results in place left its
// marker and temporary files. The next run, even one that fails, puts the listed results in place
// when they are all there and as they were written, else drops the marker; either way nothing of
// it is left.
TEST_F(RunDriverTest, TheNextRunFinishesPuttingInPlaceWhatADeadRunBegan) {
  const std::string elu = marked("ELU", "new components", ".RUN1.ELU.aaaaaa");
  const std::string fin = marked("FIN", "new results", ".RUN1.FIN.bbbbbb");
  struct Case {
    const char* name;
    std::string marker;
    const char* fin;  // the final results after the next run
  } cases[] = {
      {"both results listed", "RUN1\n" + elu + fin, "new results"},
      {"the component file put in place already",
       "RUN1\n" + marked("ELU", "new components", ".RUN1.ELU.eeeeee") + fin, "new results"},
      {"a listed file missing and its result another",
       "RUN1\n" + elu + marked("FIN", "other results", ".RUN1.FIN.ffffff"), "old results"},
      {"only the component file listed", "RUN1\n" + elu, "old results"},
      {"a listed file is missing",
       "RUN1\n" + elu + marked("FIN", "new results", ".RUN1.FIN.cccccc"), "old results"},
      {"a listed file not as it was written",
       "RUN1\n" + elu + marked("FIN", "other results", ".RUN1.FIN.bbbbbb"), "old results"},
      {"cut short", "RUN1\n" + elu + fin.substr(0, fin.size() - 5), "old results"},
      {"no hashes", "RUN1\nELU .RUN1.ELU.aaaaaa\nFIN .RUN1.FIN.bbbbbb\n", "old results"},
      {"a file that is no temporary file of the run",
       "RUN1\n" + marked("FIN", "unrelated", "unrelated"), "old results"},
      {"a file in another folder",
       "RUN1\n" + marked("FIN", "unrelated", ".RUN1.FIN.bbbbbb/../unrelated"), "old results"},
      {"the hits file", "RUN1\n" + marked("RES", "hits", ".RUN1.RES.dddddd"), "old results"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(synthetic_file({}, 12));  // too few scans: the next run fails after it began
    dir.write("RUN1.ELU", "new components");
    dir.write("RUN1.FIN", "old results");
    dir.write("unrelated", "unrelated");
    dir.write(".RUN1.ELU.aaaaaa", "new components");
    dir.write(".RUN1.FIN.bbbbbb", "new results");
    dir.write(".RUN1.RES.dddddd", "hits");
    dir.write(".RUN1.PUT", c.marker);
    EXPECT_EQ(analyze_data_file(&context()), kErrorTooFewScans);
    EXPECT_EQ(dir.read("RUN1.ELU"), "new components");
    EXPECT_EQ(dir.read("RUN1.FIN"), c.fin);
    EXPECT_EQ(dir.read("unrelated"), "unrelated");
    EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
  }
  // A marker of another base name whose temporary names begin alike is left alone.
  dir.write(".RUN1.PUT", "RUN2\nFIN .RUN1.FIN.bbbbbb\n");
  EXPECT_EQ(analyze_data_file(&context()), kErrorTooFewScans);
  EXPECT_EQ(dir.read(".RUN1.PUT"), "RUN2\nFIN .RUN1.FIN.bbbbbb\n");
  EXPECT_EQ(dir.read("RUN1.FIN"), "old results");
}

// A result base name of 250 characters, near the longest the run takes, still leaves room for the
// temporary names in the run's path fields.
TEST_F(RunDriverTest, AnalysesADataSetWhoseBaseNameHas250Characters) {
  prepare(synthetic_file(kDriverCompounds, 200));
  const std::size_t folder = dir.path().size() + 1;
  ASSERT_LT(folder, 200u) << "the temporary folder's path is too long for this test";
  const std::string stem(250 - folder, 'r');
  dir.write(stem + ".D/DATA.MS", synthetic_file(kDriverCompounds, 200));
  set_context_path(context().data_path, dir.file(stem + ".D/DATA.MS").c_str());
  ASSERT_EQ(std::string(context().data_path), dir.file(stem + ".D/DATA.MS"));
  ASSERT_EQ(analyze_data_file(&context()), 0);
  EXPECT_EQ(std::string(context().results_path).size(), 254u);
  EXPECT_NE(dir.read(stem + ".ELU").find("NAME:"), std::string::npos);
  EXPECT_NE(dir.read(stem + ".FIN").find("Identified Compounds"), std::string::npos);
  EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
}

// A library without records, or a library or data file that is no regular file, ends the run with
// the load or open error before anything replaces the previous results.
TEST_F(RunDriverTest, RefusesLibrariesAndDataFilesItCannotRead) {
  std::filesystem::create_directory(dir.file("folder.msl"));
  struct Case {
    const char* name;
    std::string library;  // empty: the targets
    bool data_is_a_device;
    int code;
  } cases[] = {
      {"empty library", dir.write("empty.msl", ""), false, kLibraryUnreadable},
      {"library of blank lines", dir.write("blank.msl", "\r\n \r\n"), false, kLibraryUnreadable},
      {"library is a folder", dir.file("folder.msl"), false, kLibraryFileNotOpened},
      {"library is a device", "/dev/null", false, kLibraryFileNotOpened},
      {"data file is a device", "", true, kErrorCannotOpenData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("RUN1.FIN", "previous results");
    std::filesystem::remove(dir.file("RUN1.D/DATA.MS"));
    prepare(synthetic_file(kDriverCompounds, 200),
            c.library.empty() ? "" : "LIB=" + c.library + "\r\n");
    if (c.data_is_a_device) {
      std::filesystem::remove(dir.file("RUN1.D/DATA.MS"));
      std::filesystem::create_symlink("/dev/null", dir.file("RUN1.D/DATA.MS"));
    }
    EXPECT_EQ(analyze_data_file(&context()), c.code);
    EXPECT_EQ(dir.read("RUN1.FIN"), "previous results");
  }
}

// A scan that cannot be read fails the run with the reader's code, whether preprocessing or the
// scan pass meets it, and the previous results stay as they were.
TEST_F(RunDriverTest, AScanThatCannotBeReadFailsTheRun) {
  const std::string whole = synthetic_file(kDriverCompounds, 200);
  const std::string cut = whole.substr(0, whole.size() * 3 / 4);  // the last scans are missing
  for (bool preprocess : {true, false}) {
    SCOPED_TRACE(preprocess ? "read by preprocessing" : "read by the scan pass");
    prepare(whole);
    ASSERT_EQ(analyze_data_file(&context()), 0);
    const std::string elu = dir.read("RUN1.ELU");
    const std::string fin = dir.read("RUN1.FIN");
    dir.write("RUN1.D/DATA.MS", cut);
    settings().preprocessing_needed = preprocess ? 1 : 0;  // 0: the statistics of the first run
    EXPECT_EQ(analyze_data_file(&context()), kErrorCannotGetScan);
    EXPECT_EQ(dir.read("RUN1.ELU"), elu);
    EXPECT_EQ(dir.read("RUN1.FIN"), fin);
  }
}

TEST_F(RunDriverTest, MaximumMzMismatchIsAskedOrResetAsTheSettingsSay) {
  // An ion at m/z 417 with the maximum m/z at 400: detected 17 units above the setting.
  std::vector<ExampleCompound> compounds = kDriverCompounds;
  compounds[2].spectrum.push_back({417, 300});
  struct Case {
    const char* name;
    const char* keys;
    std::optional<int> answer;  // the person's answer; none: the answer of a run without a person
    int run_flags;
    int questions;
    int max_mz_after;
  } cases[] = {
      {"asked, reset", "HIGHMZAUTO=0\r\n", platform::kAnswerYes, 0, 1, 420},
      {"asked, kept", "HIGHMZAUTO=0\r\n", platform::kAnswerNo, 0, 1, 400},
      {"unattended, kept", "HIGHMZAUTO=0\r\n", std::nullopt, 0, 1, 400},
      {"batch job, not asked", "HIGHMZAUTO=0\r\n", std::nullopt, kRunFlagBatch, 0, 400},
      {"automatic reset", "HIGHMZAUTO=1\r\n", std::nullopt, 0, 0, 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::RecordingUi ui;
    if (c.answer) ui->answers.push_back(*c.answer);
    prepare(synthetic_file(compounds, 200, 417), std::string(c.keys) + "MXMASS=400\r\n");
    context().run_flags = c.run_flags;
    const std::string ini_before = dir.read("dazido.ini");
    ASSERT_EQ(analyze_data_file(&context()), 0);
    EXPECT_EQ(ui->count(platform::UiEvent::Question), c.questions);
    if (c.max_mz_after == 400) {
      EXPECT_EQ(dir.read("dazido.ini"), ini_before);  // nothing written
    }
    for (const platform::UiEvent& event : ui->events) {
      if (event.kind != platform::UiEvent::Question) continue;
      EXPECT_EQ(event.caption, "Maximum m/z Mismatch");
      EXPECT_EQ(
          event.text,
          "Highest DETECTED m/z = 417 is above maximum SETTING m/z = 400 by 17 units. Reset?");
    }
    EXPECT_EQ(settings().max_mz, c.max_mz_after);
    EXPECT_EQ(platform::profile_read_int(ini, "DA-ZIDO PARMS", "MXMASS", 0), c.max_mz_after);
  }
}

// Sets the process locale for the life of the object and puts the previous one back.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous != nullptr ? previous : "C";
    set_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool set() const { return set_; }

 private:
  std::string previous_;
  bool set_ = false;
};

// The second run of the process parses its unchanged library no more and writes the same files as
// the first.
TEST_F(RunDriverTest, ASecondRunWithTheUnchangedLibraryWritesTheSameFiles) {
  const auto library_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::string outputs[2][2];
  for (int run = 0; run < 2; ++run) {
    if (run == 0) {
      prepare(synthetic_file(kDriverCompounds, 200));
      std::filesystem::last_write_time(dir.file("targets.msl"), library_time);
    } else {
      prepare_keeping_library(synthetic_file(kDriverCompounds, 200));
    }
    ASSERT_EQ(analyze_data_file(&context()), 0);
    EXPECT_EQ(engine_library_cache().parses, 1);
    EXPECT_EQ(engine_library().total(), 0);  // the store is freed after the run
    outputs[run][0] = dir.read("RUN1.ELU");
    outputs[run][1] = dir.read("RUN1.FIN");
    std::remove(dir.file("RUN1.ELU").c_str());
    std::remove(dir.file("RUN1.FIN").c_str());
  }
  EXPECT_EQ(outputs[1][0], outputs[0][0]);
  EXPECT_EQ(outputs[1][1], outputs[0][1]);
  EXPECT_NE(outputs[0][1].find("3 Identified Compounds"), std::string::npos);
}

// The pass resolves its key models beside the model-peak finding when it may use a second
// thread: the files and the code are those of a pass on one thread, over a run whose resolutions
// read rows the scan ring has used several times over, within a scan range, and when the
// component file fills up halfway through the pass.
TEST_F(RunDriverTest, ThePassWithItsResolutionsBesideItWritesWhatOneThreadWrites) {
  std::vector<ExampleCompound> spread;
  for (int offset : {0, 300, 600})
    for (ExampleCompound compound : kSeparateCompounds) {
      compound.apex_scan += offset;
      spread.push_back(compound);
    }
  const std::string run = synthetic_file(spread, 800);
  struct Case {
    const char* what;
    int range_start, range_end;  // no range when 0
    int full_from_percent;       // no limit when 0
  } cases[] = {
      {"the whole run", 0, 0, 0},
      {"a scan range", 250, 640, 0},
      {"a component file that fills up", 0, 0, 50},
  };
  // One thread, then beside the pass with the fits on the extracting thread, on one more thread,
  // and on as many as they may use.
  const char* const threads[] = {"1", "2", "3", "8"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string outputs[std::size(threads)][2];
    int codes[std::size(threads)] = {};
    for (std::size_t t = 0; t < std::size(threads); ++t) {
      SCOPED_TRACE(testing::Message() << "KELVO_THREADS=" << threads[t]);
      testing_support::ScopedEnvironment scoped("KELVO_THREADS", threads[t]);
      dir.write("RUN1.ELU", "previous components");
      dir.write("RUN1.FIN", "previous results");
      prepare(run);
      if (c.range_start > 0) {
        settings().scan_range_on = 1;
        settings().range_start = c.range_start;
        settings().range_end = c.range_end;
      }
      LateFileSizeLimit full{dir.file("RUN1"), c.full_from_percent, 1, nullptr};
      if (c.full_from_percent > 0) {
        context().progress_callback = LateFileSizeLimit::on_progress;
        context().progress_user_value = reinterpret_cast<ProgressUserValue>(&full);
      }
      codes[t] = analyze_data_file(&context());
      full.limit.reset();
      context().progress_callback = nullptr;
      outputs[t][0] = dir.read("RUN1.ELU");
      outputs[t][1] = dir.read("RUN1.FIN");
      EXPECT_EQ(hidden_files(dir.path()), std::vector<std::string>{});
      EXPECT_EQ(codes[t], codes[0]);
      EXPECT_EQ(outputs[t][0], outputs[0][0]);
      EXPECT_EQ(outputs[t][1], outputs[0][1]);
    }
    if (c.full_from_percent > 0) {
      EXPECT_EQ(codes[0], kErrorResultFile);
      EXPECT_EQ(outputs[0][0], "previous components");
    } else {
      EXPECT_EQ(codes[0], 0);
      EXPECT_NE(outputs[0][0].find("|OR"), std::string::npos) << "no component written";
    }
  }
}

// What the run's scan cache held at most while the run reported its progress.
struct KeptScansWatch {
  std::size_t most_bytes = 0;
  int most_scans = 0;

  static int on_progress(ProgressUserValue self, int, const char*) {
    auto* watch = reinterpret_cast<KeptScansWatch*>(self);
    const ScanCache& scans = engine_scan_ring().scans;
    watch->most_bytes = std::max(watch->most_bytes, scans.kept_bytes());
    watch->most_scans = std::max(watch->most_scans, scans.kept_scans());
    return 1;
  }
};

TEST_F(RunDriverTest, ARunLongerThanTheScanCacheBudgetWritesTheSameFilesWithinIt) {
  // 600 scans of about 160 points: one block of kept points holds about two thirds of them.
  constexpr int kScans = 600;
  constexpr std::size_t kBudget = kScanCacheBlockPoints * 6 + 32768;  // a block and its table
  std::string outputs[2][2];
  KeptScansWatch watches[2];
  for (int run = 0; run < 2; ++run) {
    prepare(synthetic_file(kDriverCompounds, kScans));
    if (run == 1) engine_scan_ring().scan_cache_budget = kBudget;
    context().progress_callback = KeptScansWatch::on_progress;
    context().progress_user_value = reinterpret_cast<ProgressUserValue>(&watches[run]);
    ASSERT_EQ(analyze_data_file(&context()), 0);
    outputs[run][0] = dir.read("RUN1.ELU");
    outputs[run][1] = dir.read("RUN1.FIN");
    std::remove(dir.file("RUN1.ELU").c_str());
    std::remove(dir.file("RUN1.FIN").c_str());
  }
  EXPECT_EQ(watches[0].most_scans, kScans);  // the whole run fits the default budget
  EXPECT_GT(watches[1].most_scans, 0);
  EXPECT_LT(watches[1].most_scans, kScans);
  EXPECT_LE(watches[1].most_bytes, kBudget);
  EXPECT_EQ(outputs[1][0], outputs[0][0]);
  EXPECT_EQ(outputs[1][1], outputs[0][1]);
  EXPECT_NE(outputs[0][1].find("3 Identified Compounds"), std::string::npos);
}

TEST_F(RunDriverTest, ADecimalCommaLocaleWritesTheSameFiles) {
  std::string outputs[2][2];
  for (int pass = 0; pass < 2; ++pass) {
    ScopedLocale locale(pass == 0 ? "C" : "de_DE.UTF-8");
    if (!locale.set()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    if (pass == 1) {
      ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    prepare(synthetic_file(kDriverCompounds, 200));
    ASSERT_EQ(analyze_data_file(&context()), 0);
    outputs[pass][0] = dir.read("RUN1.ELU");
    outputs[pass][1] = dir.read("RUN1.FIN");
    std::remove(dir.file("RUN1.ELU").c_str());
    std::remove(dir.file("RUN1.FIN").c_str());
  }
  EXPECT_EQ(outputs[1][0], outputs[0][0]);
  EXPECT_EQ(outputs[1][1], outputs[0][1]);
  EXPECT_NE(outputs[0][1].find("TotTM="), std::string::npos);
}

}  // namespace
