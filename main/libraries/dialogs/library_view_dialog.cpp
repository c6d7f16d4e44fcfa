// The Library View ("EDTWOLIB2").
#include "main/libraries/dialogs/library_view_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_alloc.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/dialogs/library_dialog_controls.h"
#include "main/libraries/files/library_operation.h"
#include "main/results/pages/record_list_painter.h"
#include "main/results/pages/result_page.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_page.h"

namespace {

// Runs a modal browser over one library with a view of its own, separate from the caller's.
// run_library_view allocates the view, its spectrum pool and the slots, settles the library path,
// runs the dialog and releases everything in reverse. Within the dialog, a new current record goes
// through list_changed, which shows it, updates the spectrum popup and tells the owner window its
// CAS number. The display state and the sort order are static: the first is reset at each run, the
// second lasts from one opening to the next.
constexpr int kExitCommands[] = {2, kFloatExit, kExitButton};
constexpr int kHelpButton = 1131;
constexpr const char* kUncertainSection = "DA-ZIDO PARMS";
constexpr const char* kUncertainKey = "USEUNCERTAINPEACK";

// The display state of the Library View: cleared at each opening.
DisplayState& library_view_display() {
  static DisplayState display;
  return display;
}

}  // namespace

// Returned by reference so that sort_by can store the user's choice, which the next dialog's
// constructor reads. The first opening sorts by chemical ID.
int& library_view_sort_order() {
  static int order = kSortByChemicalId;
  return order;
}

LibraryViewDialog::LibraryViewDialog(QWidget* owner, PlotView& view, int record)
    : QDialog(owner), owner_(owner), view_(view) {
  setObjectName(QStringLiteral("EDTWOLIB2"));
  setWindowTitle(QStringLiteral("Library View"));
  build();
  for (LibrarySlot* slot : view_.library_slots)
    if (slot != nullptr) slot->enabled = 0;
  active_list_ = 0;
  handle_ = this;
  // The view points at a member of this dialog, so the pointer must not outlive it; both the exit
  // command and the destructor clear it.
  view_.library_window = &handle_;
  LibrarySlot& slot = *view_.library_slots[kTargetSlot];
  slot.sort_order = library_view_sort_order();
  set_compounds_caption(this, slot.sort_order == kSortByChemicalId);

  assign_slot_controls(view_);
  take_library_dialog_widgets(this, view_, widgets_);
  measure_result_list_item(this, widgets_.lists[kTargetSlot]);
  // Loaded before the handlers are connected, so that filling the list does not count as a choice
  // by the user.
  load_library_list(widgets_, slot.capacity, kTargetSlot, slot.sort_order, view_);
  // The signal belongs to the list's selection model, which Qt replaces when a view gets another
  // model; a reload has to keep the model or connect this again.
  connect(widgets_.lists[kTargetSlot]->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { list_changed(kSelectionChanged); });
  connect(widgets_.lists[kTargetSlot], &QListView::doubleClicked, this,
          [this] { list_changed(kDoubleClicked); });
  library_operation_flag() = 0;
  init_library_list_controls(widgets_);
  for (LibrarySlot* each : view_.library_slots)
    if (each != nullptr) clear_record_fields(each->fields);

  slot.view_mode = kViewHide;
  widgets_.view_combo->setCurrentIndex(kViewHide);
  // The view starts hidden unless the popup state is 1. Slot, widgets and combo are set together
  // in either case, so that the three agree.
  if (library_popup_state() == 1) {
    slot.view_mode = kViewSpectrum;
    set_view_mode(widgets_, kViewSpectrum, kPopupVariantView, view_);
    widgets_.view_combo->setCurrentIndex(kViewSpectrum);
  } else {
    set_view_mode(widgets_, kViewHide, kPopupVariantView, view_);
  }
  widgets_.sorts[kTargetSlot]->setCurrentIndex(slot.sort_order);
  // Comes after the view mode is set and the handler connected, so that the first record is shown
  // like one the user picks.
  select_record(widgets_, kTargetSlot, record, view_);
  set_text_view_font(this);
  connect(widgets_.view_combo, &QComboBox::activated, this, [this](int index) { view_as(index); });
  connect(widgets_.sorts[kTargetSlot], &QComboBox::activated, this,
          [this](int index) { sort_by(index); });
}

LibraryViewDialog::~LibraryViewDialog() {
  // Cleared only when it still points here, so that another window registered in the meantime
  // keeps its place.
  if (view_.library_window == &handle_) view_.library_window = nullptr;
}

void LibraryViewDialog::build() {
  resize(520, 420);
  auto* caption = add_label(this, "Compounds", {10, 8, 300, 16}, kCompoundsCaption);
  caption->setObjectName(QStringLiteral("caption"));
  auto* list = new QListView(this);
  set_control_id(list, kLibraryViewList);
  list->setGeometry(10, 26, 330, 150);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  add_combo(this, kViewCombo, {350, 26, 160, 22});
  add_combo(this, kSlotControlIds[kTargetSlot].sort, {350, 54, 160, 22});
  QPushButton* exit = add_button(this, kExitButton, "E&xit", {350, 124, 75, 24});
  QPushButton* help = add_button(this, kHelpButton, "Help", {435, 124, 75, 24});
  add_label(this, "", {350, 156, 160, 18}, kSlotControlIds[kTargetSlot].counter);
  add_list(this, kInfoList, {10, 182, 500, 80});
  add_list(this, kSpectrumArea, {10, 268, 500, 140});
  auto* text = new QPlainTextEdit(this);
  set_control_id(text, kRecordTextEdit);
  text->setReadOnly(true);
  // Covers the same area as the two lists it alternates with: 182 to 408, where the info list
  // takes 182 to 262 and the spectrum area 268 to 408.
  text->setGeometry(10, 182, 500, 226);
  text->hide();
  connect(exit, &QPushButton::clicked, this, [this] { command(kExitButton); });
  connect(help, &QPushButton::clicked, this, [this] { command(kHelpButton); });
}

bool LibraryViewDialog::event(QEvent* event) {
  if (event->type() == CommandEvent::type()) {
    // The cast relies on the type test above. Returning true marks the command as handled, even
    // when command() knows no such id.
    command(static_cast<CommandEvent*>(event)->id());
    return true;
  }
  return QDialog::event(event);
}

void LibraryViewDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // The popup is a window of its own and does not move with the dialog, so it is placed again at
  // every move.
  if (auto* popup = static_cast<QWidget*>(view_.library_popup))
    place_window_beside(popup, this, library_view_display().library_view_kind);
}

void LibraryViewDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (auto* popup = static_cast<QWidget*>(view_.library_popup)) {
    // Placed before it is shown, so that it does not appear at its old position first.
    place_window_beside(popup, this, library_view_display().library_view_kind);
    popup->show();
  }
}

void LibraryViewDialog::hideEvent(QHideEvent* event) {
  if (auto* popup = static_cast<QWidget*>(view_.library_popup)) popup->hide();
  QDialog::hideEvent(event);
}

// Escape and the title bar's close box arrive here and take the same path as the Exit button, so
// that the view is detached and the data window repainted.
void LibraryViewDialog::reject() {
  command(kExitButton);
}

void LibraryViewDialog::command(int id) {
  if (std::find(std::begin(kExitCommands), std::end(kExitCommands), id) !=
      std::end(kExitCommands)) {
    // Detached before done(), so the view no longer names this window while it closes.
    view_.library_window = nullptr;
    create_spectrum_popup(this, 1, view_);
    done(0);
    if (auto* window = static_cast<QWidget*>(view_.data_window)) window->update();
    return;
  }
  if (const int order = float_menu_sort_order(id); order >= 0) return sort_by(order);
  if (const int mode = float_menu_view_mode(id); mode >= 0) return view_as(mode);
  switch (id) {
    case kHelpButton:
      show_help(this, nullptr, kHelpTopic, kLibraryViewHelp);
      return;
    case kListRightClick:
      show_float_menu(this, last_list_click().screen, kFloatMenuLibraryView,
                      [this](FloatMenu& menu) {
                        prepare_library_float_menu(menu, kFloatMenuLibraryView, view_, &widgets_);
                      });
      return;
    default:
      return;
  }
}

void LibraryViewDialog::sort_by(int order) {
  // The range also guards the combo's signal, whose index is used directly as the sort order.
  if (order < kSortByName || order > kSortByRi) return;
  LibrarySlot& slot = *view_.library_slots[kTargetSlot];
  library_view_sort_order() = order;
  slot.sort_order = order;
  widgets_.sorts[kTargetSlot]->setCurrentIndex(order);
  set_compounds_caption(this, order == kSortByChemicalId);
  const QModelIndex current = widgets_.lists[kTargetSlot]->currentIndex();
  // Read before the reload, which gives the rows new contents. The record number is what survives
  // a new order: record 12 may be row 0 by name and row 5 by chemical ID, and it is selected again
  // wherever it lands. Without a current row, -1 is passed on.
  const int record = current.isValid() ? widgets_.items[kTargetSlot]->record(current.row()) : -1;
  load_library_list(widgets_, slot.capacity, kTargetSlot, order, view_);
  select_record(widgets_, kTargetSlot, record, view_);
}

void LibraryViewDialog::view_as(int mode) {
  if (mode < kViewSpectrum || mode > kViewHide) return;
  view_.library_slots[kTargetSlot]->view_mode = mode;
  set_view_mode(widgets_, mode, kPopupVariantView, view_);
  widgets_.view_combo->setCurrentIndex(mode);
  // Changing the mode does not change the selection, so no signal would come; the record is shown
  // again explicitly for the spectrum view.
  if (mode == kViewSpectrum)
    show_selected_record(widgets_, kSelectionChanged, kTargetSlot, 1, view_);
}

void LibraryViewDialog::list_changed(int notification) {
  if (active_list_ == 1) deselect_all_records(widgets_, kSourceSlot, view_);
  active_list_ = 0;
  // Fills the slot's fields from the record, so it precedes the popup and the owner's event, which
  // read the name and the CAS number from them.
  show_selected_record(widgets_, notification, kTargetSlot, 1, view_);
  // A double click ends here; the selection change that came with a new row has already informed
  // the popup and the owner.
  if (notification != kSelectionChanged) return;
  if (auto* popup = static_cast<SpectrumPopup*>(view_.library_popup))
    if (MzSpectrum* spectrum = library_spectrum(view_))
      popup->show_spectrum(spectrum, view_.library_slots[kTargetSlot]->fields.name);
  if (owner_ == nullptr) return;
  RefreshPageEvent chosen(view_.library_slots[kTargetSlot]->fields.cas);
  QCoreApplication::sendEvent(owner_, &chosen);
}

int run_library_view(QWidget* owner, const char* template_name, const std::string& library_path,
                     int record, AnalysisContext* context) {
  // Reset before the view is given its address, so that nothing from the last opening remains.
  library_view_display() = DisplayState{};
  std::unique_ptr<PlotView> view;
  if (alloc_view(view, kAllocNew) == nullptr) return -1;
  AnalysisContext& used = context != nullptr ? *context : engine_context();
  int uncertain = 1;
  read_int_setting(used.ini_file, kUncertainSection, kUncertainKey, &uncertain, 1);
  // Written straight back after reading, so that the key stands in the INI file afterwards.
  write_int_setting(used.ini_file, kUncertainSection, kUncertainKey, uncertain);
  view->display = &library_view_display();
  view->context = &used;
  // Stays -1 when the pool or the slots cannot be had; a dialog that ran gives 0, the value its
  // exit command passes to done().
  int result = -1;
  if (alloc_spectrum_pool(kAllocNew, view.get(), 0) == 1) {
    library_view_display().library_view_kind = kPopupOverList;
    if (library_window_buffers(1, *view) == 0) {
      LibrarySlot& target = *view->library_slots[kTargetSlot];
      LibrarySlot& source = *view->library_slots[kSourceSlot];
      // Kept in a variable because target.path is filled next, and the answer is needed again
      // after the dialog.
      const bool from_ini = library_path.empty();
      if (from_ini) {
        library_path_for(target.path, kResultMslKind, target, used);
        library_path_setting(0, kTargetSlot, target, used.ini_file);
      } else {
        target.path = library_path;
      }
      library_path_setting(0, kSourceSlot, source, used.ini_file);
      {
        // The inner block destroys the dialog before the slots and the view are released, since
        // its destructor still uses the view.
        LibraryViewDialog dialog(owner, *view, record);
        if (template_name != nullptr) dialog.setObjectName(QString::fromLatin1(template_name));
        result = dialog.exec();
      }
      // A library passed in by the caller is left out here, so that looking at it does not change
      // the remembered target.
      if (from_ini) library_path_setting(2, kTargetSlot, target, used.ini_file);
      library_path_setting(2, kSourceSlot, source, used.ini_file);
      library_window_buffers(0, *view);
    }
  }
  // Runs also when the pool or the slots failed. The view goes last, because releasing the pool
  // still needs it.
  alloc_spectrum_pool(kAllocFree, view.get(), 0);
  alloc_view(view, kAllocFree);
  return result;
}
