// The frame menu's state for the active data set: the rule, in the order its steps overlap, and
// its application to the frame's actions.
#include "main/window/analysis_ui_state.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>
#include <initializer_list>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/services/help.h"
#include "main/shell/startup/startup.h"
#include "main/window/variant_menu.h"

namespace {

// Turns a view's state into enabled and checked marks for menu commands and applies them to the
// frame's actions. input_of takes a flat snapshot, analysis_menu_state works out the marks from it
// without touching a widget, and update_analysis_ui_state writes them to the menu bar. The rule is
// a sequence of overlapping steps in which a later mark replaces an earlier one, so moving a step
// can change the outcome. A command that no step marks keeps its present state.
constexpr int kDisplayModes[] = {1132, 158, 1128, 160};

// Gathers marks by command id, the last one winning; enabled and checked are set apart, and an
// unset one leaves that side of the action alone. It refers to the input without copying it, so
// the input must outlive the rule. take moves the marks out and therefore comes last.
class MenuRule {
 public:
  explicit MenuRule(const AnalysisUiInput& input) : input_(input) {}
  void enable(std::initializer_list<int> ids, bool on = true) {
    for (int id : ids) state_[id].enabled = on;
  }
  void grey(std::initializer_list<int> ids) { enable(ids, false); }
  void check(int id, bool on) { state_[id].checked = on; }
  // KEEPNOGCMS above 0 greys the display modes.
  void keep_no_gcms() {
    // This greys and does not enable, so it has to run again after a step that enables a display
    // mode, or that step would win.
    if (!input_.keep_no_gcms) return;
    for (int id : kDisplayModes) state_[id].enabled = false;
  }
  void open_commands() {
    // The slot test is written either way: no free slot greys the command even if an earlier step
    // enabled it.
    enable({278}, input_.free_window_slot);
    enable({274}, input_.free_data_set_slot);
  }
  AnalysisMenuState take() { return std::move(state_); }

 private:
  const AnalysisUiInput& input_;
  AnalysisMenuState state_;
};

AnalysisUiInput input_of(const PlotView& view, DataWindow* window) {
  const DisplayState& d = *view.display;
  AnalysisUiInput in;
  in.active_data_set = window != nullptr && active_window_view(window) == &view;
  in.chromatogram = d.tic_chart != 0;
  in.component_mode = d.target != 0;
  in.target_only = d.target_only != 0;
  in.manual = d.manual_mode != 0;
  // A negative count stands for no result; 0 is a result without anything counted.
  in.result = view.result_count >= 0;
  in.components = !view.components.empty() && view.highest_component > 0;
  in.interval = view.zoom_level > 0;
  in.one_data_set = window != nullptr && count_window_data_sets(window, 0) == 1;
  in.data_sets_open = count_all_data_sets();
  in.free_window_slot = find_free_window_slot() >= 0;
  in.free_data_set_slot = window != nullptr && free_data_set_slot(window) >= 0;
  int keep_no_gcms = 0;
  // A view without a context keeps the 0 and so leaves the display modes alone, as a negative
  // setting does.
  if (view.context != nullptr)
    read_int_setting(view.context->ini_file, kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
  in.keep_no_gcms = keep_no_gcms > 0;
  in.transfer_dialog_open = view.library_transfer != nullptr;
  in.library_dialog_open = view.library_window != nullptr;
  in.panel = d.panel_window != nullptr;
  in.panel_undocked = d.undocked != 0;
  in.uncertain_peaks = d.use_uncertain_peaks != 0;
  in.coloured_selection = d.coloured_selection != 0;
  in.thick_lines = d.line_thickness == 2;
  in.component_peak = has_peak(view.working_spectra[1]);
  in.same_time_scale = view.same_time_scale != 0;
  in.information_panel = d.results_state == 2;
  in.classes = d.has_classes != 0;
  in.manual_popup_open = view.manual_dialog != nullptr;
  return in;
}

void show_control(QWidget* toolbar, int id, bool shown) {
  if (QWidget* control = find_control(toolbar, id)) control->setVisible(shown);
}

// The toolbar's controls as the view's state asks; the Manual-On button's text follows manual
// mode.
void apply_panel_controls(PlotView& view, const AnalysisUiInput& in) {
  auto* toolbar = static_cast<QWidget*>(view.display->toolbar_window);
  if (toolbar == nullptr) return;
  const PanelControlState state = panel_control_state(in);
  // Without a panel the filter's visibility is left as it was, whatever the state says.
  if (in.panel) show_control(toolbar, kToolbarClassFilter, state.class_filter_shown);
  update_manual_button(view);
  show_control(toolbar, kToolbarManualButton, state.manual_buttons_shown);
  show_control(toolbar, kToolbarDeconvButton, state.manual_buttons_shown);
  if (QWidget* button = find_control(toolbar, kToolbarManualButton))
    button->setEnabled(state.manual_button_enabled);
}

}  // namespace

// The class filter needs manual mode off and the manual buttons need it on, so the two are not
// shown together. With the manual dialog open the buttons stay visible, but Manual-On is greyed.
PanelControlState panel_control_state(const AnalysisUiInput& in) {
  PanelControlState state;
  state.class_filter_shown = in.components && !in.target_only && !in.manual && in.chromatogram &&
                             in.information_panel && in.classes;
  state.manual_buttons_shown = in.manual;
  state.manual_button_enabled = in.manual && !in.manual_popup_open;
  return state;
}

AnalysisMenuState analysis_menu_state(int mode, const AnalysisUiInput& in) {
  MenuRule rule(in);
  // An empty map: the menu is left untouched for a view that is not the active data set.
  if (!in.active_data_set) return rule.take();
  rule.enable({265});  // the outside search of the shown result
  rule.enable({270, 271,   191, 246,  272, 1220, 247,  1445, 261,  161,
               235, 40007, 234, 1219, 273, 156,  1132, 158,  1128, 160});
  rule.keep_no_gcms();
  rule.enable({260, 189, 224, 225, 245, 1247, 190, 192, 162, 1136, 1138, 26, 31});
  rule.open_commands();
  // Takes back part of the broad enabling above, so these six start grey and come back just where
  // a later step finds its conditions met. Mode 1 ends with them grey.
  rule.grey({162, 158, 1128, 160, 1136, 1138});
  if (mode == 1) return rule.take();

  if (in.chromatogram) {
    rule.enable({1218, 1220, 1219, 156});
    rule.open_commands();
    // Inverted: the tick stands for uncertain peaks being left out.
    rule.check(273, !in.uncertain_peaks);
    if (in.interval && in.result && in.one_data_set) {
      rule.enable({1128});
      rule.keep_no_gcms();
    }
    if (in.interval) {
      rule.enable({1136});
      if (in.component_mode) rule.enable({1138, 162});
      if (in.result) rule.enable({1247});
    }
  }
  rule.enable({234, 157}, !in.transfer_dialog_open);
  rule.check(1247, in.coloured_selection);
  rule.enable({270}, in.panel && !in.manual);
  rule.check(270, in.panel_undocked);
  if (in.chromatogram) {
    // A second way to 1128, without a selected interval. A manual view with a result, not
    // target-only and alone in its window gets it here even at zoom level 0.
    if (in.manual && in.result && !in.target_only && in.one_data_set) rule.enable({1128});
    if (!in.manual && !in.component_mode && in.result) {
      if (in.one_data_set) rule.enable({1128});
      rule.enable({1136});
    }
    if (in.panel && in.component_mode && !in.manual) rule.enable({160});
    rule.keep_no_gcms();
  }
  if (!in.manual) {
    rule.enable({160});
    rule.keep_no_gcms();
  }
  rule.enable({272}, in.result);
  rule.enable({191}, in.component_peak);
  rule.enable({1445});
  // Overrides the steps before it: 191 is greyed even when the component has a peak, and 162 is
  // decided here whatever the interval step gave it.
  if (in.transfer_dialog_open)
    rule.grey({162, 192, 191, 1445});
  else
    rule.enable({162, 192});
  // One library dialog at a time: neither opens while the other is up.
  if (in.library_dialog_open) rule.grey({162, 192});
  rule.check(245, in.thick_lines);
  // Both start grey again. With components, chart shown and neither target-only nor manual, 261
  // comes back and 158 stays grey; turning manual on brings 158 back too.
  rule.grey({158, 261});
  if (in.components) {
    if (in.target_only || in.manual || !in.chromatogram) {
      rule.enable({158});
      rule.keep_no_gcms();
    }
    rule.enable({261});
  }
  rule.enable({1132}, in.result && !in.target_only);
  rule.enable({271}, in.data_sets_open >= 2);
  rule.check(271, in.same_time_scale);
  return rule.take();
}

void update_analysis_ui_state(int mode, PlotView* view, QMenuBar* bar) {
  DataWindow* window = view != nullptr ? static_cast<DataWindow*>(view->data_window) : nullptr;
  if (view == nullptr || view->display == nullptr) {
    if (bar != nullptr) update_menu_without_view(bar);
    return;
  }
  if (window == nullptr || active_window_view(window) != view) return;
  // Comes before the snapshot, so that input_of reads manual_mode as this call leaves it.
  if (mode != 1) update_manual_mode(view);
  const AnalysisUiInput input = input_of(*view, window);
  if (input.chromatogram) current_help_context() = kDataHelpContext;
  if (mode != 1) {
    // Placed before the test for a menu bar, so the toolbar and the library spectrum are refreshed
    // even when there is none.
    apply_panel_controls(*view, input);
    show_library_spectrum(*view);
  }
  if (bar == nullptr) return;
  // Runs before the loop, so where both touch the same action the rule's marks have the last word.
  if (view->context != nullptr) apply_keep_no_gcms_menu(bar, view->context->ini_file);
  for (const auto& [id, change] : analysis_menu_state(mode, input)) {
    QAction* action = find_menu_action(bar, id);
    if (action == nullptr) continue;
    if (change.enabled) action->setEnabled(*change.enabled);
    if (change.checked) {
      // A tick needs a checkable action, so this comes before setChecked.
      action->setCheckable(true);
      action->setChecked(*change.checked);
    }
  }
  enable_open_in_active(bar, free_data_set_slot(window) >= 0);
  update_variant_menu(bar, *view);
  update_mouse_position_menu(bar, *view);
  if (mode == 1) return;
  update_title_mode(view);
}
