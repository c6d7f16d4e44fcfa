// The operations the library dialogs share on the slots of a view.
#include "main/libraries/dialogs/library_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/fitted_path.h"
#include "jobs/services/result_names.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/data_window.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/libraries/files/library_operation.h"
#include "main/libraries/records/library_record.h"
#include "main/results/pages/record_list_painter.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/fitted_path_text.h"
#include "platform/ascii_text.h"

namespace {

// Fills, shows and switches the controls that library dialogs have in common, working on the two
// library slots of a view. take_library_dialog_widgets has to run first: it finds the controls,
// connects the lists to their slots and leaves the address of the widgets on the dialog. Loading a
// list puts the slot's records into w.records and then into the list view. A selection travels
// back through take_list_selection into that record list, from where the record under the caret is
// read into the view's popup_spectrum and shown as counter, field lines and text. Controls a
// dialog lacks are null and are passed over.
constexpr int kListBorders = 3;  // borders added to a line's width
constexpr int kNameLineStyle = kDrawNameLine;
// Name of the dynamic property that carries the address of the dialog's LibraryDialogWidgets; it
// is written and read under this one name.
constexpr const char* kWidgetsProperty = "libraryDialogWidgets";

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The item style of a sort order: chemical IDs, RIs or names beside the text.
int draw_style_of(int sort_order) {
  if (sort_order == kSortByChemicalId) return kDrawTextAndName;
  if (sort_order == kSortByRi) return kDrawRiAndName;
  return kNameLineStyle;
}

// There are two ways to have no dialog: the view has no library_window at all, or what it points
// to holds null. Callers must expect null.
QWidget* library_dialog_of(const PlotView& view) {
  return view.library_window != nullptr ? static_cast<QWidget*>(*view.library_window) : nullptr;
}

// Ignores ids the dialog does not have, so the functions below can name buttons that only some
// dialogs contain.
void set_button_enabled(QWidget* dialog, int id, bool enabled) {
  if (QWidget* button = find_control(dialog, id)) button->setEnabled(enabled);
}

}  // namespace

// One value for the whole program, handed out by reference, so a choice made in one dialog is
// still there when the next one asks.
int& library_popup_state() {
  static int state = 0;
  return state;
}

// Points into the view itself, so the result is never null and lives as long as the view.
MzSpectrum* library_spectrum(PlotView& view) {
  return &view.popup_spectrum;
}

// The dialog keeps only the address of w, so w must stay where it is while the dialog can still be
// asked for it. Call this after the controls have been created, since a control that is not found
// stays null.
void take_library_dialog_widgets(QWidget* dialog, PlotView& view, LibraryDialogWidgets& w) {
  w.dialog = dialog;
  // The widgets live as long as their dialog: callers that hold only the view find them here.
  dialog->setProperty(kWidgetsProperty, QVariant::fromValue(static_cast<void*>(&w)));
  for (int i = 0; i < 2; ++i) {
    const SlotControlIds& ids = kSlotControlIds[i];
    w.lists[i] = find_control_as<QListView>(dialog, ids.list);
    w.paths[i] = find_control_as<QLineEdit>(dialog, ids.path);
    w.captions[i] = find_control_as<QLabel>(dialog, ids.caption);
    w.sorts[i] = find_control_as<QComboBox>(dialog, ids.sort);
    w.counters[i] = find_control_as<QLabel>(dialog, ids.counter);
    // Without a list view there is nothing to attach, so the slot's items and delegate stay null
    // as well.
    if (w.lists[i] == nullptr) continue;
    w.items[i] = new RecordListItems(w.lists[i]);
    // The painter holds the address of the slot pointer, not the slot. When another library takes
    // its place in the view, the next painting uses the new one without a new delegate; the view
    // must outlive the painter.
    LibrarySlot** slot = &view.library_slots[i];
    w.delegates[i] = new RecordListDelegate(
        [slot](int record) -> RecordLocation {
          // An absent slot or a record outside 0 to record_count - 1 gives an empty location,
          // which keeps the index into positions in range while list and slot do not match.
          if (*slot == nullptr || record < 0 || record >= (*slot)->record_count) return {};
          return {open_slot_file(**slot), (*slot)->positions[static_cast<std::size_t>(record)]};
        },
        kNameLineStyle, 0, w.lists[i]);
    w.lists[i]->setModel(w.items[i]);
    w.lists[i]->setItemDelegate(w.delegates[i]);
    // Turns off editing in place, so a double click is left to the handler that opens the editor.
    w.lists[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  w.info_list = find_control_as<QListWidget>(dialog, kInfoList);
  w.spectrum_area = find_control(dialog, kSpectrumArea);
  w.record_text = find_control_as<QPlainTextEdit>(dialog, kRecordTextEdit);
  w.view_combo = find_control_as<QComboBox>(dialog, kViewCombo);
}

LibraryDialogWidgets* library_dialog_widgets(const PlotView& view) {
  const QWidget* dialog = library_dialog_of(view);
  if (dialog == nullptr) return nullptr;
  // A dialog without the property yields an invalid variant, whose pointer value is null; callers
  // get null for it as they do for a missing dialog.
  return static_cast<LibraryDialogWidgets*>(dialog->property(kWidgetsProperty).value<void*>());
}

int load_library_list(LibraryDialogWidgets& w, int max_count, int slot_number, int sort_order,
                      PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  // Nothing is repainted or changed for an empty slot.
  if (slot == nullptr) return -1;
  update_library_windows(view);
  WaitCursor wait;
  show_library_path(w, slot_number, view);
  LibraryList& records = w.records[slot_number];
  // This overload fills the record list from the slot; the list view shows the result only after
  // show_list_records has passed it on.
  const int items = load_library_list(w.dialog, records, max_count, *slot, sort_order);
  show_list_records(w, slot_number, sort_order);
  update_library_windows(view);
  return items;
}

void show_list_records(LibraryDialogWidgets& w, int slot_number, int sort_order) {
  // Items and delegate are created together, so this one check covers both.
  if (w.items[slot_number] == nullptr) return;
  const LibraryList& records = w.records[slot_number];
  w.delegates[slot_number]->set_mode(draw_style_of(sort_order));
  w.items[slot_number]->set_records(
      RecordListModel{{records.records.begin(), records.records.end()}});
}

int reset_library_lists(LibraryDialogWidgets& w, int slot_number, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (slot == nullptr) return 0;
  // Lists as many records as the slot has capacity for.
  load_library_list(w, slot->capacity, slot_number, slot->sort_order, view);
  // The fields must be cleared before the counter is shown, because show_record_counter also
  // refills the information list from them and would otherwise list the previous record again.
  clear_record_fields(slot->fields);
  show_record_counter(w, slot_number, -1, view);
  return 0;
}

// Rebuilds the marks from nothing: with rows 1 and 3 of five selected, selected becomes 0, 1, 0,
// 1, 0. Its size is left alone, and rows beyond it are ignored. The caret is the view's current
// row, which need not be selected, or -1 when there is none.
void take_list_selection(LibraryDialogWidgets& w, int slot_number) {
  QListView* list = w.lists[slot_number];
  LibraryList& records = w.records[slot_number];
  if (list == nullptr) return;
  std::fill(records.selected.begin(), records.selected.end(), 0);
  for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
    if (index.row() < static_cast<int>(records.selected.size())) records.selected[index.row()] = 1;
  const QModelIndex current = list->selectionModel()->currentIndex();
  records.caret = current.isValid() ? current.row() : -1;
}

void show_selected_record(LibraryDialogWidgets& w, int notification, int slot_number, int no_edit,
                          PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (slot == nullptr) return;
  // The flag is shared through library_operation_flag, so a selection change that arrives while it
  // is set is dropped. It must be cleared on the way out; a return added between here and the
  // reset would leave the lists deaf to selections.
  if (notification == kSelectionChanged && library_operation_flag() == 0) {
    library_operation_flag() = 1;
    take_list_selection(w, slot_number);
    MzSpectrum* spectrum = library_spectrum(view);
    LibraryList& records = w.records[slot_number];
    if (spectrum != nullptr && records.caret >= 0) {
      // Reads the record under the caret into the view's spectrum and the slot's fields. A
      // negative result means there is no record to show, and the counter and text then stay as
      // they are.
      const int record =
          show_selected_record(w.dialog, records, *slot, spectrum->mz_offset, *spectrum);
      if (record >= 0) {
        show_record_counter(w, slot_number, records.caret, view);
        std::string text;
        // A slot whose file cannot be opened still gets its text, made without the record's own
        // text.
        if (std::ifstream* file = open_slot_file(*slot)) {
          // An earlier read may have left the stream at its end or failed, and reads would then
          // fail at once. The state is cleared again afterwards, so that this read does not spoil
          // the next one.
          file->clear();
          if (auto read = read_record_text(*file, slot->positions, slot->record_count, record))
            text = std::move(*read);
          file->clear();
        }
        show_slot_record_text(w, *spectrum, slot_number, view, text);
      }
    }
    library_operation_flag() = 0;
  }
  // Tested outside the flag, so a double click is served even while a selection is being handled.
  // The command is posted to the dialog, not carried out here.
  if (notification == kDoubleClicked && slot_number == kTargetSlot && no_edit == 0)
    post_command(w.dialog, kEditButton);
}

void select_record(LibraryDialogWidgets& w, int slot_number, int record, PlotView& view) {
  QListView* list = w.lists[slot_number];
  if (list == nullptr || record < 0) return;
  // Records are listed in sort order, so a record's number and its row differ in general. A record
  // that is not in the list ends the call without a change.
  const int row = w.items[slot_number]->row_of(record);
  if (row < 0) return;
  const QModelIndex index = w.items[slot_number]->index(row);
  list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  list->scrollTo(index);
  // The direct call shows the record even if it was current before, when the selection model has
  // no change to signal. The 1 for no_edit keeps this from ever opening the editor.
  show_selected_record(w, kSelectionChanged, slot_number, 1, view);
}

void deselect_all_records(LibraryDialogWidgets& w, int slot_number, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  // The highlight in the view and the marks in the record list are separate, so both have to be
  // cleared; either part is skipped if its list or slot is absent.
  if (w.lists[slot_number] != nullptr) w.lists[slot_number]->selectionModel()->clearSelection();
  if (slot != nullptr) deselect_all_records(w.records[slot_number], *slot);
}

// The position is the place in the list, not the record's number; -1 stands for none. The
// information list is refilled even if the dialog has no counter.
void show_record_counter(LibraryDialogWidgets& w, int slot_number, int position, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (slot == nullptr) return;
  if (w.info_list != nullptr) fill_record_info_list(w, slot_number, view);
  if (QLabel* counter = w.counters[slot_number])
    counter->setText(latin1(record_counter_text(position, slot->record_count)));
}

int fill_record_info_list(LibraryDialogWidgets& w, int slot_number, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (w.info_list == nullptr || slot == nullptr) return 0;
  w.info_list->clear();
  const bool dialog_open = library_dialog_of(view) != nullptr;
  for (const std::string& line : record_info_lines(slot->fields, dialog_open)) {
    w.info_list->addItem(latin1(line));
    // Has to follow the adding of each line, since widen_list_extent sets the width on the last
    // item of the list.
    widen_list_extent(w.info_list, line);
  }
  return 0;
}

void widen_list_extent(QListWidget* list, const std::string& text) {
  if (list == nullptr || list->count() == 0) return;
  const int border = list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // With a frame of 1 and a text 200 pixels wide the line needs 203. In a viewport of 180 its item
  // is made 203 wide; in one of 203 or more it is left alone.
  const int width = list->fontMetrics().horizontalAdvance(latin1(text)) + kListBorders * border;
  if (width <= list->viewport()->width()) return;
  // The line's item is as wide as its text, so the list scrolls as far.
  QListWidgetItem* item = list->item(list->count() - 1);
  item->setSizeHint(QSize(width, list->fontMetrics().height()));
}

void show_slot_record_text(LibraryDialogWidgets& w, MzSpectrum& spectrum, int slot_number,
                           PlotView& view, const std::string& record_text) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (w.record_text == nullptr || slot == nullptr) return;
  std::string out;
  // Joins the spectrum, the slot's fields, its path and the record's text into one string, which
  // replaces the whole content of the text view.
  show_record_text(out, spectrum, spectrum.mz_offset, slot->fields, slot->path, record_text);
  w.record_text->setPlainText(latin1(out));
}

void show_library_path(LibraryDialogWidgets& w, int slot_number, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (slot == nullptr || w.dialog == nullptr) return;
  if (QLineEdit* path = w.paths[slot_number]) {
    path->setText(latin1(slot->path));
    // Moves the cursor to the end without selecting, so a path longer than the edit shows its file
    // name rather than its first folders.
    path->end(false);
  } else {
    set_fitted_window_title(w.dialog, "", slot->path);
  }
  // Replaces a title set just above. Both captions are built again whichever slot changed, as the
  // title names the source and then the target; a slot that is not open adds nothing.
  if (w.captions[slot_number] != nullptr)
    w.dialog->setWindowTitle(
        latin1(library_caption(w, kSourceSlot, view) + library_caption(w, kTargetSlot, view)));
}

std::string library_caption(LibraryDialogWidgets& w, int slot_number, PlotView& view) {
  LibrarySlot* slot = view.library_slots[slot_number];
  if (w.captions[slot_number] == nullptr || slot == nullptr) return {};
  char name[260] = {};
  BuildFileName(slot->path.c_str(), name);
  std::string caption = slot_number == kSourceSlot ? "Transfer from " : " to ";
  caption += library_kind_title(library_type_from_extension(slot->path.c_str()));
  caption += name;
  // The fitting works on a copy, so the caller gets the full caption for the title even if the
  // label shows less of it.
  std::string shown = caption;
  FitPathToCtrl(w.dialog, kSlotControlIds[slot_number].caption, shown);
  return caption;
}

// The text view and the pair of information list and spectrum area are always switched opposite to
// each other. An unknown mode changes nothing.
void set_view_mode(LibraryDialogWidgets& w, int view_mode, int popup_variant, PlotView& view) {
  QWidget* areas[] = {w.info_list, w.spectrum_area};
  auto show_areas = [&](bool shown) {
    for (QWidget* area : areas) {
      if (area == nullptr) continue;
      area->setEnabled(shown);
      area->setVisible(shown);
    }
  };
  auto show_text = [&](bool shown) {
    if (w.record_text == nullptr) return;
    w.record_text->setEnabled(shown);
    w.record_text->setVisible(shown);
  };
  switch (view_mode) {
    case kViewSpectrum:
      // A popup is created only if none stands yet, and the state becomes 1 only if that
      // succeeded. Opening passes the variant plus 2, so 0 becomes 2 and 1 becomes 3; the other
      // two modes pass the plain variant, and only while a popup exists.
      if (view.library_popup == nullptr &&
          create_spectrum_popup(w.dialog, popup_variant + 2, view) != nullptr)
        library_popup_state() = 1;
      show_text(false);
      show_areas(true);
      break;
    case kViewText:
      if (view.library_popup != nullptr) {
        create_spectrum_popup(w.dialog, popup_variant, view);
        library_popup_state() = 2;
      }
      show_text(true);
      show_areas(false);
      fit_dialog_to_list(w.dialog, 1);
      break;
    case kViewHide:
      if (view.library_popup != nullptr) {
        create_spectrum_popup(w.dialog, popup_variant, view);
        library_popup_state() = 0;
      }
      show_text(false);
      show_areas(true);
      fit_dialog_to_list(w.dialog, 0);
      break;
    default:
      break;
  }
}

// For dialogs where the component of the view is what gets added, so its peaks take the place of a
// source selection.
int enable_library_buttons(LibraryDialogWidgets& w, PlotView& view) {
  const int target = list_has_selection(w, kSlotControlIds[kTargetSlot].list);
  const MzSpectrum* component = view.working_spectra[kComponentWorkingSlot];
  // A missing component and one whose peaks are all zero count alike as nothing to add.
  const bool peaks = component != nullptr && count_nonzero_peaks(*component) > 0;
  if (view.library_slots[0] != nullptr) view.library_slots[0]->has_selection = target;
  // Slot 1 is marked as selected when the component has peaks, so that code reading has_selection
  // need not know which kind of source it is.
  if (view.library_slots[1] != nullptr) view.library_slots[1]->has_selection = peaks ? 1 : 0;
  // The target's extension is compared without regard to case. Add All needs both such a target
  // and peaks.
  const bool msl =
      view.library_slots[0] != nullptr && platform::iends_with(view.library_slots[0]->path, ".MSL");
  set_button_enabled(w.dialog, kTransferButton, peaks);
  set_button_enabled(w.dialog, kAddButton, peaks);
  set_button_enabled(w.dialog, kAddAllButton, peaks && msl);
  set_button_enabled(w.dialog, kDeleteButton, target != 0);
  set_button_enabled(w.dialog, kEditButton, target != 0);
  return 0;
}

// Here both sides are lists, so both marks come from list selections. Transfer depends on the
// source, Delete and Edit on the target.
int update_transfer_buttons(LibraryDialogWidgets& w, PlotView& view) {
  const int target = list_has_selection(w, kSlotControlIds[kTargetSlot].list);
  const int source = list_has_selection(w, kSlotControlIds[kSourceSlot].list);
  if (view.library_slots[0] != nullptr) view.library_slots[0]->has_selection = target;
  if (view.library_slots[1] != nullptr) view.library_slots[1]->has_selection = source;
  set_button_enabled(w.dialog, kTransferButton, source != 0);
  set_button_enabled(w.dialog, kDeleteButton, target != 0);
  set_button_enabled(w.dialog, kEditButton, target != 0);
  return 0;
}

// Switches these buttons together without looking at selections. After enabling,
// enable_library_buttons or update_transfer_buttons has to run for Transfer, Delete and Edit to
// follow the selection again.
int enable_library_commands(QWidget* dialog, bool enable) {
  for (int id :
       {kFilesButton, kExitButton, kTransferButton, kAddButton, kDeleteButton, kEditButton})
    set_button_enabled(dialog, id, enable);
  return 0;
}

// The id is resolved in the dialog and compared with the lists in w, so an id that belongs to no
// list of this dialog gives 0, just like a list with nothing selected.
int list_has_selection(LibraryDialogWidgets& w, int list_id) {
  for (QListView* list : w.lists)
    if (list != nullptr && find_control(w.dialog, list_id) == list)
      return list->selectionModel()->hasSelection() ? 1 : 0;
  return 0;
}
