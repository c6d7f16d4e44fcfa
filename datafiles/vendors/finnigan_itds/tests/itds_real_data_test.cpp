// A real ChemStation run written by the library as a Finnigan ITDS run and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/finnigan_itds/itds_spec_entry.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(ItdsRealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  testing_support::TempDir temp;
  const std::string path = temp.file("copy.dat");
  ASSERT_EQ(vendor_testing::WriteRun(path, kFormatItds, *source), kStatusOk);
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(path.c_str(), 0), kFormatItds);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatItds), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  ASSERT_EQ(+header.scanCount, 9865);
  for (int n = 1; n <= header.scanCount; ++n) {
    const vendor_testing::ReferenceScan& scan = (*source)[static_cast<std::size_t>(n - 1)];
    request.number = n;
    ScanRecord record{};
    ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk) << n;
    ASSERT_NEAR(+record.time, scan.time, 1000.0 / 512) << n;
    // The writer keeps the first point of each rounded mass, its abundance in the scan's scale.
    double largest = scan.basePeakIntensity;
    for (double a : scan.abundances) largest = std::max(largest, a);
    const double step = dorax::TItSpecEntry::ScaleFor(largest) / 64.0;
    std::vector<double> masses, abundances;
    double previous = 0;
    for (std::size_t i = 0; i < scan.masses.size(); ++i) {
      const double m = std::floor(scan.masses[i] + 0.5);
      if (m <= previous) continue;
      previous = m;
      if (std::floor(scan.abundances[i] / step + 0.5) == 0) continue;
      masses.push_back(m);
      abundances.push_back(scan.abundances[i]);
    }
    ASSERT_EQ(+record.pointCount, masses.size()) << n;
    for (std::size_t i = 0; i < masses.size(); ++i) {
      ASSERT_EQ(record.masses[i], masses[i]) << n << " " << i;
      ASSERT_NEAR(record.abundances[i], abundances[i], step) << n << " " << i;
    }
  }
}

}  // namespace
