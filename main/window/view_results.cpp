// A view's result brought up to date after an analysis, new settings or a new data file.
#include "main/window/view_results.h"

#include <QWidget>

#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/views/view_index.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/elu_components.h"
#include "main/window/analysis_commands.h"

void load_view_results(PlotView& view) {
  view.result_count = load_qaqc_results(0, view);
  view.selected_component = 0;
  view.result.hit = 0;
  // The panes show component 0, no longer a scan picked before the result was there.
  if (view.display != nullptr) view.display->scan_mode = 0;
  if (view.result_count >= 0) load_component_spectra(view, 0, 0);
  read_component_names(view);
}

void refresh_component_list(PlotView& view) {
  // The names first: a view opened before its file's first run has no .ELU path or names yet.
  read_component_names(view);
  load_view_components(0, view);
  reload_rt_list(view, false);
}

namespace {

// The result's times read; outside component mode a view without a result switches to
// target-only mode, one with a result loads it; in component mode the component list is
// refilled. True in component mode.
bool show_view_result(PlotView& view) {
  view.result_count = read_result_retention_times(view);
  if (view.display->target == 0) {
    if (view.result_count < 0)
      analysis_window_command(1132, 0, &view);
    else
      load_view_results(view);
    return false;
  }
  refresh_component_list(view);
  return true;
}

}  // namespace

bool reload_view_results(PlotView& view) {
  rebuild_data_index(&view);
  return show_view_result(view);
}

int load_data_into_view_twice(PlotView& view) {
  auto* window = static_cast<DataWindow*>(view.data_window);
  if (window == nullptr) return 0;
  load_data_into_view(0, &view);
  QWidget* frame = window->window();
  frame->setEnabled(false);
  const int answer = load_data_into_view(1, &view);
  frame->setEnabled(true);
  return answer;
}

void copy_view_context_to_master(PlotView& view) {
  link_view_contexts(&view);
  engine_context() = *view.context;
  *view.backup_context = *view.context;
}

int reload_view_after_open(PlotView& view) {
  if (load_data_into_view_twice(view) < 0) return -1;
  if (!show_view_result(view)) return 0;
  if (auto* window = static_cast<DataWindow*>(view.data_window)) window->update();
  return 1;
}
