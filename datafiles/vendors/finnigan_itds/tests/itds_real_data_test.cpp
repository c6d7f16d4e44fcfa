// A real ChemStation run written by the library as a Finnigan ITDS run and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/finnigan_itds/itds_scan_entry.h"
#include "datafiles/vendors/testing/round_trip.h"

namespace {

TEST(ItdsRealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  vendor_testing::CheckReferenceRoundTrip(
      kFormatItds, "copy.dat", 1000.0 / 512,
      [](const vendor_testing::ReferenceScan& scan, const ScanRecord& record, int n) {
        // The writer keeps the first point of each rounded mass, its abundance in the scan's
        // scale.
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
      });
}

}  // namespace
