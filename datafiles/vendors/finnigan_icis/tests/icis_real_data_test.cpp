// The reference run encoded as Finnigan ICIS files of float and double masses and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/finnigan_icis/tests/icis_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/round_trip.h"
#include "platform/testing/temp_dir.h"

namespace {

// Writes the reference run to a temporary file once with 8-byte and once with 10-byte points,
// checks that the library recognises the format, and compares each scan with its source. Totals
// and abundances must match exactly, masses only within what the point size can hold. Without the
// reference data the test is skipped.
TEST(IcisRealDataTest, TheReferenceRunReadsBackWithEachPointSize) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  for (std::uint16_t size : {8, 10}) {
    SCOPED_TRACE(size);
    testing_support::TempDir temp;
    const std::string path =
        temp.write("copy.dat", icis_testing::EncodeReferenceRun(*source, size));
    EXPECT_EQ(dorax::DataFileLibrary().FindFileType(path.c_str(), 0), kFormatIcis);
    // Rounding to a float is off by at most half a unit in its 24-bit mantissa, while the cut
    // double keeps 28 fraction bits.
    const double precision = size == 8 ? 0x1p-24 : 0x1p-28;  // of a float or double mass
    ASSERT_NO_FATAL_FAILURE(vendor_testing::CheckEveryScan(
        path, kFormatIcis, *source, 0.05,
        [&](const vendor_testing::ReferenceScan& s, const ScanRecord& record, int n) {
          ASSERT_EQ(+record.totalIntensity, s.totalIntensity) << n;
          std::size_t p = 0;
          for (std::size_t q = 0; q < s.masses.size(); ++q) {
            ASSERT_EQ(s.abundances[q], std::floor(s.abundances[q])) << n;
            // Points of zero abundance are not expected back, so p counts only the kept ones and
            // must end at the record's point count.
            if (s.abundances[q] == 0) continue;
            ASSERT_LT(p, +record.pointCount) << n;
            ASSERT_NEAR(record.masses[p], s.masses[q], std::fabs(s.masses[q]) * precision)
                << n << " " << q;
            ASSERT_EQ(record.abundances[p], s.abundances[q]) << n << " " << q;
            ++p;
          }
          ASSERT_EQ(p, +record.pointCount) << n;
        }));
  }
}

}  // namespace
