// The frame menu's state for the active data set: a pure rule from what the view shows to the
// enabled and checked state of each command, and its application to the frame's actions.
#pragma once

#include <map>
#include <optional>

class QMenuBar;
struct PlotView;

// What the menu state depends on.
struct AnalysisUiInput {
  bool active_data_set = true;  // the view is its window's active data set and has its window
  bool chromatogram = false;    // the TIC chart is shown
  bool component_mode = false;
  bool target_only = false;
  bool manual = false;
  bool result = false;      // the view's result state is 0 or more
  bool components = false;  // the view holds at least one component
  bool interval = false;    // the view has a selected interval
  bool one_data_set = false;
  int data_sets_open = 0;  // in all data windows
  bool free_window_slot = false;
  bool free_data_set_slot = false;
  bool keep_no_gcms = false;
  bool transfer_dialog_open = false;
  bool library_dialog_open = false;  // Library Transfer or the Library window
  bool panel = false;
  bool panel_undocked = false;
  bool uncertain_peaks = false;
  bool coloured_selection = false;
  bool thick_lines = false;
  bool component_peak = false;  // the current component spectrum has a peak above 0
  bool same_time_scale = false;
  bool information_panel = false;  // the panel is the component-information one
  bool classes = false;            // the class filter offers classes besides "No class"
  bool manual_popup_open = false;  // the manual deconvolution dialog is open
};

// What the menu refresh does to the toolbar's class filter (1439), Manual-On (1443) and Deconv
// (1441) buttons.
struct PanelControlState {
  bool class_filter_shown = false;
  bool manual_buttons_shown = false;
  bool manual_button_enabled = false;
};
PanelControlState panel_control_state(const AnalysisUiInput& input);

struct MenuItemChange {
  std::optional<bool> enabled;
  std::optional<bool> checked;
};
using AnalysisMenuState = std::map<int, MenuItemChange>;

// The menu state of a view (the result-variant commands and the mouse-position marks aside);
// mode 1 stops after the commands every data set has.
AnalysisMenuState analysis_menu_state(int mode, const AnalysisUiInput& input);

// Brings the frame's menu bar up to date for the view (none: the state without a data set); a
// view that is not its window's active data set leaves it alone. Mode 1 stops after the commands
// every data set has; the toolbar's controls follow in mode 0.
void update_analysis_ui_state(int mode, PlotView* view, QMenuBar* bar);
