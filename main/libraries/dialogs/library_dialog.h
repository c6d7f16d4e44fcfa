// What the library dialogs share: the controls each dialog may have, found by their ids, and the
// operations on the two library slots of a view that fill, show and switch them.
#pragma once

#include <string>

#include "main/libraries/files/library_list.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QWidget;
class RecordListDelegate;
class RecordListItems;
struct PlotView;

// Controls of the record area and the command buttons.
enum LibraryDialogControl : int {
  kInfoList = 1294,      // the current record's fields as labelled lines
  kSpectrumArea = 1489,  // where the record area ends; the popup may stand over it
  kRecordTextEdit = 1297,
  kViewCombo = 1343,
  kTransferButton = 1275,
  kAddButton = 1466,
  kAddAllButton = 1281,
  kDeleteButton = 1285,
  kEditButton = 1280,
  kFilesButton = 1289,
  kExitButton = 1308,
};

// The view modes of the record area and what a list notification reports.
enum LibraryViewMode : int { kViewSpectrum = 0, kViewText = 1, kViewHide = 2 };
enum ListNotification : int { kSelectionChanged = 1, kDoubleClicked = 2 };
constexpr int kPopupVariantTransfer = 0;  // the Library Transfer dialog and the Library window
constexpr int kPopupVariantView = 1;      // the Library View

// The popup state last chosen in any library dialog: 0 hidden, 1 spectrum, 2 text.
int& library_popup_state();

// The controls of one library dialog, each null when the dialog lacks it, and the record lists
// behind its list views.
struct LibraryDialogWidgets {
  QWidget* dialog = nullptr;
  QListView* lists[2] = {};
  RecordListItems* items[2] = {};
  RecordListDelegate* delegates[2] = {};
  LibraryList records[2];
  QLineEdit* paths[2] = {};
  QLabel* captions[2] = {};
  QComboBox* sorts[2] = {};
  QLabel* counters[2] = {};
  QListWidget* info_list = nullptr;
  QWidget* spectrum_area = nullptr;
  QPlainTextEdit* record_text = nullptr;
  QComboBox* view_combo = nullptr;
};

// Finds the controls of `dialog` by their ids; a list view found gets the record items and the
// painter that reads its slot's records through the slot's open file.
void take_library_dialog_widgets(QWidget* dialog, PlotView& view, LibraryDialogWidgets& widgets);
// The widgets found for the view's library dialog; null without one.
LibraryDialogWidgets* library_dialog_widgets(const PlotView& view);

// The view's library spectrum: what a selected record shows (fixed slot 2).
MzSpectrum* library_spectrum(PlotView& view);

// Fills the slot's list (load_library_list of the slot's record list) between two repaints of
// the library windows, under the wait cursor, after showing the slot's path; the painting follows
// the sort order. The number of items, or -1.
int load_library_list(LibraryDialogWidgets& widgets, int max_count, int slot_number, int sort_order,
                      PlotView& view);
// The list view of the slot shows the records of its record list, painted by the sort order.
void show_list_records(LibraryDialogWidgets& widgets, int slot_number, int sort_order);
// Fills the list in the slot's own sort order, clears its fields and shows the counter for no
// position. 0.
int reset_library_lists(LibraryDialogWidgets& widgets, int slot_number, PlotView& view);
// The selection handler of the record lists: a selection change shows the record under the caret
// (unless the handler runs already); a double click on the target list sends the dialog "&Edit..."
// unless `no_edit`.
void show_selected_record(LibraryDialogWidgets& widgets, int notification, int slot_number,
                          int no_edit, PlotView& view);
// Takes the list view's selection and caret into the slot's record list.
void take_list_selection(LibraryDialogWidgets& widgets, int slot_number);
// Selects the record in the list view, scrolls to it and shows it; nothing for -1.
void select_record(LibraryDialogWidgets& widgets, int slot_number, int record, PlotView& view);
// Deselects every item of the slot's list; the current record becomes -1.
void deselect_all_records(LibraryDialogWidgets& widgets, int slot_number, PlotView& view);
// The information list, then the slot's counter for the list position.
void show_record_counter(LibraryDialogWidgets& widgets, int slot_number, int position,
                         PlotView& view);
// The slot's current record as labelled lines in list 1294 (without the name line while the view
// has a library dialog open). 0.
int fill_record_info_list(LibraryDialogWidgets& widgets, int slot_number, PlotView& view);
// Widens the list's horizontal extent to the text's width and three borders when it is wider
// than the list.
void widen_list_extent(QListWidget* list, const std::string& text);
// The record text of the slot's current record (or of its fields) in the text view 1297.
void show_slot_record_text(LibraryDialogWidgets& widgets, MzSpectrum& spectrum, int slot_number,
                           PlotView& view, const std::string& record_text);
// The slot's path in its path edit, or as the dialog's title; with the slot's caption static the
// title becomes the captions of slot 1 and slot 0.
void show_library_path(LibraryDialogWidgets& widgets, int slot_number, PlotView& view);
// "Transfer from " (slot 1) or " to " (slot 0), the kind title and the file's name in upper case;
// empty without the slot's caption static.
std::string library_caption(LibraryDialogWidgets& widgets, int slot_number, PlotView& view);
// The view switch of the record area: spectrum popup, text view or nothing.
void set_view_mode(LibraryDialogWidgets& widgets, int view_mode, int popup_variant, PlotView& view);
// Buttons by the target selection and the component's peaks; "&Add All..." only for an .MSL
// target.
int enable_library_buttons(LibraryDialogWidgets& widgets, PlotView& view);
// The Library Transfer variant: by the target and the source selection.
int update_transfer_buttons(LibraryDialogWidgets& widgets, PlotView& view);
// Enables or disables the command buttons the dialog has.
int enable_library_commands(QWidget* dialog, bool enable);
// 1 when the dialog has the list and an item of it is selected.
int list_has_selection(LibraryDialogWidgets& widgets, int list_id);
