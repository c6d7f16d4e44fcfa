// Reading real runs and writing scans through the library.
#include "datafiles/vendors/testing/reference_run.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/records.h"
#include "platform/testing/test_data.h"

namespace vendor_testing {

// Reads all or nothing: one scan that fails to read discards those already collected. A missing
// file and a failed read give the same empty result, so a caller cannot tell them apart.
std::optional<std::vector<ReferenceScan>> ReadRun(const char* relative_path, std::int16_t id) {
  const auto path = testing_support::test_data_path(relative_path);
  if (!path) return std::nullopt;
  dorax::DataFileLibrary library;
  if (library.ReadFileOpen(path->c_str(), id) != kStatusOk) return std::nullopt;
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  if (library.ReadHeaderInfo(&header, &request) != kStatusOk) return std::nullopt;
  std::vector<ReferenceScan> scans;
  for (int n = 1; n <= header.scanCount; ++n) {
    request.number = n;
    ScanRecord record{};
    if (library.ReadRecord(&record, &request) != kStatusOk) return std::nullopt;
    ReferenceScan scan;
    scan.time = record.time;
    scan.totalIntensity = record.totalIntensity;
    scan.lowMass = record.lowMass;
    scan.highMass = record.highMass;
    scan.basePeakMass = record.basePeakMass;
    scan.basePeakIntensity = record.basePeakIntensity;
    // The points are copied out of the record's arrays into vectors, so the scans returned do not
    // depend on the library object, which ends with this function.
    scan.masses.assign(record.masses, record.masses + record.pointCount);
    scan.abundances.assign(record.abundances, record.abundances + record.pointCount);
    scans.push_back(std::move(scan));
  }
  library.ReadFileClose();
  return scans;
}

std::optional<std::vector<ReferenceScan>> ReadReferenceRun() {
  return ReadRun(kReferenceRunPath, kFormatAgilentMs);
}

// Sends the header first and then the scans in order, stopping at the first status other than
// kStatusOk.
std::int16_t WriteRun(const std::string& path, std::int16_t id,
                      const std::vector<ReferenceScan>& scans, const char* title) {
  dorax::DataFileLibrary library;
  if (const std::int16_t open = library.WriteFileOpen(path.c_str(), id); open != kStatusOk)
    return open;
  HeaderInfo header{};
  // The header field is a pointer to non-const char, hence the cast; the title is passed on
  // without a copy being made here.
  header.title = const_cast<char*>(title);
  header.firstScan = 1;
  header.scanCount = static_cast<std::int32_t>(scans.size());
  if (const std::int16_t filled = library.FillHeaderInfo(&header); filled != kStatusOk) {
    // Once the file is open, a failing call closes it before returning, and its own status is
    // returned rather than that of the close.
    library.WriteFileClose();
    return filled;
  }
  for (const ReferenceScan& scan : scans) {
    ScanRecord record{};
    record.time = scan.time;
    record.totalIntensity = scan.totalIntensity;
    // The count is 16 bits wide, so a scan may hold at most 65535 points. It is taken from the
    // masses alone, so abundances must be just as long.
    record.pointCount = static_cast<std::uint16_t>(scan.masses.size());
    record.lowMass = scan.lowMass;
    record.highMass = scan.highMass;
    record.basePeakMass = scan.basePeakMass;
    record.basePeakIntensity = scan.basePeakIntensity;
    // The record borrows the scan's vectors, which stay alive and unchanged during the write.
    record.masses = const_cast<double*>(scan.masses.data());
    record.abundances = const_cast<double*>(scan.abundances.data());
    if (const std::int16_t wrote = library.WriteRecord(&record); wrote != kStatusOk) {
      library.WriteFileClose();
      return wrote;
    }
  }
  // The close can fail too, so its status decides whether the whole run counts as written.
  return library.WriteFileClose();
}

}  // namespace vendor_testing
