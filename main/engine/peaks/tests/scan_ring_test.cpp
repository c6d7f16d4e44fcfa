// The scan ring of a run: the scans it keeps in the run's scan cache, only when the run
// preprocesses.
#include "main/engine/peaks/scan_ring.h"

#include <gtest/gtest.h>

#include "main/engine/input/tests/fake_run_fixture.h"

namespace {

using ScanRingTest = FakeRunFixture;

TEST_F(ScanRingTest, OnlyARunThatPreprocessesKeepsItsScans) {
  use_fake_run();
  for (int preprocessing : {1, 0}) {
    SCOPED_TRACE(preprocessing);
    settings().preprocessing_needed = preprocessing;
    ScanRing& ring = engine_scan_ring();
    NoiseStatistics noise;
    ASSERT_EQ(manage_scan_ring(ring, 100, kRingAllocate, &noise, context(), data), 0);
    for (int s = 0; s < kFakeScans; ++s) ASSERT_EQ(read_scan_points(&ring.data, s), 3);
    const int reads = library.reads;
    for (int s = 0; s < kFakeScans; ++s) ASSERT_EQ(read_scan_points(&ring.data, s), 3);
    EXPECT_EQ(library.reads - reads, preprocessing ? 0 : kFakeScans);
    manage_scan_ring(ring, 0, kRingFree, nullptr, context(), data);
    EXPECT_FALSE(ring.scans.holds(0)) << "freed with the ring";
  }
}

}  // namespace
