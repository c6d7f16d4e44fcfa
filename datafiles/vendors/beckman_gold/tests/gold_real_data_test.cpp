// The TIC trace of a real ChemStation run encoded as a Beckman Gold file and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/beckman_gold/tests/gold_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

// Stores the scans' total intensities as evenly spaced points, so values are compared with the run
// but times only with the even spacing.
TEST(GoldRealDataTest, TheReferenceTicSurvivesTheRoundTrip) {
  const auto scans = vendor_testing::ReadReferenceRun();
  if (!scans) GTEST_SKIP() << "no test data";
  ASSERT_EQ(scans->size(), 9865u);
  std::vector<float> tic;
  for (const auto& scan : *scans) tic.push_back(static_cast<float>(scan.totalIntensity));
  gold_testing::GoldLayout layout;
  // 9865 scans span 9864 intervals, and times are in milliseconds: a span of 986,400 ms would give
  // 9864 * 1000 / 986,400 = 10 points per second. The size asserted above keeps the span from
  // being that of a single scan.
  layout.rate = (scans->size() - 1) * 1000.0 / (scans->back().time - scans->front().time);
  testing_support::TempDir temp;
  const std::string path = temp.write("tic.chr", gold_testing::BuildGold(tic, layout));

  dorax::DataFileLibrary library;
  ASSERT_EQ(library.FindFileType(path.c_str(), 0), kFormatBeckmanGold);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatBeckmanGold), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  ASSERT_EQ(+header.scanCount, 9865);
  // One interval beyond the last point, whose time is 9864 * 1000 / rate.
  EXPECT_NEAR(+header.endTime, 9865 * 1000.0 / layout.rate, 1e-6);
  for (int n = 1; n <= 9865; ++n) {
    // The unrounded total from the run, not the float that was stored. Rounding to a float errs by
    // at most 2^-24, about 5.96e-8, of the value, just inside the 6e-8 allowed below.
    const double tic = (*scans)[static_cast<std::size_t>(n - 1)].totalIntensity;
    request.number = n;
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(library.ReadSignal(&point, &request), kStatusOk) << n;
    // A float holds 24 bits of the stored value.
    ASSERT_NEAR(value, tic, tic * 6e-8) << n;
    ASSERT_NEAR(+point.time, (n - 1) * 1000.0 / layout.rate, 1e-6) << n;
  }
  library.ReadFileClose();
}

}  // namespace
