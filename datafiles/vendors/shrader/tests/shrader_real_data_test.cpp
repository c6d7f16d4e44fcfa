// The scans of a real ChemStation run encoded as Shrader/GCMate runs in both layouts and read
// back through the library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/shrader/tests/shrader_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/round_trip.h"
#include "platform/testing/temp_dir.h"

namespace {

// Both layouts are built from the same source scans, and each is read back in full before the
// next. The expected points come from the source run, not from the encoded scans.
TEST(ShraderRealDataTest, TheReferenceRunSurvivesBothLayouts) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  const std::vector<shrader_testing::Scan> scans = shrader_testing::ScansOf(*source);
  testing_support::TempDir temp;
  struct Case {
    const char* name;
    std::string bytes;
    // The block layout stores whole seconds, so rounding alone can move a time by 500 ms; the
    // chained layout stores whole milliseconds and moves it by at most 0.5.
    double timeTolerance;  // ms
    bool singlePrecision;
  } cases[] = {{"block", shrader_testing::BuildBlockRun(scans), 1000, true},
               {"chained", shrader_testing::BuildChainedRun(scans), 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp.write(std::string(c.name) + ".lrp", c.bytes);
    ASSERT_NO_FATAL_FAILURE(vendor_testing::CheckEveryScan(
        path, kFormatShrader, *source, c.timeTolerance,
        [&](const vendor_testing::ReferenceScan& scan, const ScanRecord& record, int n) {
          std::vector<std::size_t> kept;
          // The fixture also writes pairs whose abundance rounds to 0, and the reader is expected
          // to drop them: 0.4 is left out, 0.5 rounds to 1 and stays.
          for (std::size_t i = 0; i < scan.masses.size(); ++i)
            if (std::llround(scan.abundances[i]) != 0) kept.push_back(i);
          ASSERT_EQ(+record.pointCount, kept.size()) << n;
          for (std::size_t k = 0; k < kept.size(); ++k) {
            const double mass = scan.masses[kept[k]];
            // Masses are stored in steps of 1/65536. Single precision adds a relative error of up
            // to about 6e-8, so mass 400 gets 0.000024 on top of 0.000015.
            const double tolerance = c.singlePrecision ? mass * 6e-8 + 1.0 / 65536 : 1.0 / 65536;
            ASSERT_NEAR(record.masses[k], mass, tolerance) << n << " " << k;
            ASSERT_EQ(record.abundances[k], std::round(scan.abundances[kept[k]])) << n << " " << k;
          }
        }));
  }
}

}  // namespace
