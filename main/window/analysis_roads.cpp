// The Analyze and Settings commands of a data set, step by step.
#include "main/window/analysis_roads.h"

#include <QMdiArea>
#include <QWidget>

#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_settings.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/support/ini_access.h"
#include "main/results/reading/component_data.h"
#include "main/shell/automation/automatic_analysis.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/settings/settings_staleness.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_commands.h"
#include "main/window/data_set_open.h"
#include "main/window/no_identification_notice.h"
#include "main/window/view_results.h"
#include "platform/ascii_text.h"
#include "platform/user_interface.h"

namespace {

// Runs the Analyze and Settings commands of a view by moving whole contexts between the view's
// working context, its backup and the engine's master. The working state goes to the master before
// a dialog opens and the master is copied back over it afterwards, so anything that must survive
// the dialog is put in the master or in a local first. The analysis itself runs on the working
// context, and a failed run is undone from the backup. Settings can end in Analyze without the run
// dialog, and both commands share the staleness code that tells whether to reload or analyse
// again.
AnalysisContext& master() {
  return engine_context();
}

DataWindow* window_of(const PlotView& view) {
  return static_cast<DataWindow*>(view.data_window);
}

QWidget* owner_of(const PlotView& view) {
  if (view.display->panel_window != nullptr)
    return static_cast<QWidget*>(view.display->panel_window);
  return window_of(view);
}

// Compares the path text without regard to case: "RUN1" and "run1" match, but two different
// spellings of one location do not.
bool same_file(const char* a, const char* b) {
  return platform::iequals(a, b);
}

void repaint(const PlotView& view) {
  if (DataWindow* window = window_of(view); window != nullptr && window->panes() != nullptr)
    window->panes()->update();
}

int keep_no_gcms(const AnalysisContext& context) {
  int value = 0;
  read_int_setting(context.ini_file, kMainSection, "KEEPNOGCMS", &value, 0);
  return value;
}

// What the view shows after a run: the result's times and, by the modes, its components or the
// result with the chromatogram.
void show_run_result(PlotView& view) {
  DisplayState& d = *view.display;
  const bool keep_gcms_off = keep_no_gcms(*view.context) == 1;
  // Cleared before the tests below, so that a view already in component mode also takes the branch
  // that rebuilds the chart.
  if (keep_gcms_off) d.target = 0;
  view.result_count = read_result_retention_times(view);
  const bool result = view.result_count >= 0;
  if (result && d.manual_mode != 0) {
    analysis_window_command(kCommandModeSwitch, 0, &view);
    d.target_only = 0;
    load_view_results(view);
    return;
  }
  // With KEEPNOGCMS at 1 and result_count -1, the notice comes up, target stays 0 and no component
  // list follows. With result_count 3, target becomes 1, the chart and results are loaded and the
  // list is refreshed below.
  if (d.target == 0) {
    if (!result && keep_gcms_off)
      run_no_identification_notice(owner_of(view));
    else
      d.target = 1;
    d.tic_chart = 1;
    load_data_into_view_twice(view);
    create_info_panel(window_of(view), &view);
    if (result) load_view_results(view);
  }
  if (d.target != 0) refresh_component_list(view);
}

// The saved analysis keys taken into the data set's working context and the master context.
// What went stale is told against the working context: the master was reloaded by the settings
// dialog's Save and no longer holds what the view's results were made with.
int take_saved_settings(AnalysisContext& working) {
  const int code = read_analysis_settings(kMainSection, &working);
  read_analysis_settings(kMainSection, &master());
  // Both callers later copy the master over the working context, so the code has to be in the
  // master to survive.
  master().settings.staleness_code = code;
  return code;
}

}  // namespace

void analyze_command(PlotView& view, std::intptr_t parameter, bool ask) {
  AnalysisContext& working = *view.context;
  if (working.progress_user_value != 0) return;
  // Kept before the dialog can choose another file; data_changed below compares the two paths.
  set_context_path(working.previous_data_path, working.data_path);
  working.new_window_choice = 0;
  copy_view_context_to_master(view);
  if (ask) {
    // The run dialog's data-file choice offers a new window while a slot is free.
    master().new_window_choice = find_free_window_slot() >= 0 ? 1 : 0;
    if (run_analysis_dialog(owner_of(view)) != kRunAnswer) {
      working = master();
      return;
    }
    // Changed settings can make the shown results stale just when the file is still the same;
    // another file gets its own results from the run.
    if (same_file(master().data_path, working.data_path)) {
      view.display->settings_run = 1;
      const int code = take_saved_settings(working);
      working.settings.staleness_code = code;
      if ((code & kStaleReload) != 0) reload_view_results(view);
    }
  }
  // The next line replaces the working context whole, so the view's times go into the master first
  // and come back with it.
  master().retention_times = view.times;
  working = master();
  link_view_contexts(&view);
  const bool data_changed = !same_file(working.data_path, working.previous_data_path);
  if (view.display->tic_chart != 0) set_analysis_range_from_selection(1, &view);
  if (data_changed) set_analysis_range_from_selection(0, &view);
  // Events are handled during the run, and analysis_window_command ignores a busy view. The flag
  // must be down again before show_run_result, whose mode switch goes through that same function.
  view.busy = 1;
  const std::optional<int> run = run_automatic_analysis(working, owner_of(view), analyze_data_file);
  view.busy = 0;
  // No value means there is no code to act on: reports, messages and result display are skipped,
  // but the windows are still enabled and repainted below.
  if (run) {
    const int code = *run;
    view.times = working.retention_times;
    link_view_contexts(&view);
    if (code != 0) working = *view.backup_context;
    // The finished context is saved in the master before the backup overwrites it; the other order
    // would lose the result. This return skips the common ending, so the windows are enabled here.
    if (code == 0 && data_changed && master().new_window_choice == 1) {
      master() = working;
      working = *view.backup_context;
      enable_data_windows(true, view);
      open_data_in_window(parameter, &view, kOpenAnalysed);
      return;
    }
    if (data_changed && code != 0) {
      set_context_path(working.data_path, working.previous_data_path);
      apply_data_file_instrument(&working);
    } else if (data_changed) {
      load_data_into_view_twice(view);
    }
    set_analysis_range_from_selection(0, &view);
    ReportPrinting& printing = report_printing();
    printing.auto_generate_report(code, owner_of(view), &working);
    printing.auto_print_spectra(code, owner_of(view), &view);
    if (code != 0) {
      show_error_message(owner_of(view), kAnalysisFailedCaption, code);
    } else {
      show_run_result(view);
    }
  }
  enable_data_windows(true, view);
  repaint(view);
  update_window_titles(&view);
}

void settings_command(PlotView& view, std::intptr_t parameter) {
  AnalysisContext& working = *view.context;
  link_view_contexts(&view);
  const int data_type = working.data_file_type;
  master() = working;
  int code = 0;
  if (run_settings_dialog(owner_of(view), kOpenLastSettingsPage) == QDialog::Accepted) {
    view.display->settings_run = 1;
    code = take_saved_settings(working);
  }
  // Done after a cancel as well; code is then still 0, so neither staleness test below applies.
  working = master();
  if (working.data_file_type != data_type) {
    analysis_window_command(1218, parameter, &view);
    return;
  }
  // The two bits are independent: with both set, the results are reloaded first and the question
  // follows. A failed reload ends the command before the question.
  if ((code & kStaleReload) != 0 && !reload_view_results(view)) return;
  if ((code & kStaleAnalysis) != 0 &&
      show_error_message(owner_of(view), kAnalysisFailedCaption, kCodeReanalyzeQuestion) ==
          platform::kAnswerYes)
    analyze_command(view, parameter, false);
  if (DataWindow* window = window_of(view); window != nullptr && window->parentWidget() != nullptr)
    window->parentWidget()->setFocus();
}
