// The keys of a data window.
#include "main/display/panes/pane_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QListView>
#include <QListWidget>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/spectra/spectrum_zoom.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "platform/user_interface.h"

namespace {

constexpr int kCommandShowComponentOnly = 178;

// Knows only Left and Right. Both scan steppers report a key as unused when this gives 0, which is
// what lets Up, Down and Execute reach the lists in on_key_down.
int step_of(int key) {
  if (key == Qt::Key_Left) return -1;
  if (key == Qt::Key_Right) return 1;
  return 0;
}

// -1 for Left, Up and Insert, +1 for Right, Down and Execute, else 0.
int list_step_of(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Insert) return -1;
  if (key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_Execute) return 1;
  return 0;
}

void repaint(const PlotView& view) {
  if (view.data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view.data_window);
}

// Moves the list's current row by step; false at its ends.
bool step_list(QWidget* panel, int id, int step) {
  auto* list = find_control_as<QAbstractItemView>(panel, id);
  if (list == nullptr || list->model() == nullptr) return false;
  // Without a current item Qt reports row -1, so a step of +1 selects row 0 and a step of -1 gives
  // -2, which the range check rejects.
  const int row = list->currentIndex().row() + step;
  if (row < 0 || row >= list->model()->rowCount()) return false;
  const QModelIndex index = list->model()->index(row, 0);
  list->setCurrentIndex(index);
  list->scrollTo(index, QAbstractItemView::PositionAtTop);
  return true;
}

// The previous or next component of the result, shown with its first hit.
void step_component(PlotView& master, int step) {
  // Component numbers run from 0 to result_count inclusive, so a result_count of 4 allows 0 to 4.
  // A step beyond either end leaves the selection alone.
  const int count = master.result_count + 1;
  const int next = master.selected_component + step;
  if (step == 0 || next < 0 || next >= count) return;
  master.selected_component = next;
  if (auto* panel = static_cast<QWidget*>(master.panel_window))
    select_result_list_entry(panel, master);
  // Reset before the component is shown, since the hit index still belongs to the component shown
  // before.
  master.result.hit = 0;
  show_result_component(&master, false);
  scroll_zoom_window(0, next, master);
}

}  // namespace

// Tries the uses of a key in a fixed order: toolbar letters, the pane menu, manual marks, scan
// stepping, then lists or components. The first one that takes the key ends the search, so moving
// a block changes which action wins.
bool on_key_down(DataWindow* window, int key, Qt::KeyboardModifiers modifiers, PlotView& master) {
  DisplayState& d = *master.display;
  // Manual mode works on picked scans, so it switches scan mode on, which makes the stepping below
  // choose step_picked_scan. Nothing in this function switches it off again.
  if (d.manual_mode != 0) d.scan_mode = 1;
  // A key that arrives while an earlier step is still running is swallowed, so that steps do not
  // nest; the flag is set around the stepping below.
  if (master.busy != 0) return true;
  if (auto* toolbar = static_cast<ToolbarPanel*>(d.toolbar_window)) {
    const int command = key == Qt::Key_I   ? 190
                        : key == Qt::Key_R ? 1220
                        : key == Qt::Key_S ? 1217
                                           : 0;
    if (command != 0) {
      toolbar->command(command);
      return true;
    }
  }
  if (key == Qt::Key_Insert && window != nullptr) {
    // The pane under the pointer is found in the pane widget's coordinates, while the popup itself
    // needs screen coordinates, so both are passed. If no menu opens, Insert falls through and
    // counts as a step of -1 further down.
    const QPoint at = window->panes()->mapFromGlobal(QCursor::pos());
    if (pane_context_menu(window, &master, {at.x(), at.y()}, QCursor::pos()) == 1) return true;
  }
  const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  if (d.manual_mode != 0) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      sum_manual_selection(master);
      return true;
    }
    // 2 means that the key sets no mark; 0 cannot serve for that because it is the direction
    // Delete passes on. Plus and minus count only from the keypad.
    const int direction = key == Qt::Key_Delete            ? 0
                          : keypad && key == Qt::Key_Plus  ? 1
                          : keypad && key == Qt::Key_Minus ? -1
                                                           : 2;
    if (direction != 2) {
      set_scan_mark(direction, master.current_scan, master);
      return true;
    }
  }
  master.busy = 1;
  const bool stepped = d.scan_mode != 0 ? step_picked_scan(window, key, master)
                                        : step_profile_scan(window, key, master);
  master.busy = 0;
  // The steppers claim Left and Right even when the scan is already at its end. The list and
  // component stepping below is therefore reached by Up, Down, Insert and Execute, not by those
  // two.
  if (stepped) return true;
  const int step = list_step_of(key);
  if (d.target != 0 || d.manual_mode != 0) {
    // In manual mode the step keys are consumed without moving anything. With a target set, they
    // move the panel's lists instead of the component.
    if (d.target != 0 && d.manual_mode == 0 && step != 0) step_list_selection(master, step);
    return step != 0;
  }
  step_component(master, step);
  return step != 0;
}

bool step_picked_scan(DataWindow* window, int key, PlotView& master) {
  const int step = step_of(key);
  if (step == 0) return false;
  // The inner max keeps the upper limit at 0 for an empty run, because std::clamp requires that
  // the limits are not reversed.
  const int scan = std::clamp(master.current_scan + step, 0, std::max(master.point_count - 1, 0));
  if (scan != master.current_scan) show_picked_scan(window, scan, master);
  return true;
}

bool step_profile_scan(DataWindow* window, int key, PlotView& master) {
  const int step = step_of(key);
  PlotView* profile = master.profile_view;
  if (step == 0 || profile == nullptr) return step != 0;
  // The three limits work together: the index stops at the profile's last point, anything from
  // kPickedScanSlot upward becomes that slot, and anything below 1 becomes 0. An empty profile
  // gives -1 here and so ends at 0.
  int index = std::min(master.current_scan_slot + step, profile->point_count - 1);
  if (index > kPickedScanSlot - 1) index = kPickedScanSlot;
  if (index < 1) index = 0;
  if (index == master.current_scan_slot) return true;
  DisplayState& d = *master.display;
  set_current_component(&master, index);
  d.last_profile_index = index;
  // The save has to come before update_spectrum_panes and the restore after it, so that a held m/z
  // interval outlasts the reload of the spectra.
  if (d.mz_interval != 0) save_or_restore_mz_zoom(kMzZoomSave, master);
  update_spectrum_panes(window, master);
  if (d.mz_interval != 0) save_or_restore_mz_zoom(kMzZoomRestore, master);
  repaint(master);
  return true;
}

void step_list_selection(PlotView& master, int step) {
  auto* panel = static_cast<QWidget*>(master.panel_window);
  if (panel == nullptr) return;
  // The RT list moves only when the model list could not, either because it is missing or because
  // it stands at its end in that direction.
  if (!step_list(panel, kPanelModelList, step)) step_list(panel, kPanelRtList, step);
}

void sum_manual_selection(PlotView& master) {
  // A nonzero progress value makes the request return before any window is disabled or the cursor
  // changed.
  if (master.context != nullptr && master.context->progress_user_value != 0) return;
  auto* window = static_cast<DataWindow*>(master.data_window);
  enable_data_windows(false, master);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // With a manual dialog present nothing is computed here; the result stays 0, so the stop message
  // is not shown either.
  const int result = master.manual_dialog == nullptr ? compute_manual_component(master) : 0;
  if (data_set_menu_refresh()) data_set_menu_refresh()(master);
  // Windows and cursor are restored before the message below, so that the user does not face it
  // with a wait cursor. Every path past the disabling call has to reach these two lines.
  enable_data_windows(true, master);
  QApplication::restoreOverrideCursor();
  if (result == 1)
    platform::user_interface().show_message(window, "Warning", kManualStoppedText,
                                            platform::MessageIcon::Information);
  if (window != nullptr) window->panes()->setFocus();
  // Show mode 2 is the component alone. When the first fixed spectrum of the lower view has no
  // peak, the panel is sent command 178, the id that the scan pane's menu gives to its "Both"
  // item.
  const PlotView* upper = master.upper_view;
  if (!has_peak(master.lower_view->fixed_spectra[0]) && upper != nullptr &&
      upper->spectrum_show_mode == 2 && panel_command_hook())
    panel_command_hook()(&master, kCommandShowComponentOnly);
}
