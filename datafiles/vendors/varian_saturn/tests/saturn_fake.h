// Test access to the stand-in workstation libraries beside the test program, and runs written
// through the data-file library for them to keep.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/core/library_cache.h"
#include "datafiles/core/records.h"

namespace saturn_testing {

// The test calls of the stand-in section library `library` ("wsmsdata.dll" or "wsdata.dll"),
// found as the classes find it.
class FakeSectionLibrary {
 public:
  explicit FakeSectionLibrary(const char* library);
  bool present() const { return reset_ != nullptr; }
  void Fail(const char* name) const { fail_(name); }
  int Calls(const char* name) const { return calls_(name); }
  // Pairs of first and last scans.
  void SetSegments(const std::vector<std::int32_t>& bounds) const {
    segments_(static_cast<int>(bounds.size() / 2), bounds.data());
  }
  int LiveChromatograms() const { return live_(); }
  // Places `text` at byte `offset` of the acquisition record the next read opens find.
  void SetText(int offset, const std::u16string& text) const {
    text_(offset, text.data(), static_cast<int>(text.size()));
  }
  void Reset() const { reset_(); }

 private:
  dorax::LibraryCache cache_;
  void (*fail_)(const char*) = nullptr;
  int (*calls_)(const char*) = nullptr;
  void (*segments_)(int, const std::int32_t*) = nullptr;
  int (*live_)() = nullptr;
  void (*text_)(int, const char16_t*, int) = nullptr;
  void (*reset_)() = nullptr;
};

struct TestScan {
  double time = 0;  // milliseconds
  std::vector<double> masses;
  std::vector<double> abundances;
};

// Scans at 0, 1000, 2000 ... ms, each with the one point `mass` of intensity 100 x its number.
std::vector<TestScan> SimpleScans(int count, double mass = 50);

// Writes `scans` as format `id`, announcing `announced` scans (all when -1) from `first_scan`:
// the first failing status, else that of the close.
std::int16_t WriteScans(const std::string& path, std::int16_t id,
                        const std::vector<TestScan>& scans, std::int32_t first_scan = 1,
                        std::int32_t announced = -1);

// Writes the reference run as format `id` into a file called `name` and reads each scan back. The
// point list a Saturn library fills has room for the run's highest mass + 1 points (masses kept
// whole by `whole_mass`): a scan that fits must read with its time within a millisecond and pass
// `check(source, record, number)`; a scan with more points must answer 1. Skips the calling test
// without the test data; `*beyond` counts the scans beyond the room.
using PointCheck =
    std::function<void(const std::vector<double>& masses, const std::vector<double>& abundances,
                       const ScanRecord& record, int number)>;
void CheckReferenceRoundTrip(std::int16_t id, const std::string& name,
                             const std::function<double(double)>& whole_mass,
                             const PointCheck& check, int* beyond);

}  // namespace saturn_testing
