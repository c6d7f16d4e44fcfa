// The scan ring of a run: the scans it keeps in the run's scan cache, only when the run
// preprocesses.
#include "main/engine/peaks/scan_ring.h"

#include <gtest/gtest.h>

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/tests/fake_data_library.h"

namespace {

constexpr int kRunScans = 5;

class ScanRingTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine_mass_defect_offset() = 0.0;
  }

  // A fake library run of kRunScans scans of three points, read through the library route.
  void use_fake_run() {
    library.install();
    for (int s = 0; s < kRunScans; ++s)
      library.scans.push_back({1.0 + s, {40.0, 50.0, 60.0}, {10.0 + s, 20.0 + s, 30.0 + s}});
    data.type = 2;
    data.path = "a.cdf";
    data.scan_count = kRunScans;
  }

  FakeLibrary library;
  DataFileContext data;
};

TEST_F(ScanRingTest, OnlyARunThatPreprocessesKeepsItsScans) {
  use_fake_run();
  for (int preprocessing : {1, 0}) {
    SCOPED_TRACE(preprocessing);
    settings().preprocessing_needed = preprocessing;
    ScanRing& ring = engine_scan_ring();
    NoiseStatistics noise;
    ASSERT_EQ(manage_scan_ring(ring, 100, kRingAllocate, &noise, context(), data), 0);
    for (int s = 0; s < kRunScans; ++s) ASSERT_EQ(read_scan_points(&ring.data, s), 3);
    const int reads = library.reads;
    for (int s = 0; s < kRunScans; ++s) ASSERT_EQ(read_scan_points(&ring.data, s), 3);
    EXPECT_EQ(library.reads - reads, preprocessing ? 0 : kRunScans);
    manage_scan_ring(ring, 0, kRingFree, nullptr, context(), data);
    EXPECT_FALSE(ring.scans.holds(0)) << "freed with the ring";
  }
}

}  // namespace
