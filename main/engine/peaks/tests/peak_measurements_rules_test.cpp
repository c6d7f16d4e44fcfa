// The floor of the height measure on both sides of its rule: zeros beside a peak read as
// 1.414 x MinAb x the local noise factor, times the abundance factor when that is at least 1.
#include <gtest/gtest.h>

#include "main/engine/peaks/peak_measurements.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"

namespace {

// The peak 100, 400, 100 at scan 20 with zeros around it, K = 1: its window is scans 18..22, whose
// zeros read as the floor f. Less its flat baseline f, the lower half of the points beside the
// apex lies on a line 4 (100 - f) / 13 under the apex, the neighbours add 9 (100 - f) / 13 each,
// half of which counts: (400 - f + 5 (100 - f) / 13) / sqrt(400).
TEST(PeakHeightFloorRule, ZerosBesideThePeakReadAsTheFloor) {
  struct Case {
    double minimum_abundance;
    double local_noise;
    double abundance_factor;
    double floor;
  } cases[] = {
      {10, 1, 1, 14.14},
      {10, 2, 3, 84.84},    // times the abundance factor
      {10, 1, 0.5, 14.14},  // a factor below 1 counts as 1
      {4, 0, 1, 0},         // no local noise: no floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "MinAb " << c.minimum_abundance << " x " << c.local_noise
                                    << " factor " << c.abundance_factor);
    ScanRowsFixture run(100, 50);
    run.row(19)[60] = 100;
    run.row(20)[60] = 400;
    run.row(21)[60] = 100;
    run.noise.minimum_abundance = c.minimum_abundance;
    run.noise.abundance_factor = c.abundance_factor;
    PeakHeight measured;
    const double h = measure_peak_height(20, run.rows.data(), 60, &measured, run.noise, run.params,
                                         c.local_noise, 1, false, false);
    ASSERT_EQ(measured.window, 5);
    EXPECT_NEAR(h, (400 - c.floor + 5 * (100 - c.floor) / 13) / 20, 1e-4);
  }
}

}  // namespace
