// The ion-peak jobs: beside the pass they give each examination the measures a pass on one thread
// takes, while the pass reads scans ahead into the rows the measures read.
#include "main/engine/run/ion_peak_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/engine/peaks/tests/scan_rows_fixture.h"

namespace {

constexpr int kJobsMaxMz = 120;
constexpr int kJobsScans = 700;

// A run of peaks on every m/z with gaps in their tails, so that heights are measured across
// absent values, and scans whose rows hold another scan until the pass reads them.
class IonPeakJobsTest : public ::testing::Test {
 protected:
  // The values of scan `scan`; `generation` 1 stands for what a row held before the pass read
  // the scan into it.
  void fill(int scan, int generation) {
    float* row = rows.fresh_row(scan);
    std::uint32_t state = static_cast<std::uint32_t>(scan * 7919 + generation * 104729 + 1);
    for (int mz = 2; mz < kJobsMaxMz; ++mz) {
      state = state * 1664525u + 1013904223u;
      const double x = ((scan + mz * 7) % 90 - 45) / 6.0;
      const double peak = (8 + mz % 40) * std::exp(-x * x / 2);
      const bool gap = generation == 0 && (state >> 24) % 8 == 0;
      row[mz] = gap ? 0.0f : static_cast<float>(std::round(peak + (state >> 30)));
    }
    rows.seal(scan);
  }
  // Runs the examinations of scans `start` .. `end` - width - 3 as the pass does, reading each
  // scan below the run's end and `end` once `lead` allows it: the measures of every examination.
  std::vector<ScanIonPeaks> examine(int threads, int start, int end) {
    for (int s = 0; s < kScanRingRows; ++s) fill(s, 1);  // what the rows held before the pass
    IonPeakJobs jobs(threads, rows.rows.data(), kJobsMaxMz, start, rows.noise, rows.params);
    const int width = rows.params.width;
    const int read_end = std::min(end, rows.params.scan_count);
    std::vector<ScanIonPeaks> measures;
    int read_to = start;
    for (int i = start; i < end; ++i) {
      for (; read_to < read_end && read_to <= i + jobs.lead(); ++read_to) {
        jobs.before_read(read_to);
        fill(read_to, 0);
      }
      const int examined = i - width - 2;
      if (examined < start || examined >= rows.params.scan_count) continue;
      const ScanIonPeaks* measured = jobs.measured(examined);
      EXPECT_NE(measured, nullptr) << examined;
      if (measured != nullptr) measures.push_back(*measured);
    }
    return measures;
  }

  void SetUp() override {
    // Some counts of noise on every m/z: a height measure raises the values below their level.
    rows.noise.segment_count = 1;
    rows.noise.segment_length = 100;
    for (int mz = 0; mz < kJobsMaxMz; ++mz) rows.noise.onset_counts[0][mz] = 400;
  }

  ScanRowsFixture rows{kJobsMaxMz, kJobsScans};
};

bool same(const ScanIonPeaks& a, const ScanIonPeaks& b) {
  if (a.tic.code != b.tic.code || a.tic.height != b.tic.height ||
      a.tic.sharpness != b.tic.sharpness || a.tic.apex_tic != b.tic.apex_tic ||
      a.peaks.size() != b.peaks.size())
    return false;
  for (std::size_t i = 0; i < a.peaks.size(); ++i) {
    const ScanIonPeaks::Peak& x = a.peaks[i];
    const ScanIonPeaks::Peak& y = b.peaks[i];
    if (x.mz != y.mz || x.bin != y.bin || x.abundance != y.abundance ||
        x.height_excess != y.height_excess || x.sharpness_excess != y.sharpness_excess)
      return false;
  }
  return true;
}

TEST_F(IonPeakJobsTest, BesideThePassReadingAheadTheMeasuresAreThoseTakenAtOnce) {
  const int width = rows.params.width;
  struct Case {
    const char* what;
    int start, end;  // the pass's first scan and the scan it stops before
  } cases[] = {
      {"a run that uses its rows several times over", 0, kJobsScans + 2 * width + 2},
      {"a scan range that ends before the run", 230, 520},
      {"a range whose last examination reads an unread row that holds the range's second scan", 188,
       188 + kScanRingRows + 1},
      {"a range shorter than the scans read ahead", 400, 400 + kIonPeakLead - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScanIonPeaks> at_once = examine(0, c.start, c.end);
    std::size_t peaks = 0;
    for (const ScanIonPeaks& measured : at_once) peaks += measured.peaks.size();
    ASSERT_GT(peaks, 10u) << "the run has too few ion peaks to compare";
    for (int threads = 1; threads <= kIonPeakThreads; ++threads) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << threads << " threads, round " << round);
        const std::vector<ScanIonPeaks> beside = examine(threads, c.start, c.end);
        ASSERT_EQ(beside.size(), at_once.size());
        for (std::size_t i = 0; i < at_once.size(); ++i)
          ASSERT_TRUE(same(beside[i], at_once[i])) << "examination of scan " << c.start + i;
      }
    }
  }
}

}  // namespace
