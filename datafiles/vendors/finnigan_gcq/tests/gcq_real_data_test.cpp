// A real ChemStation run written by the library as a Finnigan GCQ run and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/testing/round_trip.h"

namespace {

TEST(GcqRealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  vendor_testing::CheckReferenceRoundTrip(
      kFormatGcq, "copy.ms", 0.1,
      [](const vendor_testing::ReferenceScan& scan, const ScanRecord& record, int n) {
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
      });
}

}  // namespace
