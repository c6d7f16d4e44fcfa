// The Library Transfer dialog "EDTWOLIB".
#include "main/libraries/dialogs/library_transfer_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/library_dialog_controls.h"
#include "main/libraries/dialogs/library_editing.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_files_dialog.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_page.h"

// Builds and drives a window with two record lists, where commands act on the target list and the
// source list supplies records. Buttons, menus and the Files dialog all end in command(), which
// hands the work to the shared editing functions over widgets_. The active list is kept in the
// view's library_list_state[0], and list_changed moves it so that one side at a time has a
// selection. The slots must exist before the constructor runs, which open_library_transfer sees
// to. Operations that must not be interrupted disable the main window and the commands, and set
// the buttons by the selection afterwards.
LibraryTransferDialog* shown_library_transfer() {
  return dynamic_cast<LibraryTransferDialog*>(shown_library_dialog());
}

LibraryTransferDialog::LibraryTransferDialog(QWidget* owner, PlotView& view)
    : LibraryDialogWindow(owner, view, kLibraryTransferKind) {
  setObjectName(QStringLiteral("EDTWOLIB"));
  setWindowTitle(QStringLiteral("Library Transfer"));
  // The controls come first: assigning them to the slots and collecting widgets_ below both rely
  // on them.
  build();
  view.library_transfer = this;
  for (LibrarySlot* slot : view.library_slots) {
    slot->enabled = 1;
    slot->sort_order = kSortByName;
  }
  // The target starts as the active list, matching the selection made further down; list_changed
  // compares against this value.
  view.library_list_state[0] = kTargetSlot;
  const AnalysisContext& paths = context();
  // The target already holds the path derived from the results file; a path named in the INI file
  // takes its place here, before the lists are loaded.
  library_path_setting(0, kTargetSlot, *view.library_slots[kTargetSlot], paths.ini_file);
  library_path_setting(0, kSourceSlot, *view.library_slots[kSourceSlot], paths.ini_file);
  assign_slot_controls(view);
  take_library_dialog_widgets(this, view, widgets_);
  for (int side : {kTargetSlot, kSourceSlot}) {
    load_record_list(
        side, [this, side] { list_changed(side); }, [this] { update_buttons(); });
    // activated comes only from a choice by the user, so setting the combo's index from code, as
    // done below, does not sort the list again.
    connect(widgets_.sorts[side], &QComboBox::activated, this,
            [this, side](int index) { sort_list(side, index); });
  }
  // A double click on a target record edits it; on a source record it only selects.
  connect(widgets_.lists[kTargetSlot], &QAbstractItemView::doubleClicked, this,
          [this] { show_selected_record(widgets_, kDoubleClicked, kTargetSlot, 0, *view_); });
  init_library_list_controls(widgets_);
  // Both sides are emptied before the first target record is selected, so that the source side
  // shows no leftover fields.
  for (LibrarySlot* slot : view.library_slots) clear_record_fields(slot->fields);
  select_list_position(widgets_, kTargetSlot, 0, view);
  update_buttons();
  start_view_mode();
  for (int side : {kTargetSlot, kSourceSlot})
    widgets_.sorts[side]->setCurrentIndex(view.library_slots[side]->sort_order);
  set_text_view_font(this);
  connect(widgets_.view_combo, &QComboBox::activated, this, [this](int index) { view_as(index); });
}

void LibraryTransferDialog::build() {
  resize(720, 560);
  add_label(this, "From ", {10, 10, 40, 20});
  add_label(this, "To ", {420, 10, 40, 20});
  // Indexed by slot number. A left of 460 puts the target's path at 460 to 710 and its list at 420
  // to 710; the source's 50 puts its list at 10 to 300. The command buttons at 310 to 410 fit
  // between the two lists.
  constexpr int kSideLeft[2] = {460, 50};  // target right, source left
  for (int side : {kTargetSlot, kSourceSlot}) {
    const SlotControlIds& ids = kSlotControlIds[side];
    const int left = kSideLeft[side];
    QLineEdit* path = add_edit(this, ids.path, {left, 10, 250, 22});
    path->setReadOnly(true);
    add_combo(this, ids.sort, {left - 40, 38, 150, 22});
    add_label(this, "", {left + 120, 40, 130, 18}, ids.counter);
    // Hidden from the start: its 18 pixels from y 62 would reach into the list, which begins at
    // 66.
    add_label(this, "", {left - 40, 62, 290, 18}, ids.caption)->hide();
    add_record_list(side, {left - 40, 66, 290, 214});
  }
  add_command_buttons({
      {kTransferButton, "&Transfer->", {310, 66, 100, 24}},
      {kEditButton, "&Edit...", {310, 94, 100, 24}},
      {kDeleteButton, "&Delete", {310, 122, 100, 24}},
      {kFilesButton, "&Files...", {310, 150, 100, 24}},
      {kExitButton, "E&xit", {310, 178, 100, 24}},
      {kLibraryHelpButton, "&Help", {310, 206, 100, 24}},
  });
  add_combo(this, kViewCombo, {310, 256, 100, 22});
  add_command_buttons({{kAddButton, "Add-&>", {10, 288, 700, 24}}});
  add_record_area({10, 318, 700, 90}, {10, 414, 700, 140});
}

// Exit ids are tested first, then the float menu ids. Each float_menu function answers a negative
// number for an id that is not its own, so the id falls through to the next test and at last to
// the switch. The list ids come from a table and are compared in the default branch.
void LibraryTransferDialog::command(int id) {
  if (is_exit_command(id)) {
    close_and_refresh();
    return;
  }
  if (const int order = float_menu_sort_order(id); order >= 0) return sort_list(kTargetSlot, order);
  if (const int order = float_menu_source_sort_order(id); order >= 0)
    return sort_list(kSourceSlot, order);
  if (const int mode = float_menu_view_mode(id); mode >= 0) return view_as(mode);
  switch (id) {
    case kSwitchToOneLibrary:
      return switch_to_one_library();
    case kFloatEditSpectrum:
    case kEditButton:
      return edit_target();
    case kFloatDeleteSpectra:
    case kDeleteButton:
      return delete_from_target();
    case kFloatTransferSpectra:
    case kTransferButton:
      return transfer();
    case kAddButton:
      // Only a successful add, answered by 0, makes the target the active list and shows its
      // record.
      if (add_to_target() == 0) list_changed(kTargetSlot);
      return;
    case kLoadTargetLibrary:
      return load_into(kTargetSlot);
    case kLoadSourceLibrary:
      return load_into(kSourceSlot);
    case kSaveLibraryAsCommand:
      return save_target_as(false);
    case kCreateLibraryCommand:
      return create_new_library_command(widgets_, id, *view_);
    case kOpenFilesDialog:
      return files();
    case kLibraryHelpButton:
      show_help(this, nullptr, kHelpTopic, kLibraryTransferHelp);
      return;
    case kListRightClick: {
      // The menu goes by the control last clicked; whatever is not the source list gets the
      // target's menu.
      const bool source = last_list_click().control == widgets_.lists[kSourceSlot];
      const int menu_number = source ? kFloatMenuSourceList : kFloatMenuTargetList;
      show_float_menu(this, last_list_click().screen, menu_number,
                      [this, menu_number](FloatMenu& menu) {
                        prepare_library_float_menu(menu, menu_number, *view_, &widgets_);
                      });
      return;
    }
    default:
      if (id == kSlotControlIds[kTargetSlot].list) return list_changed(kTargetSlot);
      if (id == kSlotControlIds[kSourceSlot].list) return list_changed(kSourceSlot);
      return;
  }
}

void LibraryTransferDialog::switch_to_one_library() {
  // Set before closing, because files() may still be waiting for its Files dialog further up the
  // stack and reads the flag when that returns.
  one_library_ = true;
  close_and_refresh();
  run_window_command(kCommandBuildOneLibrary);
}

void LibraryTransferDialog::list_changed(int slot_number) {
  const int other = slot_number == kTargetSlot ? kSourceSlot : kTargetSlot;
  // Records are shown from one list at a time: choosing in one list clears the other.
  if (view_->library_list_state[0] == other) deselect_all_records(widgets_, other, *view_);
  // Moved before the record is shown. With the source (1) active, a choice in the target (0) first
  // clears the source's selection, then stores 0 and shows the target's record.
  view_->library_list_state[0] = slot_number;
  show_selected_record(widgets_, kSelectionChanged, slot_number, 1, *view_);
  update_buttons();
}

void LibraryTransferDialog::update_buttons() {
  update_transfer_buttons(widgets_, *view_);
}

void LibraryTransferDialog::transfer() {
  LibrarySlot& target = *view_->library_slots[kTargetSlot];
  // Tested before anything is disabled, so this early return has nothing to restore.
  if (check_library_writable(this, target.path) != 0) return;
  {
    MainWindowDisabled disabled(*view_);
    enable_library_commands(this, false);
    WaitCursor wait;
    // The result is not needed here, since the transfer has already shown its message on failure.
    // The inner block ends the wait cursor and the main window's disabling before the buttons come
    // back.
    transfer_library_records(widgets_, *view_);
  }
  enable_library_commands(this, true);
  // Follows the general enabling, which would otherwise leave buttons on that the selection does
  // not allow.
  update_buttons();
}

void LibraryTransferDialog::files() {
  PlotView& view = *view_;
  // The command chosen in the Files dialog runs inside exec and may destroy this window; the
  // QPointer then turns null.
  QPointer<LibraryTransferDialog> self(this);
  {
    MainWindowDisabled disabled(view);
    enable_library_commands(this, false);
    enable_spectrum_popup(false, view);
    run_library_files_dialog(this, LibraryFilesKind::two_libraries);
  }
  // "Switch to &One Library" closed this dialog from inside the Files dialog.
  if (self.isNull() || one_library_) return;
  enable_spectrum_popup(true, view);
  enable_library_commands(this, true);
  update_buttons();
}

int open_library_transfer(QWidget* parent, int mode, PlotView& view) {
  if (mode == 1 && view.library_window == nullptr) {
    // Gets the slots, which the next lines and the constructor use without a null test.
    if (library_window_buffers(1, view) != 0) return -1;
    LibrarySlot& target = *view.library_slots[kTargetSlot];
    library_path_for(target.path, kResultMslKind, target,
                     view.context != nullptr ? *view.context : engine_context());
    (new LibraryTransferDialog(parent, view))->open_for(view);
    return 0;
  }
  // Reached also by mode 1 when a library window is already open, which changes nothing and still
  // answers 0.
  if (mode == 0) close_library_dialog(view);
  return 0;
}
