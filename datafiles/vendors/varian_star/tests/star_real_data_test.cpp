// The TIC and base-peak traces of a real ChemStation run encoded as a Varian Star run on three
// channels and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/varian_star/tests/star_fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(StarRealDataTest, TheReferenceTracesSurviveTheRoundTrip) {
  const auto scans = vendor_testing::ReadReferenceRun();
  if (!scans) GTEST_SKIP() << "no test data";
  ASSERT_EQ(scans->size(), 9865u);
  double largest = 0;
  for (const auto& scan : *scans) largest = std::max(largest, scan.totalIntensity);
  // TIC, base peak and half the TIC scaled to 0-100, as the traces a detector would give.
  std::vector<double> expected[3];
  std::vector<star_testing::StarPoint> points;
  for (const auto& scan : *scans) {
    const double traces[3] = {scan.totalIntensity / largest * 100,
                              scan.basePeakIntensity / largest * 100,
                              scan.totalIntensity / largest * 50};
    star_testing::StarPoint point{};
    for (int c = 0; c < 3; ++c) {
      point[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(std::lround(traces[c] * 1e6));
      expected[c].push_back(traces[c]);
    }
    points.push_back(point);
  }
  // a and b (start and end in units of r / 40 minutes) from the run's first and last scan.
  star_testing::StarLayout layout;
  layout.r = 40;
  layout.a = static_cast<float>(scans->front().time / 60000.0);
  layout.b = static_cast<float>(scans->back().time / 60000.0);
  testing_support::TempDir temp;
  const std::string path = temp.write("trace.run", star_testing::BuildStar(points, layout));

  dorax::DataFileLibrary library;
  ASSERT_EQ(library.FindFileType(path.c_str(), 0), kFormatVarianStar);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatVarianStar), kStatusOk);
  const double start = double{layout.a} * 60000.0;
  const double rate = 9864.0 / ((double{layout.b} - double{layout.a}) * 60.0);
  for (std::int16_t channel = 1; channel <= 3; ++channel) {
    std::int16_t channels[] = {channel, 0};
    ReadRequest request{};
    request.numberFromOne = 1;
    request.channels = channels;
    HeaderInfo header{};
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
    ASSERT_EQ(+header.scanCount, 9865);
    EXPECT_NEAR(+header.scanRate, rate, 1e-9);
    for (int n = 1; n <= 9865; ++n) {
      request.number = n;
      double value = 0;
      SignalPoint point{0, &value};
      ASSERT_EQ(library.ReadSignal(&point, &request), kStatusOk) << channel << " " << n;
      ASSERT_NEAR(value, expected[channel - 1][static_cast<std::size_t>(n - 1)], 1e-6)
          << channel << " " << n;
      ASSERT_NEAR(+point.time, start + (n - 1) / rate * 1000.0, 1e-6) << channel << " " << n;
    }
  }
  library.ReadFileClose();
}

}  // namespace
