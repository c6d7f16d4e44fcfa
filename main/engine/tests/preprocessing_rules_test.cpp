// The trigger of the abundance-unit refinement on both sides of its boundary: another pass over
// the run only while a quarter of the run's summed abundance exceeds what the histogram explains
// and the abundance factor is above 10.
#include <gtest/gtest.h>

#include <vector>

#include "main/engine/engine_state.h"
#include "main/engine/preprocessing.h"
#include "main/engine/scan_rows.h"
#include "main/engine/tests/fake_data_library.h"

namespace {

constexpr int kMaxMz = 200;
constexpr int kScans = 30;

// 30 scans: the value 2 in scan 1 sets the unit; the 28 inner scans hold 40 ions of `value`
// (an odd multiple of half a unit, so the histogram explains each exactly); scan 0, which the
// histogram never sees, adds `first_scan` to the summed abundance. Returns the scans read.
int reads_of_run(double value, double first_scan, NoiseStatistics& noise) {
  FakeLibrary library;
  library.install();
  for (int s = 0; s < kScans; ++s) {
    FakeScan scan{s * 0.01, {}, {}};
    if (s == 0) scan.masses.push_back(150), scan.abundances.push_back(first_scan);
    if (s == 1) scan.masses.push_back(50), scan.abundances.push_back(2);
    if (s > 0 && s < kScans - 1)
      for (int mz = 60; mz < 100; ++mz) scan.masses.push_back(mz), scan.abundances.push_back(value);
    library.scans.push_back(scan);
  }
  DataFileContext data;
  data.type = 2;
  data.low_mz = 2;
  data.high_mz = kMaxMz;
  data.mz_span = kMaxMz;
  data.scan_count = kScans;
  AnalysisParameters params;
  params.max_mz = kMaxMz;
  params.low_mz = 2;
  AnalysisContext context;
  std::vector<std::vector<float>> storage(kScanRingRows, std::vector<float>(kMaxMz));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  EXPECT_EQ(preprocess_scans(&data, rows.data(), &noise, &params, &context), 0);
  return library.reads;
}

TEST(PreprocessingRefinementRule, RefinesWhileAQuarterOfTheRunIsUnexplained) {
  reset_engine_state();
  engine_state().mass_defect_offset = 0.0;
  // Values of 101 (bin 50): the histogram explains 1120 x 101 = 113120 (the 2 that sets the unit
  // restarts it and is not counted) and the inner scans sum to 113122, so scan 0 decides: a
  // quarter of the sum reaches 113120 at 339358. Values of 21 (bin 10) and 23 (bin 11) put the
  // abundance factor at 9.5 and 10.5.
  struct Case {
    double value;
    double first_scan;
    bool refined;
  } cases[] = {
      {101, 339357, false},  // a quarter below the histogram's total
      {101, 339358, false},  // equal to it
      {101, 339359, true},   // above it
      {21, 1e6, false},      // factor 9.5
      {23, 1e6, true},       // factor 10.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " and " << c.first_scan);
    NoiseStatistics noise;
    const int reads = reads_of_run(c.value, c.first_scan, noise);
    EXPECT_EQ(reads > kScans, c.refined) << reads;
    EXPECT_EQ(noise.abundance_unit != 2.0, c.refined) << noise.abundance_unit;
  }
  reset_engine_state();
}

}  // namespace
