// The window side of the modeless library dialogs.
#include "main/libraries/dialogs/library_dialog_window.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/elu_file.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/library_editing.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/results/pages/record_list_painter.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/settings/settings_page.h"
#include "platform/ascii_text.h"

namespace {

LibraryDialogWindow*& open_dialog() {
  static LibraryDialogWindow* dialog = nullptr;
  return dialog;
}

}  // namespace

LibraryDialogWindow* shown_library_dialog() {
  return open_dialog();
}

bool is_exit_command(int id) {
  return id == 2 || id == kFloatExit || id == kExitButton;
}

void send_list_painting(QWidget* dialog, int suppress) {
  if (dialog == nullptr) return;
  ListPaintingEvent event(suppress);
  QCoreApplication::sendEvent(dialog, &event);
}

void close_library_dialog(PlotView& view) {
  if (view.library_window == nullptr) return;
  auto* dialog = static_cast<QWidget*>(*view.library_window);
  // The dialog is deleted later; from now on it is no longer the open one.
  if (open_dialog() == dialog) open_dialog() = nullptr;
  create_spectrum_popup(dialog, 0, view);
  view.library_window = nullptr;
  view.library_transfer = nullptr;
  dialog->close();
  share_library_windows(0, &view);
  library_window_buffers(0, view);
}

LibraryDialogWindow::LibraryDialogWindow(QWidget* owner, PlotView& view, int kind)
    : QDialog(owner), view_(&view) {
  setModal(false);
  handle_ = this;
  view.library_window = &handle_;
  view.library_dialog_kind = kind;
  open_dialog() = this;
}

// The view may be gone when the dialog is deleted; closing the dialog cleared its handles.
LibraryDialogWindow::~LibraryDialogWindow() {
  if (open_dialog() == this) open_dialog() = nullptr;
}

void LibraryDialogWindow::open_for(PlotView& view) {
  setAttribute(Qt::WA_DeleteOnClose);
  show();
  show_library_spectrum(&widgets_, view);
  share_library_windows(0, &view);
}

void LibraryDialogWindow::reload_file(const std::string& path) {
  for (int slot_number = 0; slot_number < 2; ++slot_number) {
    LibrarySlot* slot = view_->library_slots[slot_number];
    if (widgets_.lists[slot_number] == nullptr || slot == nullptr ||
        !platform::iequals(slot->path, path))
      continue;
    // The file may have grown within the second the slot last indexed it.
    forget_library_state(*slot);
    reset_library_lists(widgets_, slot_number, *view_);
  }
}

bool LibraryDialogWindow::event(QEvent* event) {
  if (event->type() == CommandEvent::type()) {
    command(static_cast<CommandEvent*>(event)->id());
    return true;
  }
  if (event->type() == kEventListPainting) {
    const bool suppress = static_cast<ListPaintingEvent*>(event)->suppress() != 0;
    for (QListView* list : widgets_.lists) {
      if (list == nullptr) continue;
      list->setUpdatesEnabled(!suppress);
      if (!suppress) list->viewport()->update();
    }
    return true;
  }
  return QDialog::event(event);
}

void LibraryDialogWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (auto* popup = static_cast<QWidget*>(view_->library_popup))
    place_window_beside(popup, this, view_->display->library_view_kind);
}

void LibraryDialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (auto* popup = static_cast<QWidget*>(view_->library_popup)) popup->show();
}

void LibraryDialogWindow::hideEvent(QHideEvent* event) {
  if (auto* popup = static_cast<QWidget*>(view_->library_popup)) popup->hide();
  QDialog::hideEvent(event);
}

void LibraryDialogWindow::reject() {
  command(kExitButton);
}

void LibraryDialogWindow::close_and_refresh() {
  PlotView& view = *view_;
  const AnalysisContext& context = this->context();
  library_path_setting(2, kTargetSlot, *view.library_slots[kTargetSlot], context.ini_file);
  library_path_setting(2, kSourceSlot, *view.library_slots[kSourceSlot], context.ini_file);
  QWidget* main = main_window_of(view);
  if (main != nullptr) main->setFocus();
  close_library_dialog(view);
  if (data_set_menu_refresh()) data_set_menu_refresh()(view);
  if (main != nullptr) main->setFocus();
  if (auto* window = static_cast<QWidget*>(view.data_window)) window->update();
}

AnalysisContext& LibraryDialogWindow::context() {
  return view_->context != nullptr ? *view_->context : engine_context();
}

void LibraryDialogWindow::run_window_command(int id) {
  if (result_display_hooks().window_command != nullptr && view_->data_window != nullptr)
    result_display_hooks().window_command(view_->data_window, id);
}

void LibraryDialogWindow::sort_list(int slot_number, int order) {
  if (order < kSortByName || order > kSortByRi) return;
  LibrarySlot& slot = *view_->library_slots[slot_number];
  slot.sort_order = order;
  widgets_.sorts[slot_number]->setCurrentIndex(order);
  const int record = slot.current_record;
  load_library_list(widgets_, slot.capacity, slot_number, order, *view_);
  select_record(widgets_, slot_number, record, *view_);
}

void LibraryDialogWindow::view_as(int mode) {
  if (mode < kViewSpectrum || mode > kViewHide) return;
  view_->library_slots[kTargetSlot]->view_mode = mode;
  set_view_mode(widgets_, mode, kPopupVariantTransfer, *view_);
  widgets_.view_combo->setCurrentIndex(mode);
}

void LibraryDialogWindow::edit_target() {
  send_list_painting(this, 1);
  view_->library_slots[kTargetSlot]->open_file.reset();
  const int result = edit_running() ? 0 : edit_selected_record(widgets_, *view_);
  send_list_painting(this, 0);
  if (result != -1) update_library_buttons(widgets_, *view_);
}

void LibraryDialogWindow::delete_from_target() {
  if (check_library_writable(this, view_->library_slots[kTargetSlot]->path) != 0) return;
  int result = 0;
  {
    MainWindowDisabled disabled(*view_);
    enable_library_commands(this, false);
    WaitCursor wait;
    result = delete_library_records(widgets_, *view_);
  }
  if (result == 0) select_list_position(widgets_, kTargetSlot, 0, *view_);
  enable_library_commands(this, true);
  update_library_buttons(widgets_, *view_);
}

int LibraryDialogWindow::add_to_target() {
  if (check_library_writable(this, view_->library_slots[kTargetSlot]->path) != 0) return -1;
  MainWindowDisabled disabled(*view_);
  enable_library_commands(this, false);
  const int result = add_component_to_library(widgets_, *view_);
  enable_library_commands(this, true);
  enable_library_buttons(widgets_, *view_);
  return result;
}

void LibraryDialogWindow::load_into(int slot_number) {
  MainWindowDisabled disabled(*view_);
  const char* title =
      slot_number == kTargetSlot ? "Select Target Library" : "Select Source Library";
  if (choose_library_file(this, title, kOpenLibrary, slot_number, *view_) <= 0) return;
  enable_library_commands(this, false);
  reset_library_lists(widgets_, slot_number, *view_);
  enable_library_commands(this, true);
  if (slot_number == kTargetSlot) select_list_position(widgets_, kTargetSlot, 0, *view_);
  update_library_buttons(widgets_, *view_);
}

void LibraryDialogWindow::save_target_as(bool select_when_cancelled) {
  MainWindowDisabled disabled(*view_);
  enable_library_commands(this, false);
  const bool saved =
      choose_library_file(this, "Save Library As", kSaveLibraryAs, kTargetSlot, *view_) == 1;
  if (saved) reset_library_lists(widgets_, kTargetSlot, *view_);
  enable_library_commands(this, true);
  if (saved || select_when_cancelled) select_list_position(widgets_, kTargetSlot, 0, *view_);
  update_library_buttons(widgets_, *view_);
}

void LibraryDialogWindow::add_command_buttons(std::initializer_list<CommandButton> buttons) {
  for (const CommandButton& b : buttons) {
    QPushButton* button = add_button(this, b.id, b.text, b.where);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { command(id); });
  }
}

void LibraryDialogWindow::add_record_list(int slot_number, QRect where) {
  auto* list = new QListView(this);
  set_control_id(list, kSlotControlIds[slot_number].list);
  list->setGeometry(where);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void LibraryDialogWindow::load_record_list(int slot_number, std::function<void()> current_changed,
                                           std::function<void()> selection_changed) {
  QListView* list = widgets_.lists[slot_number];
  measure_result_list_item(this, list);
  load_library_list(widgets_, view_->library_slots[slot_number]->capacity, slot_number, kSortByName,
                    *view_);
  connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [current_changed] { current_changed(); });
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [selection_changed] { selection_changed(); });
}

void LibraryDialogWindow::add_record_area(QRect info, QRect spectrum) {
  add_list(this, kInfoList, info);
  add_list(this, kSpectrumArea, spectrum);
  auto* text = new QPlainTextEdit(this);
  set_control_id(text, kRecordTextEdit);
  text->setReadOnly(true);
  text->setGeometry(info.united(spectrum));
  text->hide();
}

void LibraryDialogWindow::start_view_mode() {
  view_->library_slots[kTargetSlot]->view_mode = kViewHide;
  widgets_.view_combo->setCurrentIndex(kViewHide);
  if (library_popup_state() == 1) view_as(kViewSpectrum);
}
