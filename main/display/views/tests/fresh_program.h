// The program's state made new for a GUI test and ended after it, with its INI file, program
// folder and work folder in the test's private folder.
#pragma once

#include <memory>
#include <string>

#include "main/display/views/view_set_table.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/run/engine_state.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace testing_support {

// Resets the engine and the display program (its panels docked, as a program starts), clears the
// INI cache and installs a recording user interface, which it returns.
inline platform::RecordingUserInterface* start_fresh_program() {
  reset_engine_state();
  reset_display_program();
  panel_placement_state() = {};
  platform::profile_clear_cache();
  auto recorder = std::make_unique<platform::RecordingUserInterface>();
  platform::RecordingUserInterface* ui = recorder.get();
  platform::install_user_interface(std::move(recorder));
  return ui;
}

// The working context reads `ini` and has `dir` as its program folder, and the display program
// works in the folder "work" made there.
inline void use_private_program_folder(const TempDir& dir, const std::string& ini) {
  AnalysisContext& working = engine_context();
  set_context_path(working.ini_file, ini.c_str());
  set_context_path(working.program_folder, dir.path().c_str());
  platform::make_folders(dir.file("work"));
  display_program().work_folder = dir.file("work");
}

// Takes the user interface away and resets the display program and the engine.
inline void end_fresh_program() {
  platform::install_user_interface(nullptr);
  reset_display_program();
  reset_engine_state();
}

}  // namespace testing_support
