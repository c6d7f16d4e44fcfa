// ScanBinding: what every vendor reader does alike when bound to its input: the run opened once,
// the scan a request names taken as the current one, and the scan last loaded kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/common/run_requests.h"

namespace dorax::vendor {

// The scans of an open run: the number of its first scan and how many there are.
struct ScanNumbers {
  std::uint32_t first = 1;
  std::int64_t count = 0;
};

class ScanBinding {
 public:
  std::size_t current() const { return current_; }
  bool opened() const { return opened_; }

  // Opens the run through `open()` on the first call only and answers what it gave every time;
  // then selects the request's scan among the `scans()` of the open run (see Select).
  template <class Open, class Scans, class Load>
  std::int16_t Bind(const ReadRequest* request, Open open, Scans scans, Load load) {
    if (!opened_) {
      openStatus_ = open();
      opened_ = true;
    }
    if (openStatus_ != kStatusOk) return openStatus_;
    return Select(request, scans(), load);
  }

  // A header request (or none) stops here; else the scan the request names among `numbers`
  // becomes the current one (3 when it lies outside them) and, unless only its total intensity
  // is asked for, is loaded through `load(scan)`.
  template <class Load>
  std::int16_t Select(const ReadRequest* request, ScanNumbers numbers, Load load) {
    if (request == nullptr || request->operation <= kOperationHeader) return kStatusOk;
    const std::int16_t selected = RequestedScan(*request, numbers.first, numbers.count, &current_);
    if (selected != kStatusOk || request->operation == kOperationSignal) return selected;
    return load(current_);
  }

  // Loads `scan` through `load()` unless it is the scan last loaded; a failed load keeps none.
  template <class Load>
  std::int16_t Keep(std::size_t scan, Load load) {
    if (static_cast<std::int64_t>(scan) == loaded_) return kStatusOk;
    loaded_ = -1;
    const std::int16_t read = load();
    if (read == kStatusOk) loaded_ = static_cast<std::int64_t>(scan);
    return read;
  }

 private:
  bool opened_ = false;
  std::int16_t openStatus_ = kStatusOk;  // what opening the run gave
  std::size_t current_ = 0;              // the requested scan, from 0
  std::int64_t loaded_ = -1;             // the scan last loaded
};

}  // namespace dorax::vendor
