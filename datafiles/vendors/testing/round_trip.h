// The round trip of the reference run through a vendor writer and reader, shared by the formats'
// real-data tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/core/records.h"
#include "datafiles/vendors/testing/reference_run.h"

namespace vendor_testing {

// Compares a scan read back with its source: `check(source, record, number)`.
using ScanCheck = std::function<void(const ReferenceScan&, const ScanRecord&, int)>;

// Opens `path` as format `id` through the library and reads every scan back: the header must
// count the scans of `source` (and pass `header_check` while the file is open), each record must
// read with its time within `time_tolerance` ms of its source's, and `check` compares the rest.
// Stops at the first fatal failure.
void CheckEveryScan(const std::string& path, std::int16_t id,
                    const std::vector<ReferenceScan>& source, double time_tolerance,
                    const ScanCheck& check,
                    const std::function<void(const HeaderInfo&)>& header_check = nullptr);

// Writes the reference run through the library as format `id` into a file called `name`, checks
// that the copy is recognised and holds every scan, and reads each scan back: its time must lie
// within `time_tolerance` ms of the source's, and `check(source, record, number)` compares its
// points. Skips the calling test when the test data are absent; stops at the first fatal failure.
void CheckReferenceRoundTrip(std::int16_t id, const std::string& name, double time_tolerance,
                             const ScanCheck& check);

}  // namespace vendor_testing
