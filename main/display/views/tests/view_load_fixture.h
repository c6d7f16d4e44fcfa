// A view set of data window 0 over the program's working context, with its INI, work folder and a
// recording user interface in a private folder, ready to load data files through the engine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/display/views/tests/fresh_program.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

class ViewLoadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = testing_support::start_fresh_program();
    testing_support::use_private_program_folder(dir, ini);
    AnalysisContext& working = context();
    working.settings.max_mz = 400;
    working.settings.low_mz = 40;
    working.settings.build_index = 1;
    master = make_view_set(0);
  }
  void TearDown() override {
    for (auto& view : views) load_data_into_view(0, view.get());
    views.clear();
    testing_support::end_fresh_program();
  }

  AnalysisContext& context() { return engine_context(); }

  // A view set of window `slot` in the program's table, over the working context.
  PlotView* make_view_set(int slot) {
    std::unique_ptr<PlotView> made;
    if (alloc_view_set(made, kAllocNew) == nullptr) return nullptr;
    made->window_slot = slot;
    made->context = &context();
    made->backup_context = &backup;
    init_view_set_modes(made.get());
    display_program().view_sets[slot][0] = made.get();
    views.push_back(std::move(made));
    return views.back().get();
  }

  // Writes the bytes as the data file `name` (folders made), dated `age` back, and makes it the
  // context's data file.
  std::string write_data(const std::string& name, const std::string& bytes,
                         std::chrono::minutes age = std::chrono::hours(1)) {
    std::string path = dir.file(name);
    platform::make_folders(platform::parent_folder(path));
    dir.write(name, bytes);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    set_context_path(context().data_path, path.c_str());
    return path;
  }

  // The values of trace t over the view's points.
  static std::vector<float> trace_values(const PlotView* view, int t) {
    const IonTrace* trace = view->traces->traces[t];
    return std::vector<float>(trace->values, trace->values + trace->point_count);
  }

  int progress_windows() const { return ui->count(platform::UiEvent::ProgressOpen); }

  std::string index_key_value() {
    platform::profile_clear_cache();
    return platform::profile_read_string(ini, "BUILTINDEXFOR", "MS0_0", "");
  }

  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  AnalysisContext backup;
  std::vector<std::unique_ptr<PlotView>> views;
  PlotView* master = nullptr;
  platform::RecordingUserInterface* ui = nullptr;
};
