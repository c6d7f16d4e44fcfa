// The reference run encoded as an Inficon run and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/vendors/inficon/tests/hap_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/round_trip.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(HapRealDataTest, TheReferenceRunReadsBack) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  const hap_testing::RunFiles run = hap_testing::EncodeReferenceRun(*source);
  testing_support::TempDir temp;
  temp.write("copy.acq", run.data);
  const std::string index = temp.write("copy.idx", run.index);
  vendor_testing::CheckEveryScan(
      index, kFormatInficon, *source, 5,
      [](const vendor_testing::ReferenceScan& s, const ScanRecord& record, int n) {
        // The encoder casts the total to a 32-bit integer, which cuts off the fraction; the
        // expected value is cut in the same way.
        ASSERT_EQ(+record.totalIntensity, std::floor(s.totalIntensity)) << n;
        std::size_t p = 0;
        for (std::size_t q = 0; q < s.masses.size(); ++q) {
          // Abundances are cast to integers too. This confirms that the source holds whole
          // numbers, so that the exact comparison below is fair.
          ASSERT_EQ(s.abundances[q], std::floor(s.abundances[q])) << n;
          // Points of abundance 0 are written to the file but dropped on reading, so q counts the
          // source points and p the kept ones.
          if (s.abundances[q] == 0) continue;
          ASSERT_LT(p, +record.pointCount) << n;
          // Masses are rounded to tenths, which moves them by at most 0.05; the 1e-9 allows for
          // floating-point error.
          ASSERT_NEAR(record.masses[p], s.masses[q], 0.05 + 1e-9) << n << " " << q;
          ASSERT_EQ(record.abundances[p], s.abundances[q]) << n << " " << q;
          ++p;
        }
        // Catches extra points at the end of the record, which the loop over the source would not
        // notice.
        ASSERT_EQ(p, +record.pointCount) << n;
      });
}

}  // namespace
