// The column choice of the two result lists and the editor of an order.
#include "main/shell/dialogs/column_order_editor.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/string_table.h"
#include "main/results/reading/result_texts.h"
#include "main/shell/startup/startup.h"

namespace {

// Lets the user choose which columns of two result lists are shown and in what order. The orders
// are vectors of catalogue indexes, read from the INI by load, changed in memory by the buttons
// and written back by save. The list widgets mirror the vector of the shown list row for row, so
// each change must touch both. Selecting in one list selects the same column in the other, with
// signals blocked so that the two handlers do not call each other. The helpers at the top also
// work on other dialogs' controls, found by id.
constexpr int kArrowButtonSize = 22;
constexpr int kDescriptionLines = 4;
constexpr int kPageDescriptionLines = 2;
constexpr int kPageRowSpacing = 2;

// The description strings of the catalogues, by column.
constexpr std::array<int, kComponentFieldCount> kComponentDescriptions = {
    96, 97, 98, 99, 100, 101, 122, 123, 124, 140, 141, 142, 145, 146, 149, 57354, 57355};
// Indexed by the same column number as kMatchFields, so both must keep the same order. An entry
// left out here would still compile and give the id 0.
constexpr std::array<int, kMatchFieldCount> kMatchDescriptions = {102, 103, 104, 106, 107, 108,
                                                                  137, 147, 139, 148, 138, 57353};

QPushButton* add_push_button(QWidget* parent, const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  set_control_id(button, id);
  return button;
}

}  // namespace

int column_count(int list) {
  return list == kMatchColumns ? kMatchFieldCount : kComponentFieldCount;
}

// The column is not checked: it must lie from 0 to column_count(list) - 1.
const char* column_name(int list, int column) {
  return list == kMatchColumns ? kMatchFields[column].label : kComponentFields[column].label;
}

int column_description_id(int list, int column) {
  return list == kMatchColumns ? kMatchDescriptions[column] : kComponentDescriptions[column];
}

// Entry i is column i, so for the match list this gives 0 to 11.
std::vector<int> default_column_order(int list) {
  std::vector<int> order(column_count(list));
  for (int i = 0; i < column_count(list); ++i) order[i] = i;
  return order;
}

// The vector first gets room for the whole catalogue, because read_field_order fills it through a
// plain pointer. It is then cut to the count returned, as an order may hold fewer columns than the
// catalogue.
std::vector<int> read_column_order(const char* ini_file, const char* key, int list) {
  std::vector<int> order(column_count(list));
  order.resize(read_field_order(ini_file, key, column_count(list), order.data()));
  return order;
}

// Serves counts and positions alike: the first control stands for growing the value, the second
// for lowering it. A control the dialog lacks is skipped.
void enable_list_buttons(QWidget* dialog, int value, int limit, int first, int second) {
  if (QWidget* control = find_control(dialog, first)) control->setEnabled(value < limit);
  if (QWidget* control = find_control(dialog, second)) control->setEnabled(value > 0);
}

void show_string_resource(QWidget* dialog, int control, int string_id) {
  QWidget* field = find_control(dialog, control);
  if (field == nullptr) return;
  const char* text = load_program_string(string_id);
  // Set as a property so that one call serves labels, edits and other widgets that have a text,
  // without a cast to each class.
  field->setProperty("text", QString::fromLatin1(text != nullptr ? text : ""));
}

OrderArrowButton::OrderArrowButton(QWidget* parent, bool up) : QAbstractButton(parent), up_(up) {
  setFixedSize(kArrowButtonSize, kArrowButtonSize);
  setAccessibleName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
}

QSize OrderArrowButton::sizeHint() const {
  return {kArrowButtonSize, kArrowButtonSize};
}

// Disabled is tested first, so a disabled button never reports itself as pressed.
int OrderArrowButton::variant() const {
  if (!isEnabled()) return 2;
  return isDown() ? 1 : 0;
}

void OrderArrowButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int v = variant();
  const QPalette& colours = palette();
  // Moved in by half a pixel so that the lines of a one-pixel pen run through pixel centres and
  // stay inside the widget.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(rect(), colours.color(QPalette::Button));
  // The raised or, while pressed, sunken edge of the face.
  painter.setPen(v == 1 ? colours.color(QPalette::Dark) : colours.color(QPalette::Light));
  painter.drawLine(face.topLeft(), face.topRight());
  painter.drawLine(face.topLeft(), face.bottomLeft());
  // Dark and light change places while pressed, which turns the raised edge into a sunken one.
  painter.setPen(v == 1 ? colours.color(QPalette::Light) : colours.color(QPalette::Shadow));
  painter.drawLine(face.bottomLeft(), face.bottomRight());
  painter.drawLine(face.topRight(), face.bottomRight());
  // The arrow: a triangle over a short stem, moved by a pixel while pressed.
  const qreal shift = v == 1 ? 1 : 0;
  const qreal middle = kArrowButtonSize / 2.0 + shift;
  // For the unpressed button of 22 pixels, the up arrow has its tip at 5, its base at 12 and its
  // stem end at 17; the down arrow has 17, 10 and 5. Pressing adds 1 to each of them and to the
  // middle, 11.
  const qreal tip = up_ ? 5 + shift : kArrowButtonSize - 5 + shift;
  const qreal base = up_ ? tip + 7 : tip - 7;
  const qreal stem_end = up_ ? kArrowButtonSize - 5 + shift : 5 + shift;
  QPainterPath arrow;
  // The outline runs from the tip down one side of the head, round the stem and back up the other
  // side; the same points serve both directions because only the three heights differ.
  arrow.moveTo(middle, tip);
  arrow.lineTo(middle + 6, base);
  arrow.lineTo(middle + 2.5, base);
  arrow.lineTo(middle + 2.5, stem_end);
  arrow.lineTo(middle - 2.5, stem_end);
  arrow.lineTo(middle - 2.5, base);
  arrow.lineTo(middle - 6, base);
  arrow.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = v == 2 ? colours.color(QPalette::Mid) : QColor(0, 0, 128);
  painter.fillPath(arrow, fill);
  if (hasFocus()) {
    // Antialiasing would blur the dotted focus line, so it is switched off again after the arrow.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
  }
}

// Only builds the controls and connects them. Both lists stay empty until load is called, which
// must happen before the editor is used.
ColumnOrderEditor::ColumnOrderEditor(QWidget* parent, ColumnOrderKeys keys)
    : QWidget(parent), keys_(keys) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  component_button_ = new QRadioButton(QStringLiteral("Component"), this);
  set_control_id(component_button_, kShowComponentColumns);
  match_button_ = new QRadioButton(QStringLiteral("Match"), this);
  set_control_id(match_button_, kShowMatchColumns);
  auto* radios = new QHBoxLayout;
  radios->addWidget(component_button_);
  radios->addWidget(match_button_);
  radios->addStretch();
  layout->addLayout(radios, 0, 0, 1, 4);

  layout->addWidget(new QLabel(QStringLiteral("Available Fields:"), this), 1, 0);
  layout->addWidget(new QLabel(QStringLiteral("Fields Shown:"), this), 1, 2);
  catalogue_ = new QListWidget(this);
  set_control_id(catalogue_, kColumnCatalogue);
  order_list_ = new QListWidget(this);
  set_control_id(order_list_, kColumnOrder);
  layout->addWidget(catalogue_, 2, 0);
  layout->addWidget(order_list_, 2, 2);

  auto* moves = new QVBoxLayout;
  QPushButton* add = add_push_button(this, "=>", kAddColumn);
  QPushButton* remove = add_push_button(this, "<=", kRemoveColumn);
  moves->addStretch();
  moves->addWidget(add);
  moves->addWidget(remove);
  moves->addStretch();
  layout->addLayout(moves, 2, 1);

  auto* up = new OrderArrowButton(this, true);
  set_control_id(up, kMoveColumnUp);
  auto* down = new OrderArrowButton(this, false);
  set_control_id(down, kMoveColumnDown);
  auto* steps = new QVBoxLayout;
  steps->addStretch();
  steps->addWidget(up);
  steps->addWidget(down);
  steps->addStretch();
  layout->addLayout(steps, 2, 3);

  auto* frame = new QLabel(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setWordWrap(true);
  frame->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  frame->setMinimumHeight(frame->fontMetrics().lineSpacing() * kDescriptionLines);
  set_control_id(frame, kColumnDescription);
  layout->addWidget(new QLabel(QStringLiteral("Description of Field"), this), 3, 0, 1, 4);
  layout->addWidget(frame, 4, 0, 1, 4);

  // The clicked signal comes from the user's click and not from setChecked, so show_catalogue can
  // set the radio button without calling itself again.
  connect(component_button_, &QRadioButton::clicked, this,
          [this] { show_catalogue(kComponentColumns); });
  connect(match_button_, &QRadioButton::clicked, this, [this] { show_catalogue(kMatchColumns); });
  connect(add, &QPushButton::clicked, this, [this] { add_column(); });
  connect(remove, &QPushButton::clicked, this, [this] { remove_column(); });
  connect(up, &QAbstractButton::clicked, this, [this] { move_column(-1); });
  connect(down, &QAbstractButton::clicked, this, [this] { move_column(1); });
  // Unlike clicked, currentRowChanged is also sent when the program moves the selection. That is
  // why the code below blocks the lists' signals before it changes them.
  connect(catalogue_, &QListWidget::currentRowChanged, this,
          [this](int row) { catalogue_selected(row); });
  connect(order_list_, &QListWidget::currentRowChanged, this,
          [this](int row) { order_selected(row); });
}

void ColumnOrderEditor::load(const char* ini_file, int list) {
  orders_[kComponentColumns] = read_column_order(ini_file, keys_.component, kComponentColumns);
  orders_[kMatchColumns] = read_column_order(ini_file, keys_.match, kMatchColumns);
  // No list has the number -1, so show_catalogue cannot take its early return and rebuilds the
  // lists from the orders just read.
  shown_ = -1;
  show_catalogue(list);
}

void ColumnOrderEditor::save(const char* ini_file) const {
  // Indexed by list number: the component key must stay at 0 and the match key at 1, as in
  // ColumnList.
  const char* keys[] = {keys_.component, keys_.match};
  for (int list : {kComponentColumns, kMatchColumns}) {
    write_int_list_setting(ini_file, kMainSection, keys[list], orders_[list].data(),
                           static_cast<int>(orders_[list].size()));
  }
}

void ColumnOrderEditor::show_default_order() {
  orders_[shown_] = default_column_order(shown_);
  // The number is kept aside because shown_ is set to -1 to force a rebuild, and orders_ must not
  // be indexed with that.
  const int list = shown_;
  shown_ = -1;
  show_catalogue(list);
}

void ColumnOrderEditor::set_columns_enabled(bool enabled) {
  for (QObject* child : children()) {
    // The children include the layouts, which are not widgets; the cast leaves them out.
    if (auto* control = qobject_cast<QWidget*>(child)) control->setEnabled(enabled);
  }
  if (!enabled) return;
  if (catalogue_->currentRow() >= 0) {
    show_string_resource(this, kColumnDescription,
                         column_description_id(shown_, catalogue_->currentRow()));
  }
  // The loop has just enabled every button, so those that do not fit the present selection are
  // switched off again here.
  follow_buttons(order_list_->currentRow());
}

void ColumnOrderEditor::fit_into_page() {
  // The cast holds because the constructor installs a QGridLayout as the editor's own layout.
  static_cast<QGridLayout*>(layout())->setVerticalSpacing(kPageRowSpacing);
  if (QWidget* description = find_control(this, kColumnDescription))
    description->setMinimumHeight(description->fontMetrics().lineSpacing() * kPageDescriptionLines);
}

void ColumnOrderEditor::show_catalogue(int list) {
  (list == kMatchColumns ? match_button_ : component_button_)->setChecked(true);
  // The radio button is set before this test, so it is right even when the list is already shown
  // and the user's selection is kept.
  if (list == shown_) return;
  shown_ = list;
  // Clearing and refilling move the current row. Without the blockers the handlers would run on
  // half-filled lists, and the first row of the order would pull the catalogue away from its first
  // column.
  const QSignalBlocker catalogue_quiet(catalogue_);
  const QSignalBlocker order_quiet(order_list_);
  catalogue_->clear();
  order_list_->clear();
  for (int column = 0; column < column_count(list); ++column)
    catalogue_->addItem(QString::fromLatin1(column_name(list, column)));
  for (int column : orders_[list])
    order_list_->addItem(QString::fromLatin1(column_name(list, column)));
  catalogue_->setCurrentRow(0);
  show_string_resource(this, kColumnDescription, column_description_id(list, 0));
  // An empty order has no row to select; -1 then switches both arrow buttons off below.
  order_list_->setCurrentRow(orders_[list].empty() ? -1 : 0);
  follow_buttons(order_list_->currentRow());
}

void ColumnOrderEditor::add_column() {
  const int column = catalogue_->currentRow();
  std::vector<int>& order = orders_[shown_];
  // A column can be added only once, and nothing happens without a catalogue selection or when the
  // order is full.
  if (column < 0 || std::find(order.begin(), order.end(), column) != order.end() ||
      static_cast<int>(order.size()) >= column_count(shown_))
    return;
  order.push_back(column);
  order_list_->addItem(QString::fromLatin1(column_name(shown_, column)));
  select_order(static_cast<int>(order.size()) - 1);
  // The catalogue moves on to the next column, so pressing the button repeatedly adds neighbours
  // one after the other. After the last column, 11 in the match list, it starts again at 0. The
  // order keeps the added entry selected meanwhile.
  const int next = column + 1 < column_count(shown_) ? column + 1 : 0;
  select_catalogue(next);
  show_string_resource(this, kColumnDescription, column_description_id(shown_, next));
  follow_buttons(order_list_->currentRow());
}

void ColumnOrderEditor::remove_column() {
  const int position = order_list_->currentRow();
  std::vector<int>& order = orders_[shown_];
  if (position < 0 || position >= static_cast<int>(order.size())) return;
  order.erase(order.begin() + position);
  {
    // Taking the item out can move the current row while the vector is already one shorter, so
    // order_selected must not run in between. The list gives up ownership of a taken item, hence
    // the delete.
    const QSignalBlocker quiet(order_list_);
    delete order_list_->takeItem(position);
  }
  // The entry that moves up into the gap is selected, or the new last one. From the order 4, 7, 9,
  // removing position 0 selects 7 at 0, and removing position 2 selects 7 at 1. Removing the sole
  // entry gives -1.
  const int selected = std::min(position, static_cast<int>(order.size()) - 1);
  select_order(selected);
  if (selected >= 0) {
    select_catalogue(order[selected]);
    show_string_resource(this, kColumnDescription, column_description_id(shown_, order[selected]));
  }
  follow_buttons(selected);
}

// The step is -1 for up and 1 for down; at either end nothing happens, the order does not wrap
// round.
void ColumnOrderEditor::move_column(int step) {
  const int position = order_list_->currentRow();
  const int other = position + step;
  std::vector<int>& order = orders_[shown_];
  if (position < 0 || other < 0 || other >= static_cast<int>(order.size())) return;
  std::swap(order[position], order[other]);
  // Only the texts change places. The items stay where they are, so no selection signal is sent
  // before select_order moves the row.
  order_list_->item(position)->setText(QString::fromLatin1(column_name(shown_, order[position])));
  order_list_->item(other)->setText(QString::fromLatin1(column_name(shown_, order[other])));
  select_order(other);
  follow_buttons(other);
}

void ColumnOrderEditor::catalogue_selected(int column) {
  if (column < 0) return;
  show_string_resource(this, kColumnDescription, column_description_id(shown_, column));
  const std::vector<int>& order = orders_[shown_];
  const auto held = std::find(order.begin(), order.end(), column);
  // A column that is not in the order gives -1, which takes the selection off the order list and
  // disables both arrows.
  const int position = held == order.end() ? -1 : static_cast<int>(held - order.begin());
  select_order(position);
  follow_buttons(position);
}

void ColumnOrderEditor::order_selected(int position) {
  // Row -1 is reported when the list loses its current row; it must not be used as an index.
  if (position < 0) return;
  const int column = orders_[shown_][position];
  show_string_resource(this, kColumnDescription, column_description_id(shown_, column));
  select_catalogue(column);
  follow_buttons(position);
}

void ColumnOrderEditor::select_catalogue(int column) {
  const QSignalBlocker quiet(catalogue_);
  catalogue_->setCurrentRow(column);
}

// Blocked so that order_selected does not answer by moving the catalogue, which add_column and
// catalogue_selected set themselves.
void ColumnOrderEditor::select_order(int position) {
  const QSignalBlocker quiet(order_list_);
  order_list_->setCurrentRow(position);
  // Having no current row does not by itself take away the highlight, so that is cleared
  // separately.
  if (position < 0) order_list_->clearSelection();
}

void ColumnOrderEditor::follow_buttons(int position) {
  const int count = static_cast<int>(orders_[shown_].size());
  // With 12 of 12 match columns shown, adding is disabled and removing enabled; with none shown it
  // is the other way round.
  enable_list_buttons(this, count, column_count(shown_), kAddColumn, kRemoveColumn);
  if (position < 0) {
    // Without a selected entry there is nothing to move.
    find_control(this, kMoveColumnUp)->setEnabled(false);
    find_control(this, kMoveColumnDown)->setEnabled(false);
    return;
  }
  // The position counts from the top, so down is the growing direction. With five entries,
  // position 0 allows only down, position 4 only up, and a single entry neither.
  enable_list_buttons(this, position, count - 1, kMoveColumnDown, kMoveColumnUp);
}
