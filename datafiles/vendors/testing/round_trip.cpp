// Writing the reference run as a vendor copy and reading it back scan by scan.
#include "datafiles/vendors/testing/round_trip.h"

#include <gtest/gtest.h>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"

namespace vendor_testing {

// Scans are matched by position: number n in the file is compared with source[n - 1].
void CheckEveryScan(const std::string& path, std::int16_t id,
                    const std::vector<ReferenceScan>& source, double time_tolerance,
                    const ScanCheck& check,
                    const std::function<void(const HeaderInfo&)>& header_check) {
  dorax::DataFileLibrary library;
  ASSERT_EQ(library.ReadFileOpen(path.c_str(), id), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  // Equal counts keep the index into source within range in the loop below, so this has to be
  // fatal.
  ASSERT_EQ(+header.scanCount, static_cast<std::int32_t>(source.size()));
  if (header_check) header_check(header);
  for (int n = 1; n <= header.scanCount; ++n) {
    const ReferenceScan& scan = source[static_cast<std::size_t>(n - 1)];
    request.number = n;
    ScanRecord record{};
    ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk) << n;
    ASSERT_NEAR(+record.time, scan.time, time_tolerance) << n;
    check(scan, record, n);
    // A fatal assertion inside check returns only from check itself; without this test the loop
    // would carry on through the remaining scans.
    if (::testing::Test::HasFatalFailure()) return;
  }
  library.ReadFileClose();
}

void CheckReferenceRoundTrip(std::int16_t id, const std::string& name, double time_tolerance,
                             const ScanCheck& check) {
  const auto source = ReadReferenceRun();
  if (!source) GTEST_SKIP() << "no test data";
  // The copy is compared only with what was read here, so a source read short would still match
  // its own copy. The fixed count catches that.
  ASSERT_EQ(source->size(), 9865u);
  testing_support::TempDir temp;
  const std::string path = temp.file(name);
  ASSERT_EQ(WriteRun(path, id, *source), kStatusOk);
  // Recognition is tested with a separate library object after the writer has closed the file. A
  // wrong answer is not fatal, so the scans are still compared.
  EXPECT_EQ(dorax::DataFileLibrary().FindFileType(path.c_str(), 0), id);
  CheckEveryScan(path, id, *source, time_tolerance, check);
}

}  // namespace vendor_testing
