// The structural classifiers dialog: its list, its sort orders and the saved class selection.
#include "main/display/panels/classifier_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "jobs/dialogs/control_ids.h"
#include "main/display/views/view_records.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/classification/classification.h"
#include "main/engine/classification/classifier_table.h"
#include "main/engine/input/view_data_header.h"
#include "main/shell/dialogs/classifier_settings.h"
#include "main/shell/services/help.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace {

// The combo index is stored unchanged as `classifier_sort`, so the order of these names must
// follow the values of the sort constants.
constexpr const char* kSortNames[] = {"No Sort", "Sort by Name", "Sort by Value",
                                      "Sort by Selection"};
// Each list item carries its class number under this role, because its row changes with the sort
// order.
constexpr int kClassRole = Qt::UserRole;

// A view without a master counts as its own master; null stays null.
PlotView* master_of(PlotView* view) {
  return view != nullptr && view->master != nullptr ? view->master : view;
}

ClassifierTable* table_of(const PlotView* view) {
  return view != nullptr && view->header != nullptr ? view->header->classifier_table : nullptr;
}

bool saved(const ClassifierTable& table, int class_number) {
  // A count outside the array's capacity is treated as no saved selection, which keeps the search
  // below inside the array.
  if (table.saved_count < 1 || table.saved_count > kSavedSelectionCapacity) return false;
  return std::find(table.saved_selection, table.saved_selection + table.saved_count,
                   class_number) != table.saved_selection + table.saved_count;
}

// The answer's letter in a sort key (yes first) and in a row.
const char* key_letter(int answer) {
  return answer == 1 ? "A" : answer == -1 ? "C" : "B";
}
const char* row_letter(int answer) {
  return answer == 1 ? "Y" : answer == -1 ? "N" : "?";
}

// Builds a text key, so that one text comparison serves all orders. The value enters as 100 minus
// itself to put high values first: 95.5 gives " 4.50" and 80 gives "20.00", and the padding blank
// sorts before the digit. The answer's letter stands before the value, so by value all yes rows
// precede the undecided ones, and these the no rows.
std::string sort_key(const ClassifierTable& table, int q, int order) {
  const char* name = table.names[q];
  const int answer = table.answers[q][1];
  const double rest = 100.0 - table.values[q][1];
  switch (order) {
    case kClassifierSortByName:
      return platform::format_c("%-13s    \t %s  \t  %5.2f", name, key_letter(answer), rest);
    case kClassifierSortByValue:
      return platform::format_c("%s  \t  %5.2f \t %-13s", key_letter(answer), rest, name);
    case kClassifierSortBySelection:
      return platform::format_c("%s %s  \t  %5.2f \t %-13s", saved(table, q) ? "A" : "B",
                                key_letter(answer), rest, name);
    default:
      // The padding makes text order agree with class number order: "   9" comes before "  10".
      return platform::format_c("%4d", q);
  }
}

// The view's shown component spectrum by m/z into the table's spectrum.
void take_shown_spectrum(PlotView& master, ClassifierTable& table) {
  if (table.spectrum == nullptr) return;
  // The whole array is cleared first, since the loop below writes only the m/z range that the
  // shown spectrum covers.
  std::fill(table.spectrum, table.spectrum + table.spectrum_length, 0.0f);
  const MzSpectrum* shown = master.source_spectra[0];
  if (shown == nullptr) return;
  const int offset = static_cast<int>(shown->mz_offset);
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    // A slot's m/z is its index plus the spectrum's offset: with offset 40, slot 33 is m/z 73.
    // Values that fall outside the table's spectrum are dropped.
    const int mz = slot + offset;
    if (mz >= 0 && mz < table.spectrum_length) table.spectrum[mz] = shown->abundance[slot];
  }
}

void classify_shown_spectrum(PlotView& master, ClassifierTable& table) {
  // Override cursors form a stack in Qt, so this call needs its matching restore on every way out
  // of the function.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Results of the previous spectrum are zeroed before the classifier runs. Class 0 is left alone;
  // the list starts at class 1 as well.
  for (int q = 1; q < table.class_capacity && q < kClassifierRows; ++q) {
    table.answers[q][1] = 0;
    table.values[q][1] = 0;
    table.second_values[q][1] = 0;
  }
  take_shown_spectrum(master, table);
  classify_spectrum_ms_class(master.header);
  QApplication::restoreOverrideCursor();
}

// Finds the list by its control id, so the free functions here work on a plain widget pointer and
// yield null for a dialog without such a list.
QListWidget* list_of(QWidget* dialog) {
  return dialog != nullptr ? find_control_as<QListWidget>(dialog, kClassifierList) : nullptr;
}

}  // namespace

// Computes each key once, sorts the keys together with their class numbers, and only then formats
// the visible rows. The row text shows the value itself, whereas the key holds 100 minus it.
std::vector<ClassifierRow> classifier_rows(const ClassifierTable& table, int sort_order) {
  struct Keyed {
    std::string key;
    int q;
  };
  std::vector<Keyed> keyed;
  // Class numbers run from 1 to one below the number in use, bounded by `kClassifierRows`: with 3
  // in use, classes 1 and 2 are listed.
  const int last = std::min(table.classes_in_use, kClassifierRows) - 1;
  for (int q = 1; q <= last; ++q) keyed.push_back({sort_key(table, q, sort_order), q});
  // Case is ignored for ASCII letters, and the stable sort leaves rows with equal keys in class
  // number order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return std::ranges::lexicographical_compare(a.key, b.key, {}, platform::to_lower_ascii,
                                                platform::to_lower_ascii);
  });
  std::vector<ClassifierRow> rows;
  rows.reserve(keyed.size());
  for (const Keyed& k : keyed)
    rows.push_back({k.q, platform::format_c("%-16s    \t %s  \t  %5.2f \t%s", table.names[k.q],
                                            row_letter(table.answers[k.q][1]), table.values[k.q][1],
                                            saved(table, k.q) ? "Selected" : "      ")});
  return rows;
}

// Answers from the table's saved selection, not from the rows highlighted in the dialog.
int is_class_selected(const PlotView* view, int class_number) {
  const ClassifierTable* table = table_of(view);
  return table != nullptr && saved(*table, class_number) ? 1 : 0;
}

// Rebuilds the list from the master's classifier table. Only a `reclassify` of exactly 1 runs the
// classifier on the shown spectrum first; otherwise the table's present results are used. The
// highlight is restored at the end from the display state.
void fill_classifier_list(QWidget* dialog, PlotView* view, int reclassify) {
  PlotView* master = master_of(view);
  ClassifierTable* table = table_of(master);
  QListWidget* list = list_of(dialog);
  if (table == nullptr || list == nullptr || master->display == nullptr) return;
  // The saved selection is read before the rows are built, because it decides both the "Selected"
  // column and the key of the sort by selection.
  classifier_settings(master->header, kReadSavedSelection, 0, nullptr);
  if (reclassify == 1) classify_shown_spectrum(*master, *table);
  // Clearing the list changes its selection. Without the blocker `store_highlighted_classes` would
  // run and overwrite the very selection that is to be restored below.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const ClassifierRow& row : classifier_rows(*table, master->display->classifier_sort)) {
    // Constructing the item with the list as parent appends it and gives the list its ownership.
    auto* item = new QListWidgetItem(QString::fromLatin1(row.text.c_str()), list);
    item->setData(kClassRole, row.class_number);
  }
  select_saved_classes(dialog, master);
}

// Highlights the classes kept in the display state's classifier selection, which is separate from
// the table's saved selection. Matching goes by class number, so the highlight follows a class to
// its new row after a sort.
void select_saved_classes(QWidget* dialog, PlotView* view) {
  PlotView* master = master_of(view);
  QListWidget* list = list_of(dialog);
  if (list == nullptr || master == nullptr || master->display == nullptr) return;
  const DisplayState& d = *master->display;
  const int count = std::clamp(d.classifier_selection_count, 0, kClassifierSelectionCapacity);
  // Each `setSelected` would otherwise store a half-restored selection over the array being
  // searched. When called from `fill_classifier_list` the signals are already blocked, and the
  // blocker puts back that earlier state.
  const QSignalBlocker quiet(list);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    const int q = item->data(kClassRole).toInt();
    item->setSelected(std::find(d.classifier_selected_classes,
                                d.classifier_selected_classes + count,
                                q) != d.classifier_selected_classes + count);
  }
}

// Uses the view's display without testing it, so the caller has to pass a view whose master has
// one, as `open_classifier_dialog` checks.
ClassifierDialog::ClassifierDialog(PlotView* view, QWidget* owner)
    : QDialog(owner), view_(master_of(view)) {
  setObjectName(QStringLiteral("CLASSVARM"));
  setWindowTitle(QStringLiteral("Structural Classifiers"));
  setModal(false);
  // Qt deletes the dialog itself once a close is accepted, so a dialog that will be closed must
  // live on the heap.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QGridLayout(this);
  sort_ = new QComboBox(this);
  set_control_id(sort_, kClassifierSortCombo);
  for (const char* name : kSortNames) sort_->addItem(QString::fromLatin1(name));
  layout->addWidget(new QLabel(QStringLiteral("Order:"), this), 0, 0);
  layout->addWidget(sort_, 0, 1, 1, 2);
  list_ = new QListWidget(this);
  // The id must be set before the first fill, which looks the list up by it.
  set_control_id(list_, kClassifierList);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The row texts are padded with blanks to form columns, which line up only in a fixed-width
  // font.
  list_->setFont(fixed);
  list_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QLatin1Char('x')) * 52,
                        QFontMetrics(fixed).height() * 18);
  layout->addWidget(list_, 1, 0, 1, 3);
  QPushButton* save = add_control_button(this, "&Save Selection", kCommandSaveSelection);
  QPushButton* help = add_control_button(this, "&Help", kClassifierHelpButton);
  QPushButton* close = add_control_button(this, "&Close", kClassifierCloseButton);
  layout->addWidget(save, 2, 0);
  layout->addWidget(help, 2, 1);
  layout->addWidget(close, 2, 2);

  // The first fill and the initial combo index come before the connections, so that setting up the
  // dialog neither refills the list a second time nor writes to the display state.
  fill_classifier_list(this, view_, 1);
  sort_->setCurrentIndex(std::clamp(view_->display->classifier_sort, 0, 3));
  connect(sort_, &QComboBox::currentIndexChanged, this, [this](int index) {
    view_->display->classifier_sort = index;
    // A new order needs no new classification, only the rows rebuilt from the table.
    fill_classifier_list(this, view_, 0);
  });
  // Each change of the highlight goes straight to the display state, which is where a refill and
  // the save command take it from.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { store_highlighted_classes(); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { toggle_saved_class(item->data(kClassRole).toInt()); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& where) { show_float_menu(where); });
  connect(save, &QPushButton::clicked, this, [this] { command(kCommandSaveSelection); });
  connect(help, &QPushButton::clicked, this, [this] { command(kClassifierHelpButton); });
  connect(close, &QPushButton::clicked, this, [this] { command(kClassifierCloseButton); });
}

// Shared by the buttons and the context menu, whose actions carry one of these ids as their data.
void ClassifierDialog::command(int id) {
  switch (id) {
    case kCommandSaveSelection:
      save_highlighted_classes();
      break;
    case kClassifierHelpButton:
      show_help(this, nullptr, kHelpTopic, kClassifierHelpContext);
      break;
    case kClassifierCloseButton:
      close_dialog();
      break;
    default:
      break;
  }
}

void ClassifierDialog::closeEvent(QCloseEvent* event) {
  // The master's pointer is cleared only while it still names this dialog, so another dialog
  // registered there stays registered.
  if (view_ != nullptr && view_->classifier_dialog == static_cast<QWidget*>(this))
    view_->classifier_dialog = nullptr;
  QDialog::closeEvent(event);
}

void ClassifierDialog::reject() {
  close_dialog();
}

void ClassifierDialog::close_dialog() {
  if (view_ != nullptr && view_->classifier_dialog == static_cast<QWidget*>(this))
    view_->classifier_dialog = nullptr;
  close();
}

// The highlighted rows, in list order, become the view's classifier selection; 20 at most.
void ClassifierDialog::store_highlighted_classes() {
  DisplayState& d = *view_->display;
  d.classifier_selection_count = 0;
  for (int row = 0; row < list_->count(); ++row) {
    if (!list_->item(row)->isSelected()) continue;
    // Once the selection is full, further rows stay highlighted in the list but are not stored.
    if (d.classifier_selection_count == kClassifierSelectionCapacity) break;
    // Row and class number go to the same index of two parallel arrays; the count grows only after
    // both are written.
    d.classifier_selected_rows[d.classifier_selection_count] = row;
    d.classifier_selected_classes[d.classifier_selection_count] =
        list_->item(row)->data(kClassRole).toInt();
    ++d.classifier_selection_count;
  }
}

// A saved class leaves the saved selection; another joins it at its end while it has room.
void ClassifierDialog::toggle_saved_class(int class_number) {
  ClassifierTable* table = table_of(view_);
  if (table == nullptr) return;
  // Works on a copy, which is then written back whole. With 3 and 7 saved, toggling 7 writes 3
  // alone, and toggling 9 writes 3, 7, 9.
  std::vector<int> classes(table->saved_selection, table->saved_selection + table->saved_count);
  if (saved(*table, class_number)) {
    std::erase(classes, class_number);
  } else {
    // The saved selection is read again before an addition, so the room check and the new copy
    // rest on the current settings.
    classifier_settings(view_->header, kReadSavedSelection, 0, nullptr);
    if (table->saved_count >= kSavedSelectionCapacity) return;
    classes.assign(table->saved_selection, table->saved_selection + table->saved_count);
    classes.push_back(class_number);
  }
  classifier_settings(view_->header, kWriteSavedSelection, static_cast<int>(classes.size()),
                      classes.data());
  // The refill destroys the item that was double-clicked; the class number was passed by value and
  // does not depend on it.
  fill_classifier_list(this, view_, 0);
}

// Replaces the whole saved selection with the highlighted classes, unlike `toggle_saved_class`,
// which changes one entry. With nothing highlighted, a count of 0 is written.
void ClassifierDialog::save_highlighted_classes() {
  const DisplayState& d = *view_->display;
  classifier_settings(view_->header, kWriteSavedSelection, d.classifier_selection_count,
                      d.classifier_selected_classes);
  fill_classifier_list(this, view_, 0);
}

void ClassifierDialog::show_float_menu(const QPoint& where) {
  // Sub-menu 6 of the floating menus; the chosen item is handled here, not posted.
  const FloatMenu menu([](int) {});
  // The position arrives in viewport coordinates, hence the mapping through the viewport. `exec`
  // waits for the choice and returns null when the menu is dismissed, in which case no command
  // runs.
  if (const QAction* chosen =
          menu.sub_menu(kFloatMenuClassifier)->exec(list_->viewport()->mapToGlobal(where)))
    command(chosen->data().toInt());
}

// Keeps one dialog per master: while one is registered it is returned as it stands, and `owner` is
// then ignored. Null comes back when there is no master or no display.
ClassifierDialog* open_classifier_dialog(QWidget* owner, PlotView* view) {
  PlotView* master = master_of(view);
  if (master == nullptr || master->display == nullptr) return nullptr;
  if (master->classifier_dialog != nullptr)
    return static_cast<ClassifierDialog*>(static_cast<QWidget*>(master->classifier_dialog));
  auto* dialog = new ClassifierDialog(master, owner);
  master->classifier_dialog = static_cast<QWidget*>(dialog);
  dialog->show();
  return dialog;
}

void close_classifier_dialog(PlotView* view) {
  PlotView* master = master_of(view);
  if (master == nullptr || master->classifier_dialog == nullptr) return;
  auto* dialog = static_cast<QWidget*>(master->classifier_dialog);
  // The pointer is cleared before the deletion, so nothing that runs during destruction can reach
  // the dialog through the master. Deleting directly sends no close event, so `closeEvent` does
  // not do this clearing here.
  master->classifier_dialog = nullptr;
  delete dialog;
}
