// The Library window "ADDELTOLIB".
#include "main/libraries/dialogs/library_window_dialog.h"

#include <QApplication>
#include <QComboBox>

#include "jobs/dialogs/control_ids.h"
#include "jobs/services/spectra_to_library.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/dialogs/library_dialog_controls.h"
#include "main/libraries/dialogs/library_editing.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_files_dialog.h"
#include "main/libraries/files/library_files.h"
#include "main/libraries/files/library_operation.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_page.h"

// Builds and runs a window that lists one library's records and lets the user add, edit and delete
// them. The constructor lays out the controls, resets the view's slots and loads the target slot
// before it connects the combo boxes. After that, command takes an id for each button or menu
// choice and passes it to the matching helper. The slots and the list state live in the PlotView,
// not in the window, so the helpers are handed the view and the buttons are set again from it
// after a change.
LibraryWindowDialog* shown_library_window() {
  return dynamic_cast<LibraryWindowDialog*>(shown_library_dialog());
}

LibraryWindowDialog::LibraryWindowDialog(QWidget* owner, PlotView& view)
    : LibraryDialogWindow(owner, view, kLibraryWindowKind) {
  setObjectName(QStringLiteral("ADDELTOLIB"));
  setWindowTitle(QStringLiteral("Library"));
  build();
  // Clears the enabled mark of every slot before any is set up, so nothing is carried over from an
  // earlier library dialog of this view.
  for (LibrarySlot* slot : view.library_slots) slot->enabled = 0;
  view.library_list_state[0] = 0;
  LibrarySlot& slot = *view_->library_slots[kTargetSlot];
  // Must be set before the list is loaded; the sort combo further down takes its row from the same
  // field, so list and combo agree.
  slot.sort_order = kSortByName;
  const AnalysisContext& paths = context();
  library_path_setting(0, kTargetSlot, slot, paths.ini_file);
  // The source slot gets its path setting too, although build makes a record list for the target
  // slot only.
  library_path_setting(0, kSourceSlot, *view_->library_slots[kSourceSlot], paths.ini_file);
  assign_slot_controls(*view_);
  // Needs the controls made by build; the calls below work through widgets_, so none of them can
  // move above this.
  take_library_dialog_widgets(this, *view_, widgets_);
  load_record_list(
      kTargetSlot, [this] { list_changed(); },
      [this] { enable_library_buttons(widgets_, *view_); });
  init_library_list_controls(widgets_);
  enable_library_buttons(widgets_, *view_);
  for (LibrarySlot* each : view_->library_slots) clear_record_fields(each->fields);
  start_view_mode();
  // The row number is the sort order itself: the handler connected below passes the chosen row
  // straight to sort_list.
  widgets_.sorts[kTargetSlot]->setCurrentIndex(slot.sort_order);
  set_text_view_font(this);
  enable_library_buttons(widgets_, *view_);
  // QComboBox::activated fires on a user's choice and not on setCurrentIndex, so setting the rows
  // from code starts no second sort or redraw.
  connect(widgets_.view_combo, &QComboBox::activated, this, [this](int index) { view_as(index); });
  connect(widgets_.sorts[kTargetSlot], &QComboBox::activated, this,
          [this](int index) { sort_list(kTargetSlot, index); });
}

// Places the controls by x, y, width and height in a 560 by 440 window. The lower record area, for
// example, starts at 302 and is 130 high, so it ends at 432, 8 above the bottom edge.
void LibraryWindowDialog::build() {
  resize(560, 440);
  add_record_list(kTargetSlot, {10, 10, 330, 170});
  add_command_buttons({
      {kAddButton, "Add-&>", {10, 186, 330, 24}},
      {kAddAllButton, "&Add All...", {350, 10, 95, 24}},
      {kEditButton, "&Edit...", {455, 10, 95, 24}},
      {kDeleteButton, "&Delete", {350, 38, 95, 24}},
      {kFilesButton, "&Files...", {455, 38, 95, 24}},
      {kExitButton, "E&xit", {350, 66, 95, 24}},
      {kLibraryHelpButton, "&Help", {455, 66, 95, 24}},
  });
  add_combo(this, kViewCombo, {350, 100, 200, 22});
  add_combo(this, kSlotControlIds[kTargetSlot].sort, {350, 128, 200, 22});
  add_label(this, "", {350, 158, 200, 18}, kSlotControlIds[kTargetSlot].counter);
  add_record_area({10, 216, 540, 80}, {10, 302, 540, 130});
}

// Tries the ids in stages: exit and the switch to transfer first, then the sort and view choices
// of the float menu, then the single commands. An id that no stage knows is ignored.
void LibraryWindowDialog::command(int id) {
  if (is_exit_command(id)) {
    close_and_refresh();
    return;
  }
  if (id == kSwitchToTransfer) {
    // The window closes before the transfer command runs, because a view holds one library dialog
    // at a time; open_library_window, for one, opens nothing while view.library_window is set.
    close_and_refresh();
    run_window_command(kCommandLibraryTransfer);
    return;
  }
  // A negative result means the id is no sort choice. Order 0 is a real one, hence the test for >=
  // 0; the view modes below work the same way.
  if (const int order = float_menu_sort_order(id); order >= 0) return sort_list(kTargetSlot, order);
  if (const int mode = float_menu_view_mode(id); mode >= 0) return view_as(mode);
  switch (id) {
    case kFloatEditSpectrum:
    case kEditButton:
      return edit_target();
    case kFloatDeleteSpectra:
    case kDeleteButton:
      return delete_from_target();
    case kAddButton:
      // Only a result of 0 refreshes the display; after any other the selection and buttons stay
      // as they were.
      if (add_to_target() == 0) list_changed();
      return;
    case kAddAllButton:
      return add_all();
    case kCreateLibraryCommand:
      return create_new_library_command(widgets_, id, *view_);
    case kLoadTargetLibrary:
      return load_into(kTargetSlot);
    case kSaveLibraryAsCommand:
      return save_target_as(true);
    case kOpenFilesDialog: {
      enable_library_commands(this, false);
      enable_spectrum_popup(false, *view_);
      {
        // The inner block ends the guard's life, so the main window is enabled again before the
        // popup and this window's commands are.
        MainWindowDisabled disabled(*view_);
        run_library_files_dialog(this, LibraryFilesKind::one_library);
      }
      enable_spectrum_popup(true, *view_);
      enable_library_commands(this, true);
      enable_library_buttons(widgets_, *view_);
      return;
    }
    case kLibraryHelpButton:
      show_help(this, nullptr, kHelpTopic, kLibraryWindowHelp);
      return;
    case kListRightClick:
      show_float_menu(this, last_list_click().screen, kFloatMenuTargetList,
                      [this](FloatMenu& menu) {
                        prepare_library_float_menu(menu, kFloatMenuTargetList, *view_, &widgets_);
                      });
      return;
    default:
      return;
  }
}

// Runs after a selection change or a successful add. A list state of 1 makes it deselect the
// source records once; the state is then reset to 0, so the next change skips that step.
void LibraryWindowDialog::list_changed() {
  if (view_->library_list_state[0] == 1) deselect_all_records(widgets_, kSourceSlot, *view_);
  view_->library_list_state[0] = 0;
  show_selected_record(widgets_, kSelectionChanged, kTargetSlot, 1, *view_);
  enable_library_buttons(widgets_, *view_);
}

// Runs the copy job on the target library with the commands, popup and main window disabled, and
// reloads the list only when the job answers 1.
void LibraryWindowDialog::add_all() {
  LibrarySlot& slot = *view_->library_slots[kTargetSlot];
  enable_library_commands(this, false);
  enable_spectrum_popup(false, *view_);
  int answer = 0;
  {
    MainWindowDisabled disabled(*view_);
    send_list_painting(this, 1);
    // Lets go of the slot's own open file before the job gets the same path to work on.
    slot.open_file.reset();
    const AnalysisContext& paths = context();
    // The job counts in a local copy, so the slot's counter stays unchanged unless the answer is
    // 1.
    int counter = slot.entry_counter;
    answer = CopySpec2Lib(main_window_of(*view_), paths.results_path, slot.path.c_str(), &counter,
                          paths.ini_file);
    send_list_painting(this, 0);
    if (answer == 1) {
      slot.entry_counter = counter;
      // The order matters: the CID file is rebuilt from the changed library, the slot's remembered
      // state is dropped, and only then is the list loaded again.
      report_cid_rebuild(rebuild_cid_file(slot.path, ""), slot.path);
      forget_library_state(slot);
      load_library_list(widgets_, slot.capacity, kTargetSlot, slot.sort_order, *view_);
      // record_count is read after the reload, so this selects the last record of the new list:
      // with 12 records, index 11.
      select_record(widgets_, kTargetSlot, slot.record_count - 1, *view_);
    }
  }
  enable_spectrum_popup(true, *view_);
  enable_library_commands(this, true);
  enable_library_buttons(widgets_, *view_);
}

// Asking for mode 1 while a library dialog is open changes nothing and still returns 0.
int open_library_window(QWidget* parent, int mode, PlotView& view) {
  if (mode == 1 && view.library_window == nullptr) {
    // The slots must exist before the window does, since the constructor dereferences them at
    // once; on failure no window is made.
    if (library_window_buffers(1, view) != 0) return -1;
    (new LibraryWindowDialog(parent, view))->open_for(view);
    return 0;
  }
  if (mode == 0) close_library_dialog(view);
  return 0;
}
