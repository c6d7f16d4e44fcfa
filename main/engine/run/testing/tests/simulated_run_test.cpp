// Simulated runs: the scan list's times, its background and the components of simul.dat, and the
// bytes written from it.
#include "main/engine/run/testing/simulated_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/library_store.h"
#include "platform/testing/temp_dir.h"

namespace {

// Counts by m/z of one scan; an m/z without a point holds 0.
std::map<int, double> counts_of(const SyntheticScan& scan) {
  std::map<int, double> counts;
  for (auto [mz, value] : scan.points) counts[mz] = value;
  return counts;
}

int base_peak(const ExampleCompound& compound) {
  // Compares abundances, the second of each pair; a tie goes to the earlier ion. The spectrum must
  // not be empty, as the result is dereferenced.
  return std::max_element(compound.spectrum.begin(), compound.spectrum.end(),
                          [](auto a, auto b) { return a.second < b.second; })
      ->first;
}

// Gives each test a fresh engine state and an example library on disk. The state is reset on both
// sides because the runs go through the program-wide library store and component table, which
// would otherwise carry over between tests.
class SimulatedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    library = dir.write("example.msl", example_library_text(example_compounds()));
  }
  void TearDown() override { reset_engine_state(); }

  // The scans of a run of the example compounds spread over `shape.scans` with `amount` each.
  std::vector<SyntheticScan> scans_of(const SimulatedRunShape& shape, int amount) {
    lines = spread_components(static_cast<int>(example_compounds().size()), shape.scans, amount);
    dir.write("simul.dat", simul_dat_text(lines));
    std::vector<SyntheticScan> scans;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(simulated_run_scans(shape, library, dir.path(), &scans),
              static_cast<int>(example_compounds().size()));
    return scans;
  }

  testing_support::TempDir dir;
  std::string library;
  // The lines last written by scans_of, kept so that tests can compare the scans with the centres
  // asked for.
  std::vector<SimulatedComponentLine> lines;
};

TEST_F(SimulatedRunTest, ScansFollowOneAnotherAtTheScanInterval) {
  struct Case {
    int scans;
    std::uint32_t first_ms;
    std::uint32_t interval_ms;
  };
  // The middle case starts at time 0. In the one-scan case every centre rounds down to scan 0, so
  // all components fall on the same scan.
  const Case cases[] = {{700, 60000, 500}, {50, 0, 250}, {1, 1000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scans);
    SimulatedRunShape shape;
    shape.scans = c.scans;
    shape.first_scan_ms = c.first_ms;
    shape.scan_interval_ms = c.interval_ms;
    const std::vector<SyntheticScan> scans = scans_of(shape, 1000);
    ASSERT_EQ(scans.size(), static_cast<std::size_t>(c.scans));
    for (int s = 0; s < c.scans; ++s) {
      ASSERT_EQ(scans[s].time_ms, c.first_ms + c.interval_ms * s) << s;
      double total = 0;
      // Above any m/z of the range, so the first point passes the descending check.
      int previous = 1 << 30;
      for (auto [mz, value] : scans[s].points) {
        ASSERT_LT(mz, previous) << "m/z descending";
        ASSERT_GE(mz, shape.low_mz);
        ASSERT_LE(mz, shape.high_mz);
        ASSERT_GT(value, 0);
        previous = mz;
        total += value;
      }
      // Exact equality holds because the test adds the values in the same order as the run did.
      ASSERT_EQ(scans[s].total, total) << s;
    }
  }
}

TEST_F(SimulatedRunTest, BackgroundHasMeanAndVarianceOfItsCounts) {
  const double backgrounds[] = {20, 100, 400};
  for (double b : backgrounds) {
    SCOPED_TRACE(b);
    SimulatedRunShape shape;
    shape.scans = 700;
    shape.background = b;
    const std::vector<SyntheticScan> scans = scans_of(shape, 1000);
    // Scans 0..79 lie before the first component's profile (centre 100).
    double sum = 0;
    double squares = 0;
    int n = 0;
    for (int s = 0; s < 80; ++s) {
      std::map<int, double> counts = counts_of(scans[s]);
      for (int mz = shape.low_mz; mz <= shape.high_mz; ++mz) {
        const double value = counts[mz];
        EXPECT_EQ(value, std::round(value)) << "whole counts";
        sum += value;
        squares += value * value;
        ++n;
      }
    }
    // 80 scans of 361 m/z give 28880 samples. The mean's standard error is then about 0.006 x
    // sqrt(b), far inside the 0.05 x sqrt(b) allowed.
    const double mean = sum / n;
    EXPECT_NEAR(mean, b, 0.05 * std::sqrt(b));
    // Mean of squares less squared mean is the variance, which should equal b. Rounding to whole
    // counts adds about 1/12, little beside the allowance of 1 at b = 20.
    EXPECT_NEAR(squares / n - mean * mean, b, 0.05 * b);
  }
}

TEST_F(SimulatedRunTest, NoBackgroundLeavesOnlyTheComponents) {
  SimulatedRunShape shape;
  shape.scans = 700;
  shape.background = 0;
  const std::vector<SyntheticScan> scans = scans_of(shape, 1000);
  std::vector<int> scans_with_points;
  for (int s = 0; s < shape.scans; ++s)
    if (!scans[s].points.empty()) scans_with_points.push_back(s);
  std::vector<int> expected;
  // A component reaches two scans to each side of its centre: 98..102 for the centre 100. The
  // centres ascend 100 scans apart, so the windows don't overlap and the list comes out in scan
  // order.
  for (const SimulatedComponentLine& line : lines)
    for (int s = line.centre_scan - 2; s <= line.centre_scan + 2; ++s) expected.push_back(s);
  EXPECT_EQ(scans_with_points, expected);
}

TEST_F(SimulatedRunTest, ComponentsPeakAtTheirCentreScans) {
  SimulatedRunShape shape;
  shape.scans = 700;
  constexpr int kAmount = 5000;
  const std::vector<SyntheticScan> scans = scans_of(shape, kAmount);
  // One noise scale for all the checks below: 2 x 70.7 + 4.5 is about 146, so five times it allows
  // about 729 counts.
  const double noise = 2 * std::sqrt(kAmount) + std::sqrt(shape.background);
  // The loop indexes both lists with i, so their lengths must agree first.
  ASSERT_EQ(lines.size(), example_compounds().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(example_compounds()[i].name);
    const int mz = base_peak(example_compounds()[i]);
    const int centre = lines[i].centre_scan;
    const auto at = [&](int s) { return counts_of(scans[s])[mz]; };
    EXPECT_NEAR(at(centre), shape.background + kAmount, 5 * noise);
    // The profile falls as amount / (1 + d)^2 at d scans from the centre: 5000, then 1250 at one
    // scan and about 556 at two, each on top of the background of 20.
    EXPECT_NEAR(at(centre - 1), shape.background + kAmount / 4.0, 5 * noise);
    EXPECT_NEAR(at(centre + 2), shape.background + kAmount / 9.0, 5 * noise);
    // Three scans out the component must add nothing. The limit is 20 + 6 x 4.5, about 47, while a
    // profile that went on would add 5000 / 16, about 312.
    EXPECT_LT(at(centre + 3), shape.background + 6 * std::sqrt(shape.background));
    EXPECT_LT(at(centre - 3), shape.background + 6 * std::sqrt(shape.background));
  }
  // Checked here, before TearDown resets the state and would hide anything the run left behind.
  EXPECT_TRUE(engine_state().simulated.table.empty());
  EXPECT_EQ(engine_library().total(), 0);
}

TEST_F(SimulatedRunTest, SameShapeWritesTheSameBytes) {
  SimulatedRunShape shape;
  shape.scans = 200;
  dir.write("simul.dat", simul_dat_text(spread_components(6, shape.scans, 2000)));
  for (SimulatedRunFormat format : {SimulatedRunFormat::kDataMs, SimulatedRunFormat::kMsf}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::string first;
    std::string second;
    std::string other_seed;
    ASSERT_EQ(make_simulated_run(shape, library, dir.path(), format, &first), 6);
    // The second run follows in the same process, so it matches the first because each run sets
    // the seed and loads the components anew.
    ASSERT_EQ(make_simulated_run(shape, library, dir.path(), format, &second), 6);
    SimulatedRunShape reseeded = shape;
    // A different magnitude is needed here: changing just the sign of the seed would give the same
    // bytes.
    reseeded.seed = 7;
    ASSERT_EQ(make_simulated_run(reseeded, library, dir.path(), format, &other_seed), 6);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other_seed);
  }
}

TEST_F(SimulatedRunTest, MissingLibraryWritesNothing) {
  // The component line is well formed, so the failure comes from the library.
  dir.write("simul.dat", "0 10 0 100 1\r\n");
  // Filled beforehand, so that the empty check shows the output was cleared and not merely left
  // untouched.
  std::string bytes = "left over";
  EXPECT_EQ(
      make_simulated_run({}, dir.file("none.msl"), dir.path(), SimulatedRunFormat::kMsf, &bytes),
      kLibraryFileNotOpened);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
