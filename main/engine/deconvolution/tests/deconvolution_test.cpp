// Deconvolution: short windows, neighbour selection, levels, components without hits, and two
// co-eluting compounds told apart and identified.
#include "main/engine/deconvolution/deconvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "main/engine/deconvolution/tests/synthetic_run.h"
#include "main/engine/deconvolution/tests/coeluting_compounds.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::TempDir;

// Overlapping occurrences count too, since the search resumes one character after each match: "aa"
// in "aaa" gives 2.
int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// One block's leading hit as text: the name that follows |NA up to the line end, and the whole
// number that follows |FN.
struct FirstHit {
  std::string name;
  int net_factor;
};

// The first hit of every .RES block, in order.
std::vector<FirstHit> first_hits(const std::string& res) {
  std::vector<FirstHit> hits;
  // The 68 asterisks open a block. The first |FN and |NA after them belong to its first hit line,
  // so later hits of the same block are passed over.
  std::size_t at = 0;
  const std::string separator(68, '*');
  while ((at = res.find(separator, at)) != std::string::npos) {
    std::size_t factor = res.find("|FN", at);
    std::size_t name = res.find("|NA", at);
    if (name == std::string::npos || factor == std::string::npos) break;
    // The name is the last field of its line, so it ends at CR LF; the 3 skips the tag itself.
    // With |NA at 100 and CR LF at 113, the name has 10 characters. atoi stops at the bar that
    // ends the factor.
    hits.push_back({res.substr(name + 3, res.find("\r\n", name) - name - 3),
                    std::atoi(res.c_str() + factor + 3)});
    // Moving on to the name steps past this block's asterisks; searching again from the old
    // position would find the same separator forever.
    at = name;
  }
  return hits;
}

// The best net factor with which `name` is a first hit; 0 when it never is.
int best_first_hit(const std::vector<FirstHit>& hits, const std::string& name) {
  // A compound can lead several blocks, and the largest factor counts. A first hit with factor 0
  // looks the same as no hit, so callers test for a value above 0.
  int best = 0;
  for (const FirstHit& hit : hits)
    if (hit.name == name) best = std::max(best, hit.net_factor);
  return best;
}

// Gives each test a clean engine. The engine state outlives a single test, so it is reset on both
// sides; the fake library goes in after the first reset, and a library loaded by the test is freed
// before the last one.
class DeconvolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    library.install();
  }
  void TearDown() override {
    library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
    reset_engine_state();
  }
  FakeLibrary library;
  TempDir dir;
};

// Two different reasons to refuse a fit, each expected to return 0: too few points for the number
// of models, and a window that leaves the run. The fixture has 100 m/z columns and 50 scans.
TEST_F(DeconvolutionTest, AWindowShorterThanTheFitGivesNoComponent) {
  ScanRowsFixture rows(100, 50);
  ModelSet set;
  set.rows[0].ion_count = 1;
  set.rows[0].ions[0] = 60;
  PeakExtents extents;
  extents.left = 1;
  extents.right = 1;  // three points: fewer than m + 2 for two models
  ModelPeak key;
  key.kind = kModelIons;
  ResolvedComponent component;
  EXPECT_EQ(fit_component_profiles(2, set, 20, rows.rows.data(), extents, rows.noise, component,
                                   key, rows.params),
            0);
  // 20 - 25 = -5 lies before the run, while 25 + 1 + 5 = 31 points would be plenty for one model,
  // so only the start of the window can cause the refusal.
  extents.left = 25;  // the window would start before scan 0
  extents.right = 5;
  EXPECT_EQ(fit_component_profiles(1, set, 20, rows.rows.data(), extents, rows.noise, component,
                                   key, rows.params),
            0);
}

// The caller fills row 0 of the set with the key's ions; the selection adds neighbours from row 1
// on and returns the number of rows to fit, the key included. Here that is 2: the key and one
// neighbour.
TEST_F(DeconvolutionTest, NeighboursAddIonsOfIonModelsOnly) {
  ScanRowsFixture rows(100, 50);
  for (int mz : {50, 60, 70}) rows.row(20)[mz] = 100;
  ModelPeak models[4];
  // Builds an ion model whose m/z is its first ion, so the list must not be empty.
  auto ion_model = [](ModelPeak& m, int scan, int bin, std::vector<int> ions) {
    m.kind = kModelIons;
    m.apex_scan = scan;
    m.apex_bin = bin;
    m.ion_count = static_cast<int>(ions.size());
    for (std::size_t i = 0; i < ions.size(); ++i) m.ions[i] = static_cast<std::int16_t>(ions[i]);
    m.model_mz = ions[0];
  };
  ion_model(models[0], 20, 5, {50, 60});
  ion_model(models[1], 21, 5, {60, 50});  // only the key's ions: never used
  ion_model(models[2], 20, 9, {70, 50});  // adds m/z 70
  // Only the scan is set here; the loop at the end gives this model its kinds and uses it as the
  // key.
  models[3].apex_scan = 20;
  ModelSet set;
  set.rows[0].ion_count = 2;
  set.rows[0].ions[0] = 50;
  set.rows[0].ions[1] = 60;
  EXPECT_EQ(select_neighbour_models(0, 20, models, 4, rows.rows.data(), set, 2.0, 2.0, rows.params),
            2);
  // The third model has ions 70 and 50, but 50 already belongs to the key. Only 70 is left, and it
  // also becomes the row's model m/z.
  EXPECT_EQ(set.rows[1].ion_count, 1);
  EXPECT_EQ(set.rows[1].ions[0], 70);
  EXPECT_EQ(set.rows[1].model_mz, 70);
  // A key that is no ion model is fitted alone.
  for (ModelKind kind : {kModelTic, kModelSaturation, kModelSummed, kModelTargeted}) {
    models[3].kind = kind;
    EXPECT_EQ(
        select_neighbour_models(3, 20, models, 4, rows.rows.data(), set, 2.0, 2.0, rows.params), 1)
        << kind;
  }
}

// The arguments after the rows are the scan, the m/z, the half width of the window, an upper limit
// and the number of scans. Each reading equals its scan number, so the expected levels can be read
// off directly.
TEST_F(DeconvolutionTest, BackgroundLevelIsTheMedianOrTheSmallestReading) {
  ScanRowsFixture rows(100, 50);
  for (int s = 15; s <= 25; ++s) rows.row(s)[60] = static_cast<float>(s);  // 11 readings
  EXPECT_DOUBLE_EQ(background_level_at(rows.rows.data(), 20, 60, 5, 1e9, 50),
                   20);  // median of 15..25
  // The median is still 20, but the limit of 18 is lower and wins.
  EXPECT_DOUBLE_EQ(background_level_at(rows.rows.data(), 20, 60, 5, 18, 50), 18);  // capped
  // Half width 12 covers scans 8 to 32, 25 in all, of which 11 have a reading. With fewer than
  // half present the smallest reading, 15, is taken instead of a median.
  EXPECT_DOUBLE_EQ(background_level_at(rows.rows.data(), 20, 60, 12, 1e9, 50),
                   15);  // mostly missing
}

// A key compound at scan 30 with a neighbour on either side, each of its own ions, without noise;
// the models are those the model-peak finder would give: the earlier neighbour, the key, the
// later neighbour.
class ResolveModelTest : public DeconvolutionTest {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so it has to call it; otherwise the engine would not
    // be reset nor the fake library installed.
    DeconvolutionTest::SetUp();
    write_coeluting_compounds(rows, kScans, models);
    rows.params.min_match_factor = 60;
    rows.params.min_net_match_factor = 35;
    // The path is a fixed array inside the parameters, hence the bounded copy. The component file
    // starts out empty, so the records found later come from the test.
    std::snprintf(rows.params.elu_path, sizeof rows.params.elu_path, "%s",
                  dir.write("RUN.ELU", "").c_str());
  }
  // Resolves the key (model 1): the index of the next model to resolve.
  int resolve() {
    // On success the result is 2, the index after the key; a negative error code takes its place
    // when a result file cannot be opened.
    return resolve_model_peak(3, models, rows.rows.data(), 1, rows.noise, rows.params);
  }
  // The model count of every component record written, in order.
  std::vector<int> record_model_counts() const {
    std::vector<int> counts;
    std::string elu = dir.read("RUN.ELU");
    // The count stands right behind the tag, as in |MP2-MODN, and atoi stops at the dash. A TIC
    // record has letters there and would read as 0.
    for (std::size_t at = elu.find("|MP"); at != std::string::npos; at = elu.find("|MP", at + 1))
      counts.push_back(std::atoi(elu.c_str() + at + 3));
    return counts;
  }

  static constexpr int kScans = 60;
  ScanRowsFixture rows{300, kScans};
  ModelPeak models[3];
};

// Each fit writes one record, so the list of model counts shows which fits ran and in what order:
// alone first, then with one neighbour, then with both. Level 0 permits four fits, yet analysis
// type 4 or a saturation model cuts them to one.
TEST_F(ResolveModelTest, DeconvolutionLevelAndModelKindLimitTheFitsOfAKey) {
  struct Case {
    const char* name;
    int declevel;
    int analysis_type;
    ModelKind kind;
    std::vector<int> model_counts;  // of the records written
  };
  const Case cases[] = {
      {"level 0: alone, with each neighbour, with both", 0, 1, kModelIons, {1, 2, 2, 3}},
      {"level 1: alone and with the best neighbour", 1, 1, kModelIons, {1, 2}},
      {"level 2: alone", 2, 1, kModelIons, {1}},
      {"analysis type 4: alone", 0, 4, kModelIons, {1}},
      {"saturation model: alone", 0, 1, kModelSaturation, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records are appended, so the file is emptied for each case; otherwise the counts of earlier
    // cases would lead the list.
    dir.write("RUN.ELU", "");
    rows.params.deconvolution_level = c.declevel;
    rows.params.analysis_type = c.analysis_type;
    // Parameters and models persist from case to case, so every value that varies is set again,
    // including the ion count of 2 for the ion model.
    models[1].kind = c.kind;
    models[1].ion_count = c.kind == kModelIons ? 2 : 1;
    EXPECT_EQ(resolve(), 2);
    EXPECT_EQ(record_model_counts(), c.model_counts);
  }
}

// Two identical model rows make every ion fit singular: no m/z may take the coefficients of
// another fit.
TEST_F(ResolveModelTest, FailedFitsGiveNoComponent) {
  ModelSet set;
  for (int r = 0; r < 2; ++r) {
    set.rows[r].ion_count = 2;
    set.rows[r].ions[0] = 91;
    set.rows[r].ions[1] = 92;
    // Both rows sum the same two ions around scan 30, so their profiles are equal and the
    // equations for two models have no unique solution.
    sum_model_profile(rows.rows.data(), 30, rows.params.width, kScans, set, r);
  }
  PeakExtents extents;
  // Six scans on either side give 13 points, from 24 to 36, well inside the 60 scans and enough
  // for two models. The window therefore cannot be what makes the second fit fail.
  extents.left = extents.right = 6;
  extents.left_rise_limited = extents.right_rise_limited = 6;
  extents.left_settle = extents.right_settle = 6;
  ResolvedComponent component;
  // The control: with row 0 alone the same data and window give a result of 6. The same component
  // object then goes into the failing fit, which must leave it with no entries.
  EXPECT_EQ(fit_component_profiles(1, set, 30, rows.rows.data(), extents, rows.noise, component,
                                   models[1], rows.params),
            6);
  EXPECT_EQ(fit_component_profiles(2, set, 30, rows.rows.data(), extents, rows.noise, component,
                                   models[1], rows.params),
            0);
  EXPECT_EQ(component.entry_count, 0);
}

// Fault mended: a component file or a hit file that cannot be opened ends the run's pass with -10
// instead of losing the component.
TEST_F(ResolveModelTest, ResultFileThatCannotBeOpenedEndsThePass) {
  // Level 2 keeps the work to a single fit of the key alone, so one component is written per call.
  rows.params.deconvolution_level = 2;
  std::snprintf(rows.params.elu_path, sizeof rows.params.elu_path, "%s",
                dir.file("no/such/RUN.ELU").c_str());
  EXPECT_EQ(resolve(), kErrorResultFile);

  // With the component file writable again, a small library that holds the key compound makes the
  // search produce a hit, which brings the hit file into play.
  std::snprintf(rows.params.elu_path, sizeof rows.params.elu_path, "%s",
                dir.write("RUN.ELU", "").c_str());
  std::string library =
      dir.write("targets.msl",
                "NAME:Key compound\r\nNum Peaks: 6\r\n(91 999)(92 600)(65 300)(63 120)"
                "(39 80)(89 60)\r\n\r\n");
  std::int32_t ri_column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, library.c_str()), 1);
  // The parameter only points at the text of the path, so this local string must live until the
  // last resolve call. It also hides the fixture's member of the same name.
  rows.params.target_library_path = library.c_str();
  std::snprintf(rows.params.res_path, sizeof rows.params.res_path, "%s",
                dir.write("RUN.RES", "").c_str());
  EXPECT_EQ(resolve(), 2);
  EXPECT_NE(dir.read("RUN.RES").find("|NAKey compound"), std::string::npos);

  // Only the hit file fails now. The successful call just before shows that the same key does give
  // a hit, so the error comes from the path.
  std::snprintf(rows.params.res_path, sizeof rows.params.res_path, "%s",
                dir.file("no/such/RUN.RES").c_str());
  EXPECT_EQ(resolve(), kErrorResultFile);
}

// The apex is a fractional scan position, such as 100.5, so that peaks can lie closer than one
// scan. Spectrum intensities are relative to 999 for the base peak.
SyntheticCompound compound(std::vector<std::pair<int, double>> spectrum, double apex,
                           double height) {
  SyntheticCompound c;
  c.spectrum = std::move(spectrum);
  c.apex_scan = apex;
  c.height = height;
  return c;
}

TEST_F(DeconvolutionTest, ComponentsWithoutHitsAreWrittenOnlyToTheComponentFile) {
  SyntheticRun run;
  run.compounds = {compound({{91, 999}, {92, 600}, {65, 150}, {63, 80}, {39, 60}}, 100, 2e5)};
  // The spectrum reaches down to m/z 39, so the run has to begin at or below it for that ion to be
  // recorded.
  run.low_mz = 35;
  run.fill(library);
  std::string base = dir.file("RUN1");
  ASSERT_EQ(run_synthetic_pass(run, base, "").code, 0);
  std::string elu = dir.read("RUN1.ELU");
  EXPECT_GE(count_of(elu, "NAME: |SC"), 1);
  EXPECT_NE(elu.find("|CN1|"), std::string::npos);
  // The base peak is scaled to 999, and the blank before the bracket means that it carries no
  // flag.
  EXPECT_NE(elu.find("(91,999 )"), std::string::npos) << elu;
  // Hit blocks open with the row of asterisks, so its absence shows that none was written.
  EXPECT_EQ(dir.read("RUN1.RES").find(std::string(68, '*')), std::string::npos);
}

// Three compounds with separate ions, two scans apart. A lower level permits more fits per key, so
// the number of records may only stay equal or grow from level 2 to level 0.
TEST_F(DeconvolutionTest, DeconvolutionLevelLimitsTheFits) {
  SyntheticRun run;
  run.compounds = {compound({{91, 999}, {65, 200}}, 100, 2e5),
                   compound({{105, 999}, {77, 300}}, 102, 2e5),
                   compound({{120, 999}, {51, 200}}, 104, 2e5)};
  run.fill(library);
  int records[3] = {};
  for (int level : {2, 1, 0}) {
    // Each level writes to files of its own, so a count holds the records of that level only.
    std::string base = dir.file("LEVEL" + std::to_string(level));
    ASSERT_EQ(run_synthetic_pass(run, base, "", level).code, 0);
    records[level] = count_of(dir.read("LEVEL" + std::to_string(level) + ".ELU"), "NAME: |SC");
  }
  EXPECT_GE(records[2], 3);
  EXPECT_LE(records[2], records[1]);
  EXPECT_LE(records[1], records[0]);
}

// Two MassBank spectra co-eluting: each component must find its own record first.
class CoelutionTest : public DeconvolutionTest {
 protected:
  // False means that the test data is absent, and the caller then skips the test instead of
  // failing it.
  bool load_library() {
    auto massbank = library_support::massbank_records();
    if (!massbank) return false;
    records = std::move(*massbank);
    std::string msl = library_support::library_text(records, "\r\n");
    library_path = dir.write("targets.msl", msl);
    return true;
  }
  // A record with at least 12 peaks within the run's m/z range and its base peak at `base_mz`.
  const library_support::SpectrumRecord* record_with_base(int base_mz) const {
    for (const auto& r : records) {
      long top = 0;
      int top_mz = 0, in_range = 0;
      for (const auto& peak : r.peaks) {
        if (peak.mz >= 40 && peak.mz < 300) ++in_range;
        if (peak.abundance > top) top = peak.abundance, top_mz = peak.mz;
      }
      // The check on 12 peaks comes first, so back() is not reached for an empty record. Testing
      // only the last peak against 300 relies on peaks listed by rising m/z. The pointer returned
      // stays valid while the records are left unchanged.
      if (top_mz == base_mz && in_range >= 12 && r.peaks.back().mz < 300) return &r;
    }
    return nullptr;
  }
  // Scales to a base peak of 999: an abundance of 50 under a top of 200 becomes 249.75.
  // Multiplying by 999.0 first keeps the division in floating point.
  static std::vector<std::pair<int, double>> spectrum_of(const library_support::SpectrumRecord& r) {
    long top = 0;
    for (const auto& peak : r.peaks) top = std::max(top, peak.abundance);
    std::vector<std::pair<int, double>> spectrum;
    for (const auto& peak : r.peaks)
      if (peak.mz >= 40 && peak.mz < 300)
        spectrum.push_back({peak.mz, 999.0 * peak.abundance / top});
    return spectrum;
  }

  std::vector<library_support::SpectrumRecord> records;
  std::string library_path;
};

TEST_F(CoelutionTest, TwoCompoundsTwoScansApartAreBothIdentified) {
  if (!load_library()) GTEST_SKIP() << "no test data";
  const auto* first = record_with_base(91);
  const auto* second = record_with_base(57);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Beyond two scans apart at equal amounts the pair is only measured: the stronger compound must
  // still be found.
  struct Case {
    const char* name;
    // The first compound stays at scan 100 with height 3e5, so 102 means two scans apart, and
    // heights of 3e4 and 1e4 give the ratios 10:1 and 30:1.
    double second_apex;
    double second_height;
    bool must_separate;
  } cases[] = {
      {"2 scans apart", 102, 3e5, true},        {"1 scan apart", 101, 3e5, false},
      {"half a scan apart", 100.5, 3e5, false}, {"10:1, 2 scans apart", 102, 3e4, false},
      {"10:1, 1 scan apart", 101, 3e4, false},  {"30:1, 2 scans apart", 102, 1e4, false},
  };
  for (const Case& c : cases) {
    SyntheticRun run;
    run.compounds = {compound(spectrum_of(*first), 100, 3e5),
                     compound(spectrum_of(*second), c.second_apex, c.second_height)};
    run.fill(library);
    std::string base = dir.file("MIX");
    ASSERT_EQ(run_synthetic_pass(run, base, library_path).code, 0) << c.name;
    std::vector<FirstHit> hits = first_hits(dir.read("MIX.RES"));
    int first_factor = best_first_hit(hits, first->name);
    int second_factor = best_first_hit(hits, second->name);
    // Printed for every case, since most of them put no demand on the second compound and the
    // factors are their only result.
    std::printf("%s: %zu blocks; %s first hit with FN %d, %s with FN %d\n", c.name, hits.size(),
                first->name.c_str(), first_factor, second->name.c_str(), second_factor);
    EXPECT_GT(first_factor, 0) << first->name;
    if (c.must_separate) {
      EXPECT_GT(second_factor, 0) << second->name;
    }
    // Each pass is given the library path anew, so the library is released before the next case.
    library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  }
}

}  // namespace
