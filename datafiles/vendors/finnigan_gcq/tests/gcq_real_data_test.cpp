// Real runs written by the library as Finnigan GCQ runs and read back: a ChemStation run and a
// netCDF run whose scans do not all list their masses in rising order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/round_trip.h"
#include "platform/testing/temp_dir.h"

namespace {

// The points a written scan reads back with: in rising mass (points of one mass in their order),
// the first point of each rounded mass, masses and abundances rounded, no zero abundance.
void ExpectWrittenPoints(const vendor_testing::ReferenceScan& scan, const ScanRecord& record,
                         int n) {
  std::vector<std::size_t> order(scan.masses.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return scan.masses[a] < scan.masses[b]; });
  std::vector<double> masses, abundances;
  double previous = 0;
  for (const std::size_t i : order) {
    const double m = std::floor(scan.masses[i] + 0.5);
    if (m == previous) continue;
    previous = m;
    if (std::floor(scan.abundances[i] + 0.5) == 0) continue;
    masses.push_back(m);
    abundances.push_back(std::floor(scan.abundances[i] + 0.5));
  }
  ASSERT_EQ(+record.pointCount, masses.size()) << n;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    ASSERT_EQ(record.masses[i], masses[i]) << n << " " << i;
    ASSERT_EQ(record.abundances[i], abundances[i]) << n << " " << i;
  }
}

TEST(GcqRealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  vendor_testing::CheckReferenceRoundTrip(kFormatGcq, "copy.ms", 0.1, ExpectWrittenPoints);
}

TEST(GcqRealDataTest, ARunWithMassesOutOfOrderKeepsEveryScan) {
  const auto source = vendor_testing::ReadRun("andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNH.CDF",
                                              kFormatNetCdfMs);
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 16u);
  const auto unordered = std::count_if(source->begin(), source->end(), [](const auto& scan) {
    return !std::is_sorted(scan.masses.begin(), scan.masses.end());
  });
  ASSERT_GT(unordered, 0) << "the run no longer shows what this test is about";
  testing_support::TempDir temp;
  const std::string path = temp.file("kratos.ms");
  ASSERT_EQ(vendor_testing::WriteRun(path, kFormatGcq, *source), kStatusOk);
  vendor_testing::CheckEveryScan(path, kFormatGcq, *source, 0.1, ExpectWrittenPoints);
}

}  // namespace
