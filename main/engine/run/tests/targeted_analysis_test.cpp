// Targeted re-analysis of a selected component on temporary copies of the synthetic example run:
// the main model's spectrum and profile, the range's centre and reach, which model data is used,
// refused ranges, and that no call writes a result file.
#include "main/engine/run/targeted_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"

namespace {

constexpr float kUntouched = -3.0f;  // what the outputs hold before a call that must not write
constexpr char kUntouchedMark = 'x';

// The files under a folder with their bytes and modification times.
struct FileState {
  std::string bytes;
  std::filesystem::file_time_type written;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> folder_state(const std::string& folder) {
  std::map<std::string, FileState> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    files[entry.path().string()] = {bytes, entry.last_write_time()};
  }
  return files;
}

std::vector<std::string> names_of(const std::map<std::string, FileState>& files) {
  std::vector<std::string> names;
  for (const auto& [path, state] : files) names.push_back(path);
  return names;
}

// A request allocated as the display allocates it, freed at the end.
struct Request {
  ManualDeconvRequest* r = alloc_manual_request(nullptr, kRequestAllocate);
  Request(int first, int last, const std::vector<int>& ids, const std::vector<int>& drawn = {}) {
    r->first_scan = first;
    r->last_scan = last;
    r->model_count = static_cast<int>(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
      r->model_ids[k] = ids[k];
      r->drawn_flags[k] = k < drawn.size() ? drawn[k] : 0;
    }
  }
  ~Request() { alloc_manual_request(r, kRequestFree); }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  void fill_outputs() {
    for (int k = 0; k < kManualModelSlots; ++k) {
      std::fill_n(r->result_spectra[k], kManualSpectrumMz, kUntouched);
      std::fill_n(r->result_marks[k], kManualSpectrumMz * kManualMarkBytes, kUntouchedMark);
    }
    for (auto& scan : r->computed_profiles) std::fill_n(scan, kManualModelSlots, kUntouched);
  }
  // Everything the record holds: its own fields and its ten arrays.
  std::string bytes() const {
    std::string all(reinterpret_cast<const char*>(r), sizeof *r);
    for (int k = 0; k < kManualModelSlots; ++k) {
      all.append(reinterpret_cast<const char*>(r->result_spectra[k]),
                 kManualSpectrumMz * sizeof(float));
      all.append(r->result_marks[k], kManualSpectrumMz * kManualMarkBytes);
    }
    return all;
  }
  // What the engine writes: the main model's spectrum, marks and computed profile.
  std::string main_outputs() const {
    std::string all(reinterpret_cast<const char*>(r->result_spectra[0]),
                    kManualSpectrumMz * sizeof(float));
    all.append(r->result_marks[0], kManualSpectrumMz);
    for (const auto& scan : r->computed_profiles)
      all.append(reinterpret_cast<const char*>(&scan[0]), sizeof scan[0]);
    return all;
  }
  float abundance(int mz) const { return r->result_spectra[0][mz - 1]; }
  float profile(int h) const { return r->computed_profiles[h][0]; }
  int profile_apex(int entries) const {
    int apex = 0;
    for (int h = 1; h < entries; ++h)
      if (profile(h) > profile(apex)) apex = h;
    return apex;
  }
};

// A Gaussian elution profile over the range, like the example's (sigma 1.5 scans).
std::vector<float> gaussian(int first, int last, double apex, double height) {
  std::vector<float> values;
  for (int s = first; s <= last; ++s) {
    double z = (s - apex) / 1.5;
    values.push_back(static_cast<float>(height * std::exp(-0.5 * z * z)));
  }
  return values;
}

class TargetedAnalysisTest : public EngineFixture {
 protected:
  // Analyses a temporary copy of the run fully, so that its result files exist, and opens the view
  // on it.
  void analyse(const std::string& data, int max_mz = 300) {
    std::string library = dir.write("targets.msl", example_library_text(example_compounds()));
    write_ini("LIB=" + library + "\r\nLOMASS=40\r\nMXMASS=" + std::to_string(max_mz) +
              "\r\nHIGHMZAUTO=1\r\nSCANDIR=0\r\nMINMF=60\r\n");
    dir.write("EXAMPLE.D/DATA.MS", data);
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context().data_path, dir.file("EXAMPLE.D/DATA.MS").c_str());
    context().data_file_type = 0;
    settings().preprocessing_needed = 1;
    ASSERT_EQ(analyze_data_file(&context()), 0);
    ASSERT_FALSE(dir.read("EXAMPLE.FIN").empty());
    view.scan_count = engine_parameters().scan_count;
    view.context = &context();
  }
  void analyse_example() { analyse(example_data_file(example_compounds())); }

  ViewDataHeader view;
};

constexpr int kMzA = 57, kMzB = 71, kMzC = 85;  // ions of compound A, apex at scan 80

TEST_F(TargetedAnalysisTest, FitsCompoundAOverItsPeakAndWritesNoResultFile) {
  analyse_example();
  const auto before = folder_state(dir.path());
  // Every model's own ion is fitted by that model, so a main model among models of one compound
  // keeps only its own ion.
  const std::vector<int> ions_a = {43, kMzA, kMzB, kMzC, 99};
  const std::vector<int> ions_b = {105, 77, 120};  // compound B, apex 1.8 scans later
  struct Case {
    std::vector<int> models;
    std::vector<int> clean;  // m/z the main spectrum holds without a mark
  } cases[] = {{{kMzA}, ions_a}, {{kMzA, 105}, ions_a}, {{kMzA, kMzB, kMzC}, {kMzA}}};
  for (const Case& c : cases) {
    const std::string what =
        "main model " + std::to_string(c.models[0]) + " of " + std::to_string(c.models.size());
    Request request(74, 86, c.models);
    ASSERT_EQ(analyze_selected_component(request.r, &view), 0) << what;
    EXPECT_EQ(folder_state(dir.path()), before) << what << ": a result file was written";
    EXPECT_EQ(context().targeted_run, 0) << what;

    for (int mz : c.clean) {
      EXPECT_GT(request.abundance(mz), 0) << what << ", m/z " << mz;
      EXPECT_EQ(request.r->result_marks[0][mz - 1], 0) << what << ", m/z " << mz;
    }
    for (int mz : ions_b)  // absent, or marked as uncertain
      EXPECT_TRUE(request.abundance(mz) == 0 || request.r->result_marks[0][mz - 1] != 0)
          << what << ", m/z " << mz;
    if (c.clean.size() > 1) {
      // The spectrum keeps compound A's proportions 999 : 640 : 420.
      EXPECT_NEAR(request.abundance(kMzB) / request.abundance(kMzA), 0.64, 0.05) << what;
      EXPECT_NEAR(request.abundance(kMzC) / request.abundance(kMzA), 0.42, 0.05) << what;
    }
    // 13 profile entries, largest at the centre scan 80; nothing after them.
    for (int h = 0; h < 13; ++h) EXPECT_GE(request.profile(h), 0) << what << ", entry " << h;
    EXPECT_EQ(request.profile_apex(13), 6) << what;
    EXPECT_GT(request.profile(6), 0) << what;
    for (int h = 13; h < kManualRangeScans; ++h) EXPECT_EQ(request.profile(h), 0) << what << h;
    // Only the main model's outputs are written.
    for (int k = 1; k < kManualModelSlots; ++k) {
      EXPECT_TRUE(std::all_of(request.r->result_spectra[k],
                              request.r->result_spectra[k] + kManualSpectrumMz,
                              [](float v) { return v == 0; }))
          << what << ", model " << k;
      for (const auto& scan : request.r->computed_profiles) EXPECT_EQ(scan[k], 0) << what << k;
    }
  }
}

TEST_F(TargetedAnalysisTest, CentreAndReachOfTheRange) {
  // The example with a copy of compound A at scan 15, so that a range there holds a peak.
  std::vector<ExampleCompound> compounds = example_compounds();
  ExampleCompound early = compounds[0];
  early.apex_scan = 15;
  compounds.push_back(early);
  analyse(example_data_file(compounds));
  struct Case {
    int first, last;
    int entries;  // left + right + 1
    int apex;     // the centre's entry
  } cases[] = {
      {10, 20, 11, 5},    {74, 86, 13, 6},   {75, 86, 12, 5}, {74, 87, 14, 6},
      {27, 133, 107, 53}, {27, 134, 107, 53}};  // 108 scans: the fit's 107 leave the last one out
  for (const Case& c : cases) {
    Request request(c.first, c.last, {kMzA, kMzB, kMzC});
    request.fill_outputs();
    ASSERT_EQ(analyze_selected_component(request.r, &view), 0);
    EXPECT_EQ(request.profile_apex(c.entries), c.apex) << c.first << "-" << c.last;
    for (int h = 0; h < c.entries; ++h)
      EXPECT_NE(request.profile(h), kUntouched) << c.first << "-" << c.last << " entry " << h;
    for (int h = c.entries; h < kManualRangeScans; ++h)
      EXPECT_EQ(request.profile(h), kUntouched) << c.first << "-" << c.last << " entry " << h;
  }
}

TEST_F(TargetedAnalysisTest, FitsOnlyTheFirstThreeModels) {
  analyse_example();
  Request three(74, 86, {kMzA, kMzB, kMzC});
  Request four(74, 86, {kMzA, kMzB, kMzC, 43});
  ASSERT_EQ(analyze_selected_component(three.r, &view), 0);
  ASSERT_EQ(analyze_selected_component(four.r, &view), 0);
  ASSERT_GT(three.abundance(kMzA), 0);
  EXPECT_EQ(four.main_outputs(), three.main_outputs());
}

TEST_F(TargetedAnalysisTest, SkippedModelLeavesTheLaterOnesTheirOwnData) {
  analyse_example();
  Request reference(74, 86, {kMzB, kMzC});
  ASSERT_EQ(analyze_selected_component(reference.r, &view), 0);
  ASSERT_GT(reference.abundance(kMzB), 0);
  struct Case {
    const char* what;
    int id;
    int drawn;
  } cases[] = {{"m/z 0", 0, 0},
               {"negative m/z", -5, 0},
               {"m/z beyond the scan rows", 5000, 0},
               {"drawn row 5", kManualModelSlots, 1},
               {"drawn row -1", -1, 1}};
  for (const Case& c : cases) {
    Request request(74, 86, {c.id, kMzB, kMzC}, {c.drawn, 0, 0});
    ASSERT_EQ(analyze_selected_component(request.r, &view), 0) << c.what;
    EXPECT_EQ(request.main_outputs(), reference.main_outputs()) << c.what;
  }
}

TEST_F(TargetedAnalysisTest, DrawnModelUsesTheRowItsIdNames) {
  analyse_example();
  const std::vector<float> peak = gaussian(74, 86, 80, 1000);
  const std::vector<float> decoy = gaussian(74, 86, 86, 1000);  // at the range's end
  Request named(74, 86, {2}, {1});
  std::copy(peak.begin(), peak.end(), named.r->drawn_profiles[2]);
  std::copy(decoy.begin(), decoy.end(), named.r->drawn_profiles[0]);
  Request first_row(74, 86, {0}, {1});
  std::copy(peak.begin(), peak.end(), first_row.r->drawn_profiles[0]);
  std::copy(decoy.begin(), decoy.end(), first_row.r->drawn_profiles[2]);
  ASSERT_EQ(analyze_selected_component(named.r, &view), 0);
  ASSERT_EQ(analyze_selected_component(first_row.r, &view), 0);
  ASSERT_GT(named.abundance(kMzA), 0);
  EXPECT_EQ(named.profile_apex(13), 6);
  EXPECT_EQ(named.main_outputs(), first_row.main_outputs());
}

TEST_F(TargetedAnalysisTest, CopiesNoMzFrom2000On) {
  const std::vector<ExampleCompound> heavy = {
      {"Heavy", {{57, 999}, {1999, 700}, {2000, 700}, {2003, 700}}, 40.0, 2.0e5}};
  analyse(example_data_file(heavy, {100, 40, 2005}), kMaxRunMz);
  Request request(34, 46, {kMzA});
  request.fill_outputs();
  ASSERT_EQ(analyze_selected_component(request.r, &view), 0);
  EXPECT_GT(request.abundance(1999), 0);
  EXPECT_EQ(request.abundance(2000), kUntouched);  // the last entry: m/z 2000
  EXPECT_EQ(request.r->result_marks[0][kManualSpectrumMz - 1], kUntouchedMark);
}

TEST_F(TargetedAnalysisTest, RefusedRequestsChangeNothing) {
  analyse_example();
  // A variant beside the result: a rename would make it the result.
  dir.write("EXAMPLE.FIO", "an earlier final result\r\n");
  const auto before = folder_state(dir.path());
  const AnalysisSettings settings_before = settings();
  struct Case {
    const char* what;
    int first, last;
  } cases[] = {{"109 scans", 10, 118},
               {"last before first", 86, 74},
               {"first below 0", -1, 10},
               {"reaching the scan count", 290, 300},
               {"first beyond the scans", 400, 410}};
  for (const Case& c : cases) {
    Request request(c.first, c.last, {kMzA, kMzB, kMzC});
    request.fill_outputs();
    const std::string record = request.bytes();
    EXPECT_EQ(analyze_selected_component(request.r, &view), kTargetedRequestRefused) << c.what;
    EXPECT_EQ(request.bytes(), record) << c.what;
    EXPECT_EQ(folder_state(dir.path()), before) << c.what;
    EXPECT_EQ(std::memcmp(&settings(), &settings_before, sizeof settings_before), 0) << c.what;
    EXPECT_EQ(context().targeted_run, 0) << c.what;
  }
  Request request(74, 86, {kMzA});
  ViewDataHeader no_context = view;
  no_context.context = nullptr;
  EXPECT_EQ(analyze_selected_component(request.r, &no_context), kTargetedRequestRefused);
  EXPECT_EQ(analyze_selected_component(request.r, nullptr), kTargetedRequestRefused);
  EXPECT_EQ(analyze_selected_component(nullptr, &view), kTargetedRequestRefused);
  float* spectrum = request.r->result_spectra[0];
  request.r->result_spectra[0] = nullptr;
  EXPECT_EQ(analyze_selected_component(request.r, &view), kTargetedRequestRefused);
  request.r->result_spectra[0] = spectrum;
  EXPECT_EQ(folder_state(dir.path()), before);
}

TEST_F(TargetedAnalysisTest, TargetedRunWithoutItsRequestFitsNothing) {
  analyse_example();
  const auto before = folder_state(dir.path());
  Request request(74, 86, {kMzA});
  request.fill_outputs();
  const std::string record = request.bytes();
  struct Case {
    const char* what;
    ManualDeconvRequest* remembered;
    int range_start, range_end;
  } cases[] = {{"no request", nullptr, 74, 87},
               {"a range that starts elsewhere", request.r, 73, 87},
               {"a range that ends elsewhere", request.r, 74, 86}};
  for (const Case& c : cases) {
    engine_state().targeted_request = c.remembered;
    engine_state().targeted_view = &view;
    context().targeted_run = 1;
    settings().scan_range_on = 1;
    settings().range_start = c.range_start;
    settings().range_end = c.range_end;
    EXPECT_EQ(analyze_data_file(&context()), kTargetedRunFinished) << c.what;
    EXPECT_EQ(request.bytes(), record) << c.what;
    EXPECT_EQ(folder_state(dir.path()), before) << c.what;
  }
}

TEST_F(TargetedAnalysisTest, AcceptedRangesWriteNoResultFile) {
  analyse_example();
  const auto before = folder_state(dir.path());
  struct Case {
    int first, last;
  } cases[] = {{30, 137}, {0, 20}, {280, 299}, {80, 80}, {74, 86}};
  for (const Case& c : cases) {
    Request request(c.first, c.last, {kMzA, kMzB, kMzC});
    EXPECT_EQ(analyze_selected_component(request.r, &view), 0) << c.first << "-" << c.last;
    EXPECT_EQ(names_of(folder_state(dir.path())), names_of(before)) << c.first << "-" << c.last;
    EXPECT_EQ(folder_state(dir.path()), before) << c.first << "-" << c.last;
  }
}

// The centre of a range is (first + last) / 2 rounded down, so a range of 12 scans has its centre
// at index 5 and one of 13 at index 6. Two drawn models (main m, second k) and one ion of
// 2m + 3k, largest (40) at index 3: the fit gives the coefficients 2 and 3, the ion's abundance is
// 40 x the main model's share at the centre, 2m / (2m + 3k), unless that exceeds 2m at index 3,
// and the ion is clean while it is at least 3k at the centre. At index 5 the share is 10 / 22:
// abundance 200/11 against 3k = 12; at index 6 it is 4 / 22: 80/11 against 18, the ion is
// dominated by the second model and nothing is fitted. The profile is m x abundance / 17.
TEST_F(TargetedAnalysisTest, CentreOfTheRangeRoundsDown) {
  const float main_model[] = {0, 3, 9, 17, 12, 5, 2, 1, 1, 1, 1, 1, 1};
  const float second_model[] = {1, 1, 1, 2, 3, 4, 6, 7, 6, 4, 2, 0, 0};
  constexpr int kFirst = 10;
  constexpr int kIon = 60;
  struct Case {
    int last;
    int fitted;       // clean ions, or kTargetedNotFitted
    float abundance;  // of the ion, 0 when nothing is fitted
  } cases[] = {{21, 1, 200.0f / 11}, {22, kTargetedNotFitted, 0}};
  for (const Case& c : cases) {
    ScanRowsFixture rows{100, 50};
    for (int j = 0; j <= c.last - kFirst; ++j)
      rows.row(kFirst + j)[kIon] = 2 * main_model[j] + 3 * second_model[j];
    rows.params.noise = &rows.noise;
    Request request(kFirst, c.last, {0, 1}, {1, 1});
    std::copy(std::begin(main_model), std::end(main_model), request.r->drawn_profiles[0]);
    std::copy(std::begin(second_model), std::end(second_model), request.r->drawn_profiles[1]);
    ViewDataHeader scans;
    scans.scan_count = 50;
    EXPECT_EQ(fit_selected_ions(request.r, &scans, rows.rows.data(), 100, &rows.params), c.fitted)
        << c.last;
    EXPECT_NEAR(request.abundance(kIon), c.abundance, 1e-4) << c.last;
    for (int h = 0; h <= c.last - kFirst; ++h)
      EXPECT_NEAR(request.profile(h), main_model[h] * c.abundance / 17, 1e-4) << c.last << " " << h;
    EXPECT_EQ(rows.params.width, 12) << c.last;  // restored after the fit
  }
}

}  // namespace
