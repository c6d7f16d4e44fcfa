// A small ChemStation run in a private folder, opened through a view record as the display does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/view_data_header.h"
#include "platform/files.h"

class DataViewFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    settings().max_mz = 400;
    settings().low_mz = 40;
    settings().build_index = 1;
    view.context = &context();
    view.data_path = context().data_path;
    view.data_file_type = 0;
  }

  // Scan s (from 0) at minute 1 + s/60: m/z 50 with 100 + s, m/z 73 with 10 s + 1, and m/z
  // `extra_mz` with 7 in scan 2 (0: none).
  static MsTestFile run_file(int scans, int extra_mz = 300) {
    MsTestFile file;
    for (int s = 0; s < scans; ++s) {
      MsTestScan scan{static_cast<std::uint32_t>(60000 + 1000 * s), {}};
      scan.pairs.push_back({50 * 20, static_cast<std::uint16_t>(100 + s)});
      scan.pairs.push_back({73 * 20, static_cast<std::uint16_t>(10 * s + 1)});
      if (s == 2 && extra_mz > 0)
        scan.pairs.push_back({static_cast<std::uint16_t>(extra_mz * 20), 7});
      file.scans.push_back(scan);
    }
    return file;
  }

  // Writes the run as RUN.D/DATA.MS, dated an hour back, and makes it the context's data file.
  std::string write_run(const MsTestFile& file, const std::string& folder = "RUN.D") {
    platform::make_folders(dir.file(folder));
    std::string path = dir.write(folder + "/DATA.MS", file.bytes());
    age(path);
    set_context_path(context().data_path, path.c_str());
    return path;
  }

  static void age(const std::string& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }

  std::string index_path(const std::string& folder = "RUN.D") const {
    return dir.file(folder + "/MS.IDX");
  }

  ViewDataHeader view;
};
