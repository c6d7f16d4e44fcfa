// The search of one analysed data file without a dialog, against the recording fake of the search
// library: which results and libraries it takes, which components it searches with which options,
// and the search result file it writes.
#include "jobs/dialogs/unattended_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jobs/dialogs/selected_user_libs.h"
#include "jobs/services/tests/example_run.h"
#include "jobs/services/tests/fake_search_library.h"
#include "jobs/services/tests/fin_text.h"
#include "jobs/services/tests/first_hits.h"
#include "outside/search/library_writer.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr const char* kSpectra = "Name: Ethanol\nNum Peaks: 2\n31 999\n45 510\n";
constexpr const char* kSearchSection = "Batch";

// A component record of component number `number` with the amount `amount` and its one peak at
// m/z 50 + number, so a query tells which record was searched.
std::string elu_record(int number, int amount) {
  const std::string n = std::to_string(number);
  return "NAME: |SC" + n + "|RT" + n + ".0|RA" + std::to_string(amount) + "|CN" + n +
         "\r\nNUM PEAKS: 1\r\n(" + std::to_string(50 + number) + ",999 )\r\n\r\n";
}

// The m/z of each query sent, which is 50 + the searched component's number.
std::set<int> searched_components(const FakeSearchLibrary& fake) {
  std::set<int> numbers;
  for (const auto& query : fake.queries)
    if (!query.empty()) numbers.insert(query.front().first - 50);
  return numbers;
}

class BuildAndSearchVORNTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.install();
    fake.hits = {FakeHit{}};
    ASSERT_TRUE(
        vornms::write_search_library(kVornMainLibrary, dir.file("libs/MainLib"), {kSpectra}));
    ini = dir.file("settings.ini");
    set("VORNMS", "PATHTOMAINLIB", dir.file("libs"));
    choose({"MainLib"});
  }

  void set(const char* section, const char* key, const std::string& value) {
    ASSERT_TRUE(platform::profile_write_string(ini, section, key, value));
  }
  void choose(const std::vector<std::string>& libraries) {
    brenix::SelectedUserLibs names;
    for (std::size_t i = 0; i < libraries.size(); ++i) names[i] = libraries[i];
    ASSERT_GE(brenix::SaveSelectedUserLibs(static_cast<int>(libraries.size()), names, ini), 0);
  }
  // Writes the run's results: eight components, of which 3 and 8 are identified in the .FIN.
  void write_results(const std::string& fin_name, const std::string& limits = "40:300") {
    std::string fin =
        fin_text::crlf(fin_text::text("RUN", {{"Decane", 3.0, 3, 3}, {"Octane", 8.0, 8, 8}}));
    fin.replace(fin.find("LoHi=40:300"), 11, "LoHi=" + limits);
    fin_path = dir.write(fin_name, fin);
    std::string elu;
    const int amounts[] = {10, 80, 70, 20, 60, 50, 40, 90};
    for (int n = 1; n <= 8; ++n) elu += elu_record(n, amounts[n - 1]);
    dir.write(fin_name.substr(0, fin_name.size() - 4) + ".ELU", elu);
  }
  int run() { return BuildAndSearchVORN(fin_path.c_str(), ini.c_str(), kSearchSection); }
  std::string fii() const { return dir.read(fs::path(fin_path).stem().string() + ".FII"); }

  TempDir dir;
  FakeSearchLibrary fake;
  std::string ini;
  std::string fin_path;
};

TEST_F(BuildAndSearchVORNTest, SearchesOnlyAFinalResultWithAUsableLibrary) {
  struct Case {
    const char* name;
    std::string fin_name;
    std::string main_folder;  // PATHTOMAINLIB; "@" for the test's libraries
    std::vector<std::string> chosen;
    int result;
  } cases[] = {
      {"a lower-case .fin", "run.fin", "@", {"MainLib"}, 1},
      {"a search result", "RUN.RES", "@", {"MainLib"}, 0},
      {"no library folder", "RUN.FIN", "", {"MainLib"}, 0},
      {"a chosen folder that is no library", "RUN.FIN", "@", {"Missing"}, 0},
      {"no library chosen", "RUN.FIN", "@", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_results(c.fin_name);
    set("VORNMS", "PATHTOMAINLIB", c.main_folder == "@" ? dir.file("libs") : c.main_folder);
    choose(c.chosen);
    fake.codes.clear();
    EXPECT_EQ(run(), c.result);
    const std::string fii_name = fs::path(c.fin_name).stem().string() + ".FII";
    EXPECT_EQ(platform::file_exists(dir.file(fii_name)), c.result == 1);
    EXPECT_EQ(fake.count_of(kVornLoadLibraries), c.result);
    EXPECT_EQ(fake.count_of(kVornClose), c.result);
    fs::remove(dir.file(fii_name));
  }
}

TEST_F(BuildAndSearchVORNTest, SelectsTheLargestUnidentifiedComponents) {
  write_results("RUN.FIN");
  set(kSearchSection, "USE_COMP_FOR_SEARCH", "1");
  set(kSearchSection, "USE_LARGEST_COMP", "0");
  set(kSearchSection, "USE_N_LARGEST_COMP", "5");
  ASSERT_EQ(run(), 1);
  // Amounts without 3 (70) and 8 (90): 2 (80), 5 (60), 6 (50), 7 (40), 4 (20), 1 (10).
  EXPECT_EQ(searched_components(fake), (std::set<int>{2, 4, 5, 6, 7}));
  EXPECT_EQ(fii().find("5" + std::string(11, ' ') + "Identified Compounds\r\n"),
            fii().find("LAST: \r\n") + std::string("LAST: \r\n").size());
}

TEST_F(BuildAndSearchVORNTest, PassesTheResultsMzLimitsWhenAskedAndTheSearchMode) {
  struct Case {
    const char* use_limits;
    const char* mode;  // nullptr: the key is absent
    int low, high;
    char letter;
    std::string noise;
  } cases[] = {
      {"1", nullptr, 35, 400, 'Q', "NOISE: LoHi=35:400 \r\n"},
      {"0", "Identity", -1, -1, 'I', "NOISE: \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_limits);
    write_results("RUN.FIN", "35:400");
    set("VORNMS", "USEMWLIMITS", c.use_limits);
    if (c.mode != nullptr) set("VORNMS", "SEARCHMODE", c.mode);
    fake.options.clear();
    ASSERT_EQ(run(), 1);
    ASSERT_FALSE(fake.options.empty());
    for (const VornSearchOptions& options : fake.options) {
      EXPECT_EQ(options.low_mz, c.low);
      EXPECT_EQ(options.high_mz, c.high);
      EXPECT_EQ(options.mode_letter, c.letter);
      EXPECT_EQ(options.one_a, 1);
      EXPECT_EQ(options.rank_by_second, 0);
      EXPECT_EQ(options.one_b, 1);
    }
    const std::string text = fii();
    EXPECT_EQ(text.rfind("STATE: |FLVORNMS32.DLL\r\n|FI" + dir.file("RUN.FII") + "\r\n" + c.noise +
                             "LAST: \r\n",
                         0),
              0u)
        << text;
  }
}

TEST_F(BuildAndSearchVORNTest, KeepsUncertainPeaksInTheQueryWhenAsked) {
  struct Case {
    const char* use_uncertain;
    std::vector<int> mz;  // of the one query
  } cases[] = {{"1", {51, 60}}, {"0", {51}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_uncertain);
    write_results("RUN.FIN");
    // One unidentified component whose m/z 60 carries a note, as uncertain peaks do.
    dir.write("RUN.ELU",
              "NAME: |SC1|RT1.0|RA50|CN1\r\nNUM PEAKS: 2\r\n(51,999 ) (60,500 N1.0)\r\n\r\n");
    set(kSearchSection, "USE_UNCERTAIN_PEAK", c.use_uncertain);
    fake.queries.clear();
    ASSERT_EQ(run(), 1);
    ASSERT_EQ(fake.queries.size(), 1u);
    std::vector<int> mz;
    for (const auto& [m, abundance] : fake.queries[0]) mz.push_back(m);
    EXPECT_EQ(mz, c.mz);
  }
}

TEST_F(BuildAndSearchVORNTest, ReadsTheThresholdWithADecimalPointInAnyLocale) {
  char* const old = std::setlocale(LC_ALL, nullptr);
  const std::string previous = old != nullptr ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  write_results("RUN.FIN");
  dir.write("RUN.ELU", elu_record(1, 2) + elu_record(2, 3));  // amounts 2 and 3
  set(kSearchSection, "USE_LARGEST_COMP", "1");
  set(kSearchSection, "USE_THRESHOLD_VALUE", "2.5");
  const int result = run();
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_EQ(result, 1);
  EXPECT_EQ(searched_components(fake), std::set<int>{2});  // 2.5 read as 2 would take both
}

TEST_F(BuildAndSearchVORNTest, CountsTheWrittenBlocksOverTheReservedBlanks) {
  write_results("RUN.FIN");
  // Of all components, 2 (80), 3 (70) and 8 (90) reach the threshold.
  set(kSearchSection, "USE_COMP_FOR_SEARCH", "0");
  set(kSearchSection, "USE_THRESHOLD_VALUE", "65.5");
  fake.failures = {{kVornSearch, 1, kVornBadQuery}};  // a component that does not search
  ASSERT_EQ(run(), 1);
  ASSERT_EQ(fake.count_of(kVornSetQuery), 3);
  const std::string text = fii();
  EXPECT_NE(text.find("\r\n2" + std::string(11, ' ') + "Identified Compounds\r\n\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(BuildAndSearchVORNTest, WritesAnEmptyResultWithoutComponentFile) {
  write_results("RUN.FIN");
  fs::remove(dir.file("RUN.ELU"));
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(fake.count_of(kVornSetQuery), 0);
  EXPECT_NE(fii().find("\r\n0" + std::string(11, ' ') + "Identified Compounds\r\n"),
            std::string::npos)
      << fii();
}

TEST_F(BuildAndSearchVORNTest, AFailedWriteLeavesTheOlderResult) {
  write_results("RUN.FIN");
  const std::string older = dir.write("RUN.FII", "older result\r\n");
  fs::permissions(older, fs::perms::owner_read);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fii(), "older result\r\n");
  EXPECT_EQ(fake.count_of(kVornClose), 1);
}

// The first hits of one search of the example run, by the component's scan.
struct ExampleHits {
  std::map<int, std::string> names;
  std::map<int, int> factors;
  std::map<int, std::string> libraries;
};

// Chooses the libraries, searches the example run and reads the first hits of its X.FII, which
// must hold six blocks.
void search_example(const TempDir& dir, const std::string& ini,
                    const std::vector<std::string>& chosen, ExampleHits& hits) {
  brenix::SelectedUserLibs names;
  std::copy(chosen.begin(), chosen.end(), names.begin());
  ASSERT_EQ(brenix::SaveSelectedUserLibs(static_cast<int>(chosen.size()), names, ini),
            static_cast<int>(chosen.size()));
  const std::string fin = dir.file("EXAMPLE.FIN");
  ASSERT_EQ(BuildAndSearchVORN(fin.c_str(), ini.c_str(), kSearchSection), 1);
  const std::string fii = dir.read("EXAMPLE.FII");
  EXPECT_NE(fii.find("\r\n6" + std::string(11, ' ') + "Identified Compounds\r\n"),
            std::string::npos)
      << fii;
  hits.names = result_hits::first_hits(fii, "|NA>", "|SC");
  hits.factors = result_hits::first_hit_match_factors(fii, "|SC");
  hits.libraries = result_hits::first_hit_libraries(fii, "|SC");
}

// The example run analysed by the program and searched with the search library stand-in against a
// main library made of the example library: each identified component finds the compound the
// program named as its first hit. The search takes each component's best model, which need not be
// the model the program identified, so blocks are matched by the component's scan. With the
// MassBank library added as a user library a first hit changes only to a MassBank spectrum that
// matches at least as well.
TEST(BuildAndSearchVORNExampleTest, FindsTheProgramsIdentificationsOfTheExampleRun) {
  TempDir dir;
  std::string skip;
  if (!example_run::analyse(dir, &skip)) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }
  const std::optional<std::string> source = vornms::read_source_text(dir.file("bin/dazido.msl"));
  ASSERT_TRUE(source);
  ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, dir.file("libs/MainLib"), {*source}));
  const std::string ini = dir.write("search.ini",
                                    "[Batch]\r\nUSE_COMP_FOR_SEARCH=2\r\nUSE_LARGEST_COMP=0\r\n"
                                    "USE_N_LARGEST_COMP=10\r\n"
                                    "[VORNMS]\r\nPATHTOMAINLIB=" +
                                        dir.file("libs") + "\r\nMAXHITS=1\r\n");
  const std::map<int, std::string> identified =
      result_hits::first_hits(dir.read("EXAMPLE.FIN"), "|NA", "|SC");
  ASSERT_EQ(identified.size(), 6u);

  ExampleHits main_only;
  ASSERT_NO_FATAL_FAILURE(search_example(dir, ini, {"MainLib"}, main_only));
  for (const auto& [scan, name] : identified) {
    SCOPED_TRACE(scan);
    ASSERT_TRUE(main_only.names.contains(scan) && main_only.factors.contains(scan) &&
                main_only.libraries.contains(scan));
    EXPECT_EQ(main_only.names.at(scan), name);
    EXPECT_GT(main_only.factors.at(scan), 80);
    EXPECT_EQ(main_only.libraries.at(scan), "MainLib");
  }

  const std::optional<std::string> massbank =
      testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  if (!massbank) GTEST_SKIP() << "no test data: the search with the MassBank library is left out";
  const std::optional<std::string> text = vornms::read_source_text(*massbank);
  ASSERT_TRUE(text);
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, dir.file("libs/MassBank"), {*text}));
  ExampleHits both;
  ASSERT_NO_FATAL_FAILURE(search_example(dir, ini, {"MainLib", "MassBank"}, both));
  int kept = 0;
  for (const auto& [scan, name] : identified) {
    SCOPED_TRACE(scan);
    ASSERT_TRUE(both.names.contains(scan) && both.factors.contains(scan) &&
                both.libraries.contains(scan));
    if (both.libraries.at(scan) == "MainLib") {
      EXPECT_EQ(both.names.at(scan), name);
      EXPECT_EQ(both.factors.at(scan), main_only.factors.at(scan));
      ++kept;
    } else {
      EXPECT_EQ(both.libraries.at(scan), "MassBank");
      EXPECT_GE(both.factors.at(scan), main_only.factors.at(scan));
    }
  }
  std::cout << kept << " of 6 first hits stay in the main library with the MassBank library\n";
}

}  // namespace
