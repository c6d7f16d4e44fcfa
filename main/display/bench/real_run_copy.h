// A real run copied into a benchmark's folder and made the engine context's data file.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "main/display/bench/real_runs.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace testing_support {

// With a recording user interface and the engine and display state of a start, the run's copy in
// `dir` (dated an hour back, so that an index built from it is newer) becomes the engine context's
// data file, read with m/z 40-610 and a mass index in the folder's work folder. False without the
// test data.
inline bool use_real_run_copy(const TempDir& dir, const RealRun& run) {
  auto source = test_data_path(run.source);
  if (!source) return false;
  const std::string copy = dir.file(run.copy);
  platform::make_folders(platform::parent_folder(copy));
  std::filesystem::copy_file(*source, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::last_write_time(
      copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  platform::make_folders(dir.file("work"));
  platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
  reset_engine_state();
  reset_display_program();
  display_program().work_folder = dir.file("work");
  AnalysisContext& context = engine_context();
  set_context_path(context.ini_file, dir.file("dazido.ini").c_str());
  set_context_path(context.data_path, copy.c_str());
  context.data_file_type = run.type;
  context.settings.max_mz = 610;
  context.settings.low_mz = 40;
  context.settings.build_index = 1;
  return true;
}

}  // namespace testing_support
