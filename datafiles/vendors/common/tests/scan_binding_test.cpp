// ScanBinding: a run opened once, the scan a request names and the scan last loaded.
#include "datafiles/vendors/common/scan_binding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"

namespace {

using dorax::vendor::ScanBinding;
using dorax::vendor::ScanNumbers;

// Drives the binding with a fake run that counts its openings and logs its loads, so the tests can
// tell a repeated answer from repeated work. Requests go through Bind, which opens, then selects,
// then loads; Keep is tested alone because the fake run's loader does not use it. Statuses can be
// changed between calls to show which answers are remembered.
ReadRequest Request(std::uint16_t operation, std::int32_t number, bool from_one) {
  ReadRequest request{};
  request.operation = operation;
  request.number = number;
  request.numberFromOne = from_one ? 1 : 0;
  return request;
}

// A run of scans 10 to 14 whose opening answers `open_status`; counts the openings and records
// the scans loaded.
struct FakeRun {
  std::int16_t open_status = kStatusOk;
  std::int16_t load_status = kStatusOk;
  int openings = 0;
  std::vector<std::size_t> loads;
  ScanBinding binding;

  // The callbacks read the status fields when they run, so a test may change them after the
  // binding exists.
  std::int16_t Bind(const ReadRequest* request) {
    return binding.Bind(
        request,
        [&] {
          ++openings;
          return open_status;
        },
        [] {
          return ScanNumbers{10, 5};
        },
        [&](std::size_t scan) {
          // The scan is logged before the status is returned, so a failed load would be listed
          // too.
          loads.push_back(scan);
          return load_status;
        });
  }
};

TEST(ScanBindingTest, SelectsTheNamedScanAndLoadsItForReadsOfPoints) {
  // Both ways of counting lead to the same 0-based index: number 5 from one gives 4, and so does
  // the file's own number 14, as 14 - 10 = 4. Number 9 gives -1 and is refused. A signal read
  // skips the load but not the range check.
  struct Case {
    std::uint16_t operation;
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
    std::vector<std::size_t> loads;
  } cases[] = {
      {kOperationRecord, 1, true, kStatusOk, {0}},
      {kOperationRecord, 5, true, kStatusOk, {4}},
      {kOperationRecord, 6, true, kStatusOutOfRange, {}},
      {kOperationRecord, 0, true, kStatusOutOfRange, {}},
      {kOperationRecord, 10, false, kStatusOk, {0}},
      {kOperationRecord, 14, false, kStatusOk, {4}},
      {kOperationRecord, 9, false, kStatusOutOfRange, {}},
      {kOperationRecord, 15, false, kStatusOutOfRange, {}},
      {kOperationSelectedIons, 3, true, kStatusOk, {2}},
      {kOperationSequentialSignal, 3, true, kStatusOk, {2}},
      {kOperationSignal, 3, true, kStatusOk, {}},  // the index's total is enough
      {kOperationSignal, 6, true, kStatusOutOfRange, {}},
      {kOperationHeader, 99, true, kStatusOk, {}},  // a header read names no scan
      {0, 99, true, kStatusOk, {}},
  };
  for (const Case& c : cases) {
    // A fresh run for each case keeps the log free of earlier loads.
    FakeRun run;
    const ReadRequest request = Request(c.operation, c.number, c.fromOne);
    EXPECT_EQ(run.Bind(&request), c.status) << c.operation << " " << c.number;
    EXPECT_EQ(run.loads, c.loads) << c.operation << " " << c.number;
    // Cases without a load do not check the current scan, since header and refused requests select
    // none.
    if (!c.loads.empty()) {
      EXPECT_EQ(run.binding.current(), c.loads.front());
    }
  }
}

TEST(ScanBindingTest, OpensOnceAndAnswersAFailedOpeningEveryTime) {
  FakeRun run;
  run.open_status = kStatusReadFailure;
  const ReadRequest record = Request(kOperationRecord, 1, true);
  EXPECT_FALSE(run.binding.opened());
  EXPECT_EQ(run.Bind(&record), kStatusReadFailure);
  EXPECT_TRUE(run.binding.opened());
  // Opening would now succeed, yet the first status is kept and answered again, even for a null
  // request, because it is tested before the request is looked at.
  run.open_status = kStatusOk;
  EXPECT_EQ(run.Bind(&record), kStatusReadFailure);
  EXPECT_EQ(run.Bind(nullptr), kStatusReadFailure);
  EXPECT_EQ(run.openings, 1);
  EXPECT_TRUE(run.loads.empty());
}

TEST(ScanBindingTest, AnOutOfRangeRequestKeepsTheCurrentScan) {
  FakeRun run;
  const ReadRequest third = Request(kOperationRecord, 3, true);
  const ReadRequest outside = Request(kOperationRecord, 8, true);
  EXPECT_EQ(run.Bind(&third), kStatusOk);
  EXPECT_EQ(run.Bind(&outside), kStatusOutOfRange);
  // Number 3 selected index 2; number 8 gives index 7, outside the five scans, and the index is
  // stored only after the range check passes.
  EXPECT_EQ(run.binding.current(), 2u);
  EXPECT_EQ(run.Bind(nullptr), kStatusOk);
  EXPECT_EQ(run.openings, 1);
}

TEST(ScanBindingTest, KeepsTheScanLastLoadedButNotAFailedOne) {
  ScanBinding binding;
  int reads = 0;
  std::int16_t answer = kStatusOk;
  // The lambda captures by reference, so later changes to answer decide what the next load gives.
  const auto load = [&] {
    ++reads;
    return answer;
  };
  EXPECT_EQ(binding.Keep(2, load), kStatusOk);
  EXPECT_EQ(binding.Keep(2, load), kStatusOk);
  EXPECT_EQ(reads, 1);
  answer = kStatusReadFailure;
  // Keep forgets scan 2 before it calls the loader, since a failed load may already have
  // overwritten the decoded data.
  EXPECT_EQ(binding.Keep(3, load), kStatusReadFailure);
  EXPECT_EQ(reads, 2);
  // The failed load replaced what was held: neither scan is kept any more.
  EXPECT_EQ(binding.Keep(3, load), kStatusReadFailure);
  answer = kStatusOk;
  // Scan 2 must be read again although it loaded well before: one good read, two failed ones and
  // this one make four.
  EXPECT_EQ(binding.Keep(2, load), kStatusOk);
  EXPECT_EQ(reads, 4);
}

}  // namespace
