// The reference run encoded as Finnigan ICIS files of float and double masses and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/finnigan_icis/tests/icis_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(IcisRealDataTest, TheReferenceRunReadsBackWithEachPointSize) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  for (std::uint16_t size : {8, 10}) {
    testing_support::TempDir temp;
    const std::string path =
        temp.write("copy.dat", icis_testing::EncodeReferenceRun(*source, size));
    dorax::DataFileLibrary library;
    EXPECT_EQ(library.FindFileType(path.c_str(), 0), kFormatIcis);
    ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatIcis), kStatusOk);
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
    ASSERT_EQ(+header.scanCount, 9865);
    for (int n = 1; n <= 9865; ++n) {
      const vendor_testing::ReferenceScan& s = (*source)[static_cast<std::size_t>(n - 1)];
      request.number = n;
      ScanRecord record{};
      ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk) << n;
      ASSERT_NEAR(+record.time, s.time, 0.05) << n;
      ASSERT_EQ(+record.totalIntensity, s.totalIntensity) << n;
      std::size_t p = 0;
      for (std::size_t q = 0; q < s.masses.size(); ++q) {
        ASSERT_EQ(s.abundances[q], std::floor(s.abundances[q])) << n;
        if (s.abundances[q] == 0) continue;
        ASSERT_LT(p, +record.pointCount) << n;
        const double tolerance =
            size == 8 ? std::fabs(s.masses[q]) * 0x1p-24 : std::fabs(s.masses[q]) * 0x1p-28;
        ASSERT_NEAR(record.masses[p], s.masses[q], tolerance) << n << " " << q;
        ASSERT_EQ(record.abundances[p], s.abundances[q]) << n << " " << q;
        ++p;
      }
      ASSERT_EQ(p, +record.pointCount) << n;
    }
    library.ReadFileClose();
  }
}

}  // namespace
