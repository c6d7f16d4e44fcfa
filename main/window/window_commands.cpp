// Joins the data windows, their panes and panels, the frame and the results readers to the
// analysis window's dispatcher.
#include "main/window/window_commands.h"

#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/library_dialog_controls.h"
#include "main/libraries/dialogs/library_editing.h"
#include "main/libraries/dialogs/library_view_dialog.h"
#include "main/results/pages/calibration_data_dialog.h"
#include "main/results/pages/library_page.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/elu_components.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/settings/settings_pages.h"
#include "main/window/analysis_commands.h"
#include "main/window/analysis_ui_state.h"
#include "main/window/library_commands.h"
#include "main/window/print_spectra_dialog.h"
#include "main/window/results_panel.h"

namespace {

// A changed .ELU file: its data window's active view reads its components again.
void window_command(void* data_window, int command) {
  // A report that comes without a data window is dropped here, before a view is looked up.
  if (data_window == nullptr) return;
  // The view comes from the window that reported, which need not be the active data window. The
  // command carries no parameter, so 0 goes along.
  analysis_window_command(command, 0, active_window_view(static_cast<DataWindow*>(data_window)));
}

// The panels' list menu at the right click: the search program's commands and Undock, which
// come back to the panel as its commands.
void show_search_program_menu(PlotView* view) {
  // The cast is not checked at run time: a view whose list sends this right click must have a
  // ComponentPanel, or null, as its panel window.
  auto* panel = view != nullptr ? static_cast<ComponentPanel*>(view->panel_window) : nullptr;
  if (panel == nullptr) return;
  show_float_menu(panel, last_list_click().screen, kFloatMenuSearchProgram,
                  [view](FloatMenu& menu) {
                    // The view can be dereferenced here because a null view gives a null panel,
                    // which returned above.
                    prepare_library_float_menu(menu, kFloatMenuSearchProgram, *view, nullptr);
                  });
}

}  // namespace

// Each hook is a plain assignment, so a second call stores the same targets again. The lambdas
// capture nothing: they look up windows, widgets and the engine context when they are called, not
// when they are installed.
void install_window_commands() {
  // The active window and its view are looked up for each command, so a pane command follows a
  // change of the active window.
  pane_command_dispatcher() = [](int command, std::intptr_t parameter) {
    analysis_window_command(command, parameter, active_window_view(active_data_window()));
  };
  // All three lists of a panel share the one filter object that library_list_filter() returns.
  panel_list_subclass() = [](QWidget* panel) {
    for (int list : {kPanelRtList, kPanelModelList, kPanelInfoList})
      subclass_dialog_control(panel, list, &library_list_filter());
  };
  // The right click is taken out before the dispatcher; every other panel command goes on with the
  // view it came from, not the active one.
  panel_command_hook() = [](PlotView* view, int command) {
    if (command == kListRightClick) {
      show_search_program_menu(view);
      return;
    }
    analysis_window_command(command, 0, view);
  };
  frame_data_windows().command = forward_frame_command;
  frame_data_windows().take_active_context = take_active_view_context;
  frame_data_windows().active_context = active_view_context;
  report_printing().run_print_spectra_dialog = run_print_spectra_dialog;
  report_printing().auto_print_spectra = auto_print_spectra;
  DataSetResultHooks& results = data_set_result_hooks();
  results.load_results = [](PlotView& view) { return load_qaqc_results(0, view); };
  results.load_component = [](PlotView& view, int index, int hit) {
    return load_component_spectra(view, index, hit);
  };
  results.load_components = load_view_components;
  // The mode is fixed to one component, and the arguments change order: the hook has the view
  // first, the reader has it last.
  results.read_component = [](PlotView& view, int component) {
    return read_view_components(kLoadOneComponent, component, view);
  };
  result_display_hooks().window_command = window_command;
  library_window_hooks().show_library_spectrum = [](PlotView& view) {
    show_library_spectrum(library_dialog_widgets(view), view);
  };
  calibration_data_view() = [](QWidget* owner, const std::string& path) {
    run_calibration_data_dialog(owner, path);
  };
  // Passes -1 in the place where the opener below passes its caller's record, and drops the result
  // that the opener returns.
  library_file_view() = [](QWidget* owner, const std::string& path) {
    run_library_view(owner, kLibraryViewTemplate, path, -1, &engine_context());
  };
  library_view_opener() = [](QWidget* owner, const std::string& path, int record) {
    return run_library_view(owner, kLibraryViewTemplate, path, record, &engine_context());
  };
  LibraryWindowHooks& library = library_window_hooks();
  library.close_library_windows = close_library_windows;
  library.point_library_window = point_library_windows;
  library.reload_library_file = reload_library_file;
  // The menu bar is that of the window holding the view, so the refresh reaches the right menu
  // even while another data window is active.
  data_set_menu_refresh() = [](PlotView& view) {
    update_analysis_ui_state(0, &view, frame_menu_bar(static_cast<DataWindow*>(view.data_window)));
  };
  ResultsPanelHooks& panel = results_panel_hooks();
  panel.load = load_results_panel;
  panel.follow = follow_results_panel;
  // The hook's signature brings a view, but the toggle needs just the results widget.
  panel.toggle_hits = [](QWidget* results, PlotView&) { toggle_results_panel_hits(results); };
  panel.show_best = show_best_in_results_panel;
}
