// Scan reading: threshold, direction correction, the ring sequence and its restarts, route errors.
#include "main/engine/input/scan_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/tests/fake_data_library.h"

namespace {

constexpr int kRowLength = 200;

class ScanReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    engine_mass_defect_offset() = 0.0;
    library.install();
    data.type = 2;  // read through the (fake) data-file library
    data.low_mz = 2;
    data.high_mz = kRowLength;
    data.mz_span = 100;
    data.mz_row = row.data();
  }
  void TearDown() override { reset_engine_state(); }

  // Scans whose m/z 50 carries 100 x (scan + 1) and whose m/z 10 only scan 2 has.
  void add_scans(int count) {
    for (int s = 0; s < count; ++s) {
      FakeScan scan{1.0 + s * 0.01, {50.0}, {100.0 * (s + 1)}};
      if (s == 2) {
        scan.masses.insert(scan.masses.begin(), 10.0);
        scan.abundances.insert(scan.abundances.begin(), 7.0);
      }
      library.scans.push_back(scan);
    }
    data.scan_count = count;
  }

  int read(int scan, bool first) {
    data.scan = scan;
    return read_scan(&data, first ? 1 : 0);
  }

  FakeLibrary library;
  DataFileContext data;
  std::vector<float> row = std::vector<float>(kRowLength, 0.0f);
};

TEST_F(ScanReaderTest, DirectionZeroGivesTheScanAsRead) {
  add_scans(5);
  for (int s = 0; s < 5; ++s) {
    ASSERT_GE(read(s, s == 0), 0);
    EXPECT_FLOAT_EQ(row[50], 100.0f * (s + 1)) << s;
    EXPECT_FLOAT_EQ(row[10], s == 2 ? 7.0f : 0.0f) << s;
    EXPECT_DOUBLE_EQ(data.scan_time, 1.0 + s * 0.01);
  }
  EXPECT_FLOAT_EQ(data.smallest_abundance, 500.0f);
}

TEST_F(ScanReaderTest, ThresholdSubtractsItsWholePartAndFloorsAtZero) {
  library.scans.push_back({1.0, {20.0, 30.0, 40.0}, {4.0, 5.0, 12.0}});
  data.scan_count = 1;
  data.threshold = 5.7;
  ASSERT_EQ(read(0, true), 3);
  EXPECT_FLOAT_EQ(row[20], 0.0f);
  EXPECT_FLOAT_EQ(row[30], 0.0f);
  EXPECT_FLOAT_EQ(row[40], 7.0f);
}

TEST_F(ScanReaderTest, InterpolationFollowsThePositionInTheSweep) {
  // prev in ring row 1, cur in ring row 2, next (scan 2) read into ring row 0: the output is
  // scan 1.
  CorrectionRing ring;
  struct Case {
    int mz;
    float prev, cur, next;
    float expected;
  } cases[] = {
      {0, 100, 10, 100, 32.5f},  // x = 0.5
      {10, 100, 20, 30, 20.0f},  // x = 0.4: 13.2 lies below all three, the current value stays
      {50, 100, 20, 30, 20.0f},  // x = 0: no change
      {100, 40, 20, 80, 0.375f * 40 + 0.75f * 20 - 0.125f * 80},  // x = -0.5
      {120, 0, 33, 0, 33.0f},                                     // only in the current scan
      {130, 10, kSaturatedAbundance, 10, kSaturatedAbundance},
  };
  data.low_mz = 0;
  data.point_count = 0;
  for (const Case& c : cases) {
    ring.rows[1][c.mz] = c.prev;
    ring.rows[2][c.mz] = c.cur;
    data.mz_list[data.point_count] = static_cast<std::uint16_t>(c.mz);
    data.abundance_list[data.point_count++] = c.next;
  }
  correct_scan_row(&data, ring, 2, 1);
  for (const Case& c : cases) EXPECT_NEAR(row[c.mz], c.expected, 1e-3) << c.mz;
  EXPECT_EQ(engine_sim_mode(), 0);
}

TEST_F(ScanReaderTest, EveryDirectionPlacesTheIonInItsSweep) {
  // prev 0, cur 100, next 200 interpolate to u = 100 + 100 x, so each slot shows its position x.
  // S = 100; the SIM directions count the slots corrected so far (k) against the next scan's
  // three points (n = 3).
  struct Case {
    int direction;
    int mz[3];
    double x[3];
  } cases[] = {
      {1, {0, 20, 100}, {0.5, 0.3, -0.5}},
      {9, {0, 20, 100}, {0.5, 0.3, -0.5}},  // outside -3..3: as direction 1
      {-1, {0, 20, 100}, {-0.5, -0.3, 0.5}},
      {2, {0, 30, 100}, {0.5, -0.01, -0.5}},
      {-2, {0, 30, 100}, {-0.5, 0.01, 0.5}},
      {3, {10, 20, 30}, {0.25, 0.0, -0.25}},
      {-3, {10, 20, 30}, {0.25, 0.5, 0.75}},
  };
  data.low_mz = 0;
  for (const Case& c : cases) {
    CorrectionRing ring;
    data.point_count = 0;
    for (int mz : c.mz) {
      ring.rows[2][mz] = 100;
      data.mz_list[data.point_count] = static_cast<std::uint16_t>(mz);
      data.abundance_list[data.point_count++] = 200;
    }
    correct_scan_row(&data, ring, 2, c.direction);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(row[c.mz[k]], 100 + 100 * c.x[k], 1e-3) << c.direction << " m/z " << c.mz[k];
    EXPECT_EQ(engine_sim_mode(), std::abs(c.direction) == 3 ? 1 : 0) << c.direction;
  }
}

TEST_F(ScanReaderTest, FirstAndLastScansAreNotCorrectedAndScanOneSeesNoPrevious) {
  // m/z 10 lies at x = 0.4 of the sweep (S = 100) and changes from scan to scan.
  const double series[] = {50, 100, 200, 100, 50};
  for (int s = 0; s < 5; ++s) library.scans.push_back({1.0 + s * 0.01, {10.0}, {series[s]}});
  data.scan_count = 5;
  data.scan_direction = 1;
  // Scan 1 has no previous row: 0.84 x 100 + 0.28 x 200. Scan 2: -0.12 x 100 + 0.84 x 200 +
  // 0.28 x 100. Scan 3: -0.12 x 200 + 0.84 x 100 + 0.28 x 50.
  const float expected[] = {50, 140, 184, 74, 50};
  for (int s = 0; s < 5; ++s) {
    ASSERT_GE(read(s, s == 0), 0) << s;
    EXPECT_NEAR(row[10], expected[s], 1e-3) << s;
    EXPECT_DOUBLE_EQ(data.scan_time, 1.0 + s * 0.01) << s;
  }
}

TEST_F(ScanReaderTest, AJumpRestartsTheSequence) {
  add_scans(10);
  data.scan_direction = -1;
  data.mz_span = 60;  // m/z 50 lies at x = (50 - 30) / 60: corrected
  ASSERT_GE(read(6, true), 0);
  std::vector<float> fresh = row;
  ASSERT_GE(read(1, true), 0);
  ASSERT_GE(read(2, false), 0);
  int reads_before = library.reads;
  ASSERT_GE(read(6, false), 0);  // not the next scan: the ring is filled again
  EXPECT_EQ(library.reads - reads_before, 3);
  EXPECT_EQ(row, fresh);
  reads_before = library.reads;
  ASSERT_GE(read(7, false), 0);  // the next scan: one new read
  EXPECT_EQ(library.reads - reads_before, 1);
}

TEST_F(ScanReaderTest, AJumpAfterTheLastScanFindsScanOneWithoutAPreviousRow) {
  add_scans(6);
  data.scan_direction = -1;
  data.mz_span = 60;
  ASSERT_GE(read(1, true), 0);
  std::vector<float> fresh = row;
  ASSERT_GE(read(3, true), 0);  // the ring now holds scan 3 in the row scan 0 would use
  ASSERT_GE(read(4, false), 0);
  ASSERT_GE(read(5, false), 0);  // the last scan is read as it is
  ASSERT_GE(read(1, false), 0);
  EXPECT_FLOAT_EQ(row[50], fresh[50]);
}

TEST_F(ScanReaderTest, SimDirectionsSetTheSimFlag) {
  add_scans(4);
  data.scan_direction = 3;
  ASSERT_GE(read(1, true), 0);
  EXPECT_EQ(engine_sim_mode(), 1);
  data.scan_direction = 2;
  ASSERT_GE(read(1, true), 0);
  EXPECT_EQ(engine_sim_mode(), 0);
}

TEST_F(ScanReaderTest, FailedReadsGiveTheRouteCodes) {
  add_scans(3);
  library.fail_from_read = 0;
  EXPECT_EQ(read(0, true), kErrorCannotGetLibraryScan);
  DataFileContext own;  // the own reader without a file
  own.type = 0;
  own.scan_count = 1;
  own.mz_row = row.data();
  EXPECT_EQ(read_scan(&own, 1), kErrorCannotGetScan);
  own.type = 12;  // the gateway stand-in reads nothing
  EXPECT_EQ(read_scan(&own, 1), kErrorCannotGetScan);
}

}  // namespace
