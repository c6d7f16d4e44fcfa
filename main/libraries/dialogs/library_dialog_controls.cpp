// Control set-up the library dialogs share.
#include "main/libraries/dialogs/library_dialog_controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/float_menu.h"
#include "main/libraries/dialogs/library_dialog.h"
#include "main/shell/frame/command_event.h"

namespace {

constexpr const char* kViewModes[] = {"Spectrum", "Text", "Hide"};
constexpr const char* kSortOrders[] = {"Sort by Name", "Sort by ID", "Sort by RI"};
constexpr QPoint kOffScreen{1500, 1500};

void fill_combo(QComboBox* combo, const char* const (&texts)[3]) {
  if (combo == nullptr) return;
  combo->clear();
  for (const char* text : texts) combo->addItem(QString::fromLatin1(text));
}

void check_one(FloatMenu& menu, std::initializer_list<int> ids, int checked) {
  for (int id : ids) menu.set_checked(id, id == checked);
}

void grey(FloatMenu& menu, int id, bool greyed) {
  for (QAction* action : menu.actions(id)) action->setEnabled(!greyed);
}

}  // namespace

ListClick& last_list_click() {
  static ListClick click;
  return click;
}

LibraryListFilter& library_list_filter() {
  static LibraryListFilter filter;
  return filter;
}

bool LibraryListFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  QWidget* control = widget;
  // A click on a list's viewport belongs to the list.
  if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
      view != nullptr && view->viewport() == widget)
    control = view;
  if (control == nullptr || control->parentWidget() == nullptr) return false;
  last_list_click() = {control, mouse->globalPosition().toPoint()};
  CommandEvent command(kListRightClick, reinterpret_cast<std::intptr_t>(&last_list_click()));
  QCoreApplication::sendEvent(control->parentWidget(), &command);
  return false;
}

QWidget* subclass_dialog_control(QWidget* dialog, int id, QObject* filter) {
  QWidget* control = find_control(dialog, id);
  if (control == nullptr || filter == nullptr) return nullptr;
  control->installEventFilter(filter);
  if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
    view->viewport()->installEventFilter(filter);
    if (id == kScrollSelectedList) {
      // Scrolling selects the top item, which reports the change as a choice would.
      QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [view] {
        const QModelIndex top = view->indexAt(QPoint(1, 1));
        if (top.isValid() && top != view->currentIndex())
          view->selectionModel()->setCurrentIndex(top, QItemSelectionModel::ClearAndSelect);
      });
    }
  }
  return control;
}

void set_compounds_caption(QWidget* dialog, bool with_ids) {
  if (auto* caption = find_control_as<QLabel>(dialog, kCompoundsCaption))
    caption->setText(with_ids ? QStringLiteral("Chemical ID:           Names:")
                              : QStringLiteral("Compounds"));
}

QFont set_text_view_font(QWidget* dialog) {
  QFont font = dialog != nullptr ? dialog->font() : QFont();
  font.setFamily(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  if (QWidget* text = find_control(dialog, kRecordTextEdit)) text->setFont(font);
  return font;
}

void init_library_list_controls(LibraryDialogWidgets& w) {
  for (const SlotControlIds& ids : kSlotControlIds)
    subclass_dialog_control(w.dialog, ids.list, &library_list_filter());
  w.dialog->move(kOffScreen);
  fill_combo(w.view_combo, kViewModes);
  for (QComboBox* sort : w.sorts) fill_combo(sort, kSortOrders);
  center_dialog(w.dialog);
  fit_dialog_to_list(w.dialog, 0);
}

int float_menu_sort_order(int id) {
  switch (id) {
    case kFloatSortTargetByName:
      return kSortByName;
    case kFloatSortTargetById:
      return kSortByChemicalId;
    case kFloatSortTargetByRi:
      return kSortByRi;
    default:
      return -1;
  }
}

int float_menu_source_sort_order(int id) {
  switch (id) {
    case kFloatSortSourceByName:
      return kSortByName;
    case kFloatSortSourceById:
      return kSortByChemicalId;
    case kFloatSortSourceByRi:
      return kSortByRi;
    default:
      return -1;
  }
}

int float_menu_view_mode(int id) {
  switch (id) {
    case kFloatShowSpectrum:
      return kViewSpectrum;
    case kFloatShowText:
      return kViewText;
    case kFloatHideAll:
      return kViewHide;
    default:
      return -1;
  }
}

void prepare_library_float_menu(FloatMenu& menu, int n, PlotView& view, LibraryDialogWidgets* w) {
  const LibrarySlot* target = view.library_slots[kTargetSlot];
  const LibrarySlot* source = view.library_slots[kSourceSlot];
  if (n == kFloatMenuTargetList || n == kFloatMenuLibraryView) {
    const int order = target != nullptr ? target->sort_order : kSortByName;
    check_one(menu, {kFloatSortTargetByName, kFloatSortTargetById, kFloatSortTargetByRi},
              order == kSortByChemicalId ? kFloatSortTargetById
              : order == kSortByRi       ? kFloatSortTargetByRi
                                         : kFloatSortTargetByName);
  }
  if (n == kFloatMenuTargetList) {
    const bool none =
        w == nullptr || list_has_selection(*w, kSlotControlIds[kTargetSlot].list) == 0;
    grey(menu, kFloatEditSpectrum, none);
    grey(menu, kFloatDeleteSpectra, none);
  }
  if (n == kFloatMenuSourceList) {
    const int order = source != nullptr ? source->sort_order : kSortByName;
    check_one(menu, {kFloatSortSourceByName, kFloatSortSourceById, kFloatSortSourceByRi},
              order == kSortByChemicalId ? kFloatSortSourceById
              : order == kSortByRi       ? kFloatSortSourceByRi
                                         : kFloatSortSourceByName);
    grey(menu, kFloatTransferSpectra,
         w == nullptr || list_has_selection(*w, kSlotControlIds[kSourceSlot].list) == 0);
  }
  if (n >= kFloatMenuTargetList && n <= kFloatMenuLibraryView) {
    const int mode = target != nullptr ? target->view_mode : kViewHide;
    check_one(menu, {kFloatShowSpectrum, kFloatShowText, kFloatHideAll},
              mode == kViewSpectrum ? kFloatShowSpectrum
              : mode == kViewText   ? kFloatShowText
                                    : kFloatHideAll);
  }
  if (n == kFloatMenuSearchProgram) {
    if (view.context != nullptr) {
      const QString text = QString::fromLatin1(
          search_list_item_text(search_list_count_or_clear(1, view.context)).c_str());
      for (QAction* action : menu.actions(kFloatAddToSearchList)) action->setText(text);
    }
    menu.set_checked(kFloatUndock, view.panel_undocked != 0);
  }
}
