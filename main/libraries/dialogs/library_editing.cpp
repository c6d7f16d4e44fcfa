// The editing commands of the library dialogs.
#include "main/libraries/dialogs/library_editing.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <fstream>
#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_tags.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/dialogs/change_id_dialog.h"
#include "main/libraries/dialogs/choice_dialogs.h"
#include "main/libraries/dialogs/compound_editor_dialog.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_files_dialog.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/libraries/dialogs/new_cas_dialog.h"
#include "main/libraries/dialogs/spectrum_editor_dialog.h"
#include "main/libraries/files/library_operation.h"
#include "main/libraries/records/compound_rewrite.h"
#include "main/libraries/records/record_delete.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/libraries/records/record_transfer.h"
#include "main/libraries/records/spectrum_record_edit.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace {

bool& edit_flag() {
  static bool running = false;
  return running;
}

void enable_main_window(bool enable, PlotView& view) {
  if (QWidget* window = main_window_of(view)) window->setEnabled(enable);
}

bool manual_mode(const PlotView& view) {
  return view.display != nullptr && view.display->manual_mode != 0;
}

}  // namespace

AddSpectrumDialogs add_spectrum_questions(QWidget* owner) {
  AddSpectrumDialogs dialogs;
  dialogs.add_choice = [owner](bool replicate) {
    return run_add_spectrum_choice_dialog(owner, replicate);
  };
  dialogs.spectrum_choice = [owner] { return run_spectrum_choice_dialog(owner); };
  dialogs.ids.change_id = [owner](IdDialogRecord& ids) { return run_change_id_dialog(owner, ids); };
  dialogs.ids.new_id = [owner](IdDialogRecord& ids) {
    NewIdRecord record{ids.first, ids.second};
    const int answer = run_new_cas_dialog(owner, record);
    ids.second = record.second;
    return answer;
  };
  return dialogs;
}

int add_component_to_library(LibraryDialogWidgets& widgets, PlotView& view) {
  LibrarySlot& slot = *view.library_slots[kTargetSlot];
  if (add_spectrum_to_library(widgets.dialog, slot, view, add_spectrum_questions(widgets.dialog)) !=
      0)
    return -1;
  load_library_list(widgets, slot.capacity, kTargetSlot, slot.sort_order, view);
  select_record(widgets, kTargetSlot, slot.record_count - 1, view);
  return 0;
}

int delete_library_records(LibraryDialogWidgets& widgets, PlotView& view) {
  if (library_operation_flag() != 0) return kDeleteDeclined;
  LibrarySlot& slot = *view.library_slots[kTargetSlot];
  LibrarySlot* other = view.library_slots[kSourceSlot];
  take_list_selection(widgets, kTargetSlot);
  enable_spectrum_popup(false, view);
  update_library_windows(view);
  library_operation_flag() = 1;
  const int result = delete_selected_records(
      widgets.dialog, widgets.records[kTargetSlot], slot, slot.sort_order,
      widgets.lists[kSourceSlot] != nullptr ? &widgets.records[kSourceSlot] : nullptr, other,
      other != nullptr ? other->sort_order : 0);
  library_operation_flag() = 0;
  enable_spectrum_popup(true, view);
  if (result == 0) {
    reset_library_lists(widgets, kTargetSlot, view);
    if (widgets.lists[kSourceSlot] != nullptr && other != nullptr && other->path == slot.path)
      reset_library_lists(widgets, kSourceSlot, view);
    show_record_counter(widgets, kTargetSlot, 0, view);
  }
  return result;
}

int transfer_library_records(LibraryDialogWidgets& widgets, PlotView& view) {
  LibrarySlot* target = view.library_slots[kTargetSlot];
  LibrarySlot* source = view.library_slots[kSourceSlot];
  MzSpectrum* spectrum = library_spectrum(view);
  if (target == nullptr || source == nullptr || spectrum == nullptr) return 0;
  take_list_selection(widgets, kSourceSlot);
  const int result = transfer_to_target(widgets.dialog, widgets.records[kSourceSlot], *source,
                                        widgets.records[kTargetSlot], *target, target->sort_order,
                                        spectrum->mz_offset, *spectrum);
  show_list_records(widgets, kTargetSlot, target->sort_order);
  show_record_counter(widgets, kTargetSlot, -1, view);
  if (widgets.lists[kSourceSlot] != nullptr) widgets.lists[kSourceSlot]->setFocus();
  return result;
}

void update_library_buttons(LibraryDialogWidgets& widgets, PlotView& view) {
  if (widgets.lists[kSourceSlot] != nullptr)
    update_transfer_buttons(widgets, view);
  else
    enable_library_buttons(widgets, view);
}

void create_new_library_command(LibraryDialogWidgets& widgets, int command, PlotView& view) {
  if (command != kCreateLibraryCommand) return;
  {
    MainWindowDisabled disabled(view);
    enable_library_commands(widgets.dialog, false);
    if (choose_library_file(widgets.dialog, "Create New Library", kCreateLibrary, kTargetSlot,
                            view) == 1)
      reset_library_lists(widgets, kTargetSlot, view);
    enable_library_commands(widgets.dialog, true);
  }
  update_library_buttons(widgets, view);
}

void select_list_position(LibraryDialogWidgets& widgets, int slot_number, int position,
                          PlotView& view) {
  const LibraryList& records = widgets.records[slot_number];
  if (position < 0 || position >= static_cast<int>(records.records.size())) return;
  select_record(widgets, slot_number, records.records[position], view);
}

bool edit_running() {
  return edit_flag();
}

int edit_selected_record(LibraryDialogWidgets& widgets, PlotView& view) {
  LibrarySlot& slot = *view.library_slots[kTargetSlot];
  if (check_library_writable(widgets.dialog, slot.path) != 0) return -1;
  take_list_selection(widgets, kTargetSlot);
  const LibraryList& records = widgets.records[kTargetSlot];
  const bool selected = records.caret >= 0 &&
                        records.caret < static_cast<int>(records.selected.size()) &&
                        records.selected[records.caret] != 0;
  if (slot.current_record < 0 || slot.current_record >= slot.record_count || !selected) return 0;
  edit_flag() = true;
  view.edit_result = 0;
  std::string cid_path;
  int choice = 1;
  if (cid_path_for_library(slot.path, cid_path)) {
    enable_main_window(false, view);
    enable_spectrum_popup(false, view);
    choice = run_edit_choice_dialog(widgets.dialog);
    enable_spectrum_popup(true, view);
    enable_main_window(true, view);
  }
  if (choice == 0) {
    edit_flag() = false;
    return -1;
  }
  view.edit_choice = choice;
  enable_main_window(false, view);
  const int record = slot.current_record;
  bool saved = false;
  auto open_compound_editor = [&] {
    slot.open_file.reset();
    CompoundEditorRequest request;
    request.library_path = slot.path;
    std::string id = slot.fields.cas;
    request.chemical_id = std::string(platform::trim_blanks(id));
    return run_compound_editor(widgets.dialog, request) == platform::kAnswerOk;
  };
  if (choice == 2) {
    saved = open_compound_editor();
  } else if (MzSpectrum* spectrum = library_spectrum(view)) {
    const MzSpectrum backup = *spectrum;
    set_view_mode(widgets, kViewHide, kPopupVariantTransfer, view);
    SpectrumEditorDialog editor(widgets.dialog, slot, *spectrum, &view);
    saved = editor.exec() == QDialog::Accepted;
    if (!saved) *spectrum = backup;
    view.edit_result = editor.edit_result();
    set_view_mode(widgets, slot.view_mode, kPopupVariantTransfer, view);
    if (view.edit_result == kSavedNewCidEntry &&
        platform::user_interface().ask(
            widgets.dialog, "KELVO",
            "You have entered a new ID for the selected spectrum.\n Would you like open the "
            "compound editor now ?",
            platform::MessageButtons::YesNo, platform::MessageIcon::Question, platform::kAnswerNo,
            {}) == platform::kAnswerYes)
      open_compound_editor();
    view.edit_result = 0;
  }
  if (saved) {
    forget_library_state(slot);
    load_library_list(widgets, slot.capacity, kTargetSlot, slot.sort_order, view);
    LibrarySlot* other = view.library_slots[kSourceSlot];
    if (widgets.lists[kSourceSlot] != nullptr && other != nullptr && other->path == slot.path)
      reset_library_lists(widgets, kSourceSlot, view);
    select_record(widgets, kTargetSlot, record, view);
  }
  enable_main_window(true, view);
  if (widgets.lists[kTargetSlot] != nullptr) widgets.lists[kTargetSlot]->setFocus();
  edit_flag() = false;
  return 0;
}

void show_library_spectrum(LibraryDialogWidgets* widgets, PlotView& view) {
  if (widgets == nullptr || widgets->dialog == nullptr) return;
  auto* add = find_control_as<QPushButton>(widgets->dialog, kAddButton);
  if (add == nullptr) return;
  const int active = view.library_list_state[0] == 1 ? kSourceSlot : kTargetSlot;
  LibrarySlot* slot = view.library_slots[active];
  if (slot == nullptr || component_to_add(view) < 0) return;
  deselect_all_records(*widgets, active, view);
  enable_library_buttons(*widgets, view);
  add->setText(QString::fromLatin1(format_component_label("&Add:", view).c_str()));
  clear_record_fields(slot->fields);
  slot->fields.name = format_component_label({}, view);
  if (manual_mode(view)) {
    if (view.manual_time > 0) slot->fields.rt = platform::format_c("%7.3f", view.manual_time);
  } else {
    slot->fields.ri = std::string(view.label_texts[kLabelTextRi],
                                  strnlen(view.label_texts[kLabelTextRi], kLabelTextLength));
    slot->fields.rt = platform::format_c("%7.3f", view.current_component_time);
  }
  show_component_in_popup(view);
  if (MzSpectrum* spectrum = library_spectrum(view))
    show_slot_record_text(*widgets, *spectrum, kTargetSlot, view, {});
  fill_record_info_list(*widgets, active, view);
}
