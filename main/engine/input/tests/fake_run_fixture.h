// An engine fixture with a fake library run of a few scans of three points (m/z 40, 50 and 60),
// read through the library route, for tests of what keeps or re-reads a run's scans.
#pragma once

#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/tests/fake_data_library.h"

class FakeRunFixture : public EngineFixture {
 protected:
  static constexpr int kFakeScans = 5;

  void SetUp() override {
    EngineFixture::SetUp();
    engine_mass_defect_offset() = 0.0;
  }

  // Installs the fake library with kFakeScans scans and points `data` at its run.
  void use_fake_run() {
    library.install();
    for (int s = 0; s < kFakeScans; ++s)
      library.scans.push_back({1.0 + s, {40.0, 50.0, 60.0}, {10.0 + s, 20.0 + s, 30.0 + s}});
    data.type = 2;
    data.path = "a.cdf";
    data.scan_count = kFakeScans;
  }

  FakeLibrary library;
  DataFileContext data;
};
