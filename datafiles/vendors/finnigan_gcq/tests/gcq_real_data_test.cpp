// A real ChemStation run written by the library as a Finnigan GCQ run and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(GcqRealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  testing_support::TempDir temp;
  const std::string path = temp.file("copy.ms");
  ASSERT_EQ(vendor_testing::WriteRun(path, kFormatGcq, *source), kStatusOk);
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(path.c_str(), 0), kFormatGcq);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatGcq), kStatusOk);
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
    ASSERT_NEAR(+record.time, scan.time, 0.1) << n;
    // The writer keeps the first point of each rounded mass.
    std::vector<double> masses, abundances;
    double previous = 0;
    for (std::size_t i = 0; i < scan.masses.size(); ++i) {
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
}

}  // namespace
