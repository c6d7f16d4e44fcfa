// The stand-in libraries' test calls and test runs written through the library.
#include "datafiles/vendors/varian_saturn/tests/saturn_fake.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/modules.h"
#include "platform/testing/temp_dir.h"

namespace saturn_testing {

namespace {

template <typename Function>
void Find(platform::ModuleHandle module, const char* name, Function* out) {
  *out = module == nullptr ? nullptr
                           : reinterpret_cast<Function>(platform::module_symbol(module, name));
}

}  // namespace

FakeSectionLibrary::FakeSectionLibrary(const char* library) {
  platform::ModuleHandle module = cache_.LoadCachedLibrary(library, false);
  Find(module, "FakeSaturnFail", &fail_);
  Find(module, "FakeSaturnCalls", &calls_);
  Find(module, "FakeSaturnSetSegments", &segments_);
  Find(module, "FakeSaturnLiveChromatograms", &live_);
  Find(module, "FakeSaturnSetText", &text_);
  Find(module, "FakeSaturnReset", &reset_);
  if (reset_ != nullptr) reset_();
}

std::vector<TestScan> SimpleScans(int count, double mass) {
  std::vector<TestScan> scans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Tests rely on these numbers: scan n, counted from one, has time 1000 * (n - 1) and a single
    // point of 100 * n, so scan 3 has 2000 and 300.
    scans[static_cast<std::size_t>(i)].time = 1000.0 * i;
    scans[static_cast<std::size_t>(i)].masses = {mass};
    scans[static_cast<std::size_t>(i)].abundances = {100.0 * (i + 1)};
  }
  return scans;
}

std::int16_t WriteScans(const std::string& path, std::int16_t id,
                        const std::vector<TestScan>& scans, std::int32_t first_scan,
                        std::int32_t announced) {
  dorax::DataFileLibrary library;
  std::int16_t answer = library.WriteFileOpen(path.c_str(), id);
  if (answer != kStatusOk) return answer;
  HeaderInfo header{};
  header.firstScan = first_scan;
  // A negative count announces just the scans given; a larger one lets a test close the run early.
  header.scanCount = announced < 0 ? static_cast<std::int32_t>(scans.size()) : announced;
  answer = library.FillHeaderInfo(&header);
  for (const TestScan& scan : scans) {
    if (answer != kStatusOk) break;
    std::vector<double> masses = scan.masses;
    std::vector<double> abundances = scan.abundances;
    ScanRecord record{};
    record.time = scan.time;
    record.pointCount = static_cast<std::uint16_t>(masses.size());
    record.masses = masses.data();
    record.abundances = abundances.data();
    for (std::size_t i = 0; i < masses.size(); ++i) {
      record.totalIntensity += abundances[i];
      // Strictly greater, so the first of several equal peaks names the base-peak mass.
      if (abundances[i] > record.basePeakIntensity) {
        record.basePeakIntensity = abundances[i];
        record.basePeakMass = masses[i];
      }
    }
    // An empty scan has no smallest or largest element to read, so its mass bounds stay 0.
    if (!masses.empty()) {
      record.lowMass = *std::min_element(masses.begin(), masses.end());
      record.highMass = *std::max_element(masses.begin(), masses.end());
    }
    answer = library.WriteRecord(&record);
  }
  // The file is closed even after a failed step, and the earlier failure wins over the close
  // status.
  const std::int16_t closed = library.WriteFileClose();
  return answer != kStatusOk ? answer : closed;
}

void CheckReferenceRoundTrip(std::int16_t id, const std::string& name,
                             const std::function<double(double)>& whole_mass,
                             const PointCheck& check, int* beyond) {
  const auto source = vendor_testing::ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  EXPECT_EQ(source->size(), 9865u);
  double highest_mass = 1;
  for (const vendor_testing::ReferenceScan& scan : *source)
    highest_mass = std::max(highest_mass, whole_mass(scan.highMass));
  // The reader has one place for each whole mass from 0 to the highest: a highest mass of 2 gives
  // 3 places.
  const std::size_t room = static_cast<std::size_t>(highest_mass) + 1;
  testing_support::TempDir temp;
  const std::string path = temp.file(name);
  EXPECT_EQ(vendor_testing::WriteRun(path, id, *source), kStatusOk);
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(path.c_str(), 0), id);
  EXPECT_EQ(library.ReadFileOpen(path.c_str(), id), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  EXPECT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(+header.scanCount, 9865);
  *beyond = 0;
  // Stops at the first failure. This also guards the index below, since a wrong scan count has
  // already failed an expectation above.
  for (int n = 1; n <= header.scanCount && !::testing::Test::HasFailure(); ++n) {
    const vendor_testing::ReferenceScan& scan = (*source)[static_cast<std::size_t>(n - 1)];
    request.number = n;
    ScanRecord record{};
    const std::int16_t answer = library.ReadRecord(&record, &request);
    // A scan with more points than places must be refused, so it is counted and its points are not
    // compared.
    if (scan.masses.size() > room) {
      EXPECT_EQ(answer, kStatusReadFailure) << n;
      ++*beyond;
      continue;
    }
    EXPECT_EQ(answer, kStatusOk) << n;
    EXPECT_NEAR(+record.time, scan.time, 1.0) << n;
    check(scan.masses, scan.abundances, record, n);
  }
}

}  // namespace saturn_testing
