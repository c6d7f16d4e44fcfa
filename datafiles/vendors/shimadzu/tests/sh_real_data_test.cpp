// The scans of a real ChemStation run encoded as Shimadzu runs (points of type 1 and 12) and
// read back through the library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/shimadzu/tests/sh_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/round_trip.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(ShRealDataTest, TheReferenceRunSurvivesAsRecordAndDirectoryFiles) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  // Pins the size of the reference run, so a shortened or exchanged data file can't pass with
  // fewer scans checked.
  ASSERT_EQ(source->size(), 9865u);
  testing_support::TempDir temp;
  sh_testing::DirectoryTexts texts;
  texts.recordName = "REF.R01";
  // Both types store abundances in 32 bits; the four-byte points would cut them to 16.
  for (std::uint16_t type : {1, 12}) {
    SCOPED_TRACE(type);
    temp.write("ref.r01", sh_testing::EncodeRun(*source, type));
    temp.write("ref.d01", sh_testing::BuildDirectoryFile(texts));
    // The directory file is the one opened, so every scan checked is reached through the pairing.
    ASSERT_NO_FATAL_FAILURE(vendor_testing::CheckEveryScan(
        temp.file("ref.d01"), kFormatShimadzu, *source, 10,
        [](const vendor_testing::ReferenceScan& scan, const ScanRecord& record, int n) {
          // The encoder stores totals as whole numbers, so the source value is rounded before
          // comparing.
          EXPECT_DOUBLE_EQ(+record.totalIntensity, std::round(scan.totalIntensity)) << n;
          std::vector<double> masses, abundances;
          for (std::size_t i = 0; i < scan.masses.size(); ++i) {
            // The reader drops points with abundance 0, so they must leave the expected lists too,
            // or the counts and indexes would not match.
            if (scan.abundances[i] == 0) continue;
            masses.push_back(scan.masses[i]);
            abundances.push_back(scan.abundances[i]);
          }
          ASSERT_EQ(+record.pointCount, masses.size()) << n;
          for (std::size_t i = 0; i < masses.size(); ++i) {
            // Compared exactly, which needs source masses that are whole twentieths and whole
            // abundances, since the encoder rounds both.
            ASSERT_EQ(record.masses[i], masses[i]) << n << " " << i;
            ASSERT_EQ(record.abundances[i], abundances[i]) << n << " " << i;
          }
        },
        [](const HeaderInfo& header) { EXPECT_STREQ(header.title, "Sample title"); }));
  }
}

}  // namespace
