// The scans of a real ChemStation run encoded as Kratos Mach3 families and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/kratos_mach3/tests/mach3_reference_family.h"
#include "platform/testing/temp_dir.h"

namespace {

using mach3_testing::Encoding;

// Writes a reference run to a temporary folder in one of three encodings, reads it back through
// the library and compares every scan. ReferenceFamily turns the run into a Family, which is both
// the input of BuildFamily and the source of the expected values, so the rounding done while
// encoding does not count as a difference. A missing reference run skips the test.
class Mach3RealDataTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(Mach3RealDataTest, TheReferenceRunSurvivesTheRoundTrip) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  // The loop below runs to the literal 9865 and indexes family.scans with it, so the count must
  // match first.
  ASSERT_EQ(source->size(), 9865u);
  const mach3_testing::Family family = mach3_testing::ReferenceFamily(*source, GetParam());
  testing_support::TempDir temp;
  for (const auto& [name, bytes] : mach3_testing::BuildFamily(family)) temp.write(name, bytes);
  const std::string path = temp.file("0001.run");

  dorax::DataFileLibrary library;
  ASSERT_EQ(library.FindFileType(path.c_str(), 0), kFormatKratos);
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatKratos), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  // Relative times start at the first scan, while absoluteTime keeps the stored one: scans at 500
  // and 700 give 0 and 200.
  request.relativeTime = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  ASSERT_EQ(+header.scanCount, 9865);
  const double first = family.scans.front().time;
  EXPECT_DOUBLE_EQ(+header.endTime, family.scans.back().time - first);
  for (int n = 1; n <= 9865; ++n) {
    const mach3_testing::Scan& scan = family.scans[static_cast<std::size_t>(n - 1)];
    request.number = n;
    ScanRecord record{};
    ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk) << n;
    ASSERT_DOUBLE_EQ(+record.time, scan.time - first) << n;
    ASSERT_DOUBLE_EQ(+record.absoluteTime, scan.time) << n;
    std::vector<double> masses, abundances;
    double sum = 0;
    if (family.exact) {
      for (const auto& peak : scan.peaks) {
        // An abundance below one half is stored as 0, and the reader is expected to drop such
        // points.
        if (peak.abundance == 0) continue;
        masses.push_back(peak.mass);
        abundances.push_back(peak.abundance);
        sum += peak.abundance;
      }
    } else {
      for (std::size_t v = 0; v < scan.nominal.size(); ++v) {
        if (scan.nominal[v] == 0) continue;
        // Slot v stands for mass low + v: with low 50, slot 3 is mass 53.
        masses.push_back(static_cast<double>(family.low + v));
        abundances.push_back(scan.nominal[v]);
        sum += scan.nominal[v];
      }
    }
    ASSERT_EQ(std::vector<double>(record.masses, record.masses + record.pointCount), masses) << n;
    ASSERT_EQ(std::vector<double>(record.abundances, record.abundances + record.pointCount),
              abundances)
        << n;
    // A stored TIC need not equal the sum of the separately rounded peaks, so the sum is expected
    // only without one.
    ASSERT_DOUBLE_EQ(+record.totalIntensity, family.tic ? static_cast<double>(*scan.tic) : sum)
        << n;
    ASSERT_DOUBLE_EQ(+record.massPrecision, family.exact ? DBL_MIN : 1.0) << n;
  }
  library.ReadFileClose();
}

INSTANTIATE_TEST_SUITE_P(Encodings, Mach3RealDataTest,
                         ::testing::Values(Encoding::kExactWithTic, Encoding::kExactAlone,
                                           Encoding::kNominal),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                           // Test names must be unique, so a new encoding needs its own case; the
                           // default would repeat Nominal.
                           switch (info.param) {
                             case Encoding::kExactWithTic:
                               return "ExactWithTic";
                             case Encoding::kExactAlone:
                               return "ExactAlone";
                             default:
                               return "Nominal";
                           }
                         });

}  // namespace
