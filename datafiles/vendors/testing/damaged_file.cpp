// Reading damaged copies of a vendor fixture.
#include "datafiles/vendors/testing/damaged_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/records.h"
#include "platform/testing/temp_dir.h"

namespace vendor_testing {

namespace {

// The cuts fall at multiples of 1/21 of the length, so the full file is not among them.
constexpr int kCuts = 20;                    // places a copy is cut short
constexpr int kSeededCopies = 30;            // copies with changed bytes
// An upper limit: a place can be drawn twice, and a drawn value can equal the byte already there.
constexpr int kChangesPerCopy = 10;          // bytes changed in each
constexpr std::int32_t kMostScans = 100000;  // a damaged count is never walked further

// Failure codes pass as well as kStatusOk, because a damaged copy may be refused; only a value
// outside this list fails the check.
bool Known(std::int16_t status) {
  switch (status) {
    case kStatusOk:
    case kStatusReadFailure:
    case kStatusNotImplemented:
    case kStatusOutOfRange:
    case kStatusBadMassWindow:
    case kStatusNoMemory:
    case kStatusNoChannel:
      return true;
    default:
      return false;
  }
}

// Each copy gets its own library object, so no state carries over from the copy before. A failed
// assertion returns from this function only, and the caller goes on to the next copy.
void ReadWhole(const std::string& path, std::int16_t id, const std::string& what) {
  dorax::DataFileLibrary library;
  const std::int16_t open = library.ReadFileOpen(path.c_str(), id);
  ASSERT_TRUE(Known(open)) << what << " open " << open;
  if (open != kStatusOk) return;
  ReadRequest request{};
  request.numberFromOne = 1;
  std::int16_t channels[] = {1, 0};  // the first signal, for the formats that read one at a time
  request.channels = channels;
  HeaderInfo header{};
  const std::int16_t head = library.ReadHeaderInfo(&header, &request);
  ASSERT_TRUE(Known(head)) << what << " header " << head;
  // When the header cannot be read, a count of 1 is assumed so that the record and signal calls
  // are still tried.
  const std::int32_t scans = head == kStatusOk ? std::min(header.scanCount, kMostScans) : 1;
  double low[] = {40, -1, 0};
  double high[] = {400, 0, 0};
  double values[3] = {};
  // The loop also asks for one number on each side of the run: a count of 3 gives requests 0 to 4.
  // A count of -2 or less gives no requests.
  for (std::int32_t n = 0; n <= scans + 1; ++n) {
    request.number = n;
    ScanRecord record{};
    const std::int16_t scan = library.ReadRecord(&record, &request);
    ASSERT_TRUE(Known(scan)) << what << " scan " << n << ": " << scan;
    SignalPoint point{0, values};
    const std::int16_t signal = library.ReadSignal(&point, &request);
    ASSERT_TRUE(Known(signal)) << what << " signal " << n << ": " << signal;
    request.lowMasses = low;
    request.highMasses = high;
    const std::int16_t ions = library.ReadSEL(&point, &request);
    ASSERT_TRUE(Known(ions)) << what << " ions " << n << ": " << ions;
    // The request is reused, so the mass windows are cleared to keep the next ReadRecord and
    // ReadSignal free of them.
    request.lowMasses = request.highMasses = nullptr;
  }
  library.ReadFileClose();
}

}  // namespace

void CheckDamagedCopies(const std::string& bytes, std::int16_t id, const std::string& name) {
  // The single file is both the one damaged and the one opened.
  CheckDamagedCopies({{name, bytes}}, name, id, name);
}

void CheckDamagedCopies(const std::map<std::string, std::string>& files, const std::string& damaged,
                        std::int16_t id, const std::string& main) {
  testing_support::TempDir temp;
  // The sound files are written once; afterwards only the damaged one is replaced. It must be a
  // key of the map, or at() below throws.
  for (const auto& [name, sound] : files) temp.write(name, sound);
  const std::string& bytes = files.at(damaged);
  const std::string path = temp.file(main);
  for (int i = 1; i <= kCuts; ++i) {
    // Multiplying before dividing keeps the steps even: 2100 bytes are cut at 100, 200 and so on
    // to 2000. A 10-byte file starts with two empty copies, since 10 and 20 divided by 21 give 0.
    const std::size_t length = bytes.size() * static_cast<std::size_t>(i) / (kCuts + 1);
    temp.write(damaged, bytes.substr(0, length));
    ReadWhole(path, id, damaged + " cut at " + std::to_string(length));
  }
  // The fixed seed makes a run repeat the same changes, so the copy number in a failure message is
  // enough to find that copy again.
  std::mt19937 random(20261216);
  // For empty input size() - 1 would wrap to a huge value; the range becomes 0 to 0 instead, and
  // the loop below does not run.
  std::uniform_int_distribution<std::size_t> place(0, bytes.empty() ? 0 : bytes.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int copy = 0; copy < kSeededCopies && !bytes.empty(); ++copy) {
    std::string changed = bytes;
    for (int change = 0; change < kChangesPerCopy; ++change)
      changed[place(random)] = static_cast<char>(value(random));
    temp.write(damaged, changed);
    ReadWhole(path, id, damaged + " seeded copy " + std::to_string(copy));
  }
}

}  // namespace vendor_testing
