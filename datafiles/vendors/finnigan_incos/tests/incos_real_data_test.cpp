// The reference run encoded as Finnigan INCOS runs of each mass-step coding and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/finnigan_incos/tests/incos_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

// Each scan is checked twice: exactly against what the encoder says its words decode to, then
// within tolerance against the source, so an error shared by encoder and reader still shows.
TEST(IncosRealDataTest, TheReferenceRunReadsBackInEachCoding) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  ASSERT_EQ(source->size(), 9865u);
  struct Case {
    int coding;
    bool storedTotals;
  } cases[] = {{4, false}, {3, true}};
  // Coding 4 is paired with summed totals and coding 3 with stored ones.
  for (const Case& c : cases) {
    std::vector<incos_testing::EncodedScan> encoded;
    const incos_testing::RunFiles run =
        incos_testing::EncodeReferenceRun(*source, c.coding, c.storedTotals, &encoded);
    testing_support::TempDir temp;
    temp.write("copy.mi", run.data);
    const std::string index = temp.write("copy.mx", run.index);
    dorax::DataFileLibrary library;
    // The run is opened by its index, so the library has to find the data file of the same stem
    // beside it.
    ASSERT_EQ(library.ReadFileOpen(index.c_str(), kFormatIncos), kStatusOk);
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
    ASSERT_EQ(+header.scanCount, 9865);
    // The first duration is read back from the stored bytes because IbmWord cuts the scan time to
    // 24 bits; the times must follow the stored value.
    const std::string word(run.data, 26, 4);
    const double written = dorax::vendor::IbmFloat(word.data()) * 1000;  // ms a scan
    const double mass_resolution = c.coding == 3 ? std::ldexp(1.0, -21) : std::ldexp(1.0, -13);
    for (int n = 1; n <= 9865; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      const vendor_testing::ReferenceScan& s = (*source)[i];
      request.number = n;
      ScanRecord record{};
      ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk) << n;
      ASSERT_NEAR(+record.time, written * n, 1e-6 * written * n) << n;
      ASSERT_EQ(+record.pointCount, encoded[i].masses.size()) << n;
      for (std::size_t p = 0; p < encoded[i].masses.size(); ++p) {
        // Exact comparison holds because each step is a multiple of 2^-8 or 2^-16, which doubles
        // add without rounding.
        ASSERT_EQ(record.masses[p], encoded[i].masses[p]) << n << " " << p;
        ASSERT_EQ(record.abundances[p], encoded[i].abundances[p]) << n << " " << p;
      }
      // Each decoded mass lies within the resolution of its own step of the source's mass, and
      // each abundance within the 9-bit mantissa.
      std::vector<std::size_t> kept;
      // An abundance that rounds to 0 leaves no point, so these source points are left out before
      // the two lists are paired.
      for (std::size_t q = 0; q < s.masses.size(); ++q)
        if (std::floor(s.abundances[q] + 0.5) != 0) kept.push_back(q);
      ASSERT_EQ(kept.size(), encoded[i].masses.size()) << n;
      double previous = 0;
      for (std::size_t p = 0; p < kept.size(); ++p) {
        const double mass = s.masses[kept[p]];
        const double abundance = s.abundances[kept[p]];
        // Steps start from the decoded mass, so errors do not add up. Below 32 the unit is fixed,
        // hence the floor: 32 / 8192 = 1/256 for coding 4.
        ASSERT_NEAR(encoded[i].masses[p], mass, std::max(mass - previous, 32.0) * mass_resolution)
            << n;
        // For 2070 the unit is 4 and the word gives 2072, off by 2 where 2070 / 1024 + 0.5 allows
        // 2.52.
        ASSERT_NEAR(encoded[i].abundances[p], abundance, abundance / 1024 + 0.5) << n;
        previous = encoded[i].masses[p];
      }
      if (c.storedTotals) {
        ASSERT_EQ(+record.totalIntensity, encoded[i].total) << n;
      }
    }
    library.ReadFileClose();
  }
}

}  // namespace
