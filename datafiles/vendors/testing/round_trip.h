// The round trip of the reference run through a vendor writer and reader, shared by the formats'
// real-data tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datafiles/core/records.h"
#include "datafiles/vendors/testing/reference_run.h"

namespace vendor_testing {

// Writes the reference run through the library as format `id` into a file called `name`, checks
// that the copy is recognised and holds every scan, and reads each scan back: its time must lie
// within `time_tolerance` ms of the source's, and `check(source, record, number)` compares its
// points. Skips the calling test when the test data are absent; stops at the first fatal failure.
void CheckReferenceRoundTrip(
    std::int16_t id, const std::string& name, double time_tolerance,
    const std::function<void(const ReferenceScan&, const ScanRecord&, int)>& check);

}  // namespace vendor_testing
