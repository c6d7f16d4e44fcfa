// Laying out the job library's dialogs from their templates.
#include "jobs/dialogs/dialog_template.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "jobs/dialogs/control_ids.h"

namespace {

// The font's base units: the average width of the 52 letters and the line height, in pixels.
struct BaseUnits {
  int width;
  int height;
};

// Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
// rounds to the nearest pixel. Letters 338 pixels wide give 338 / 26 = 13, then (13 + 1) / 2 = 7.
BaseUnits base_units(const QWidget& dialog) {
  const QFontMetrics metrics = dialog.fontMetrics();
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

// Adding 2, half the divisor, rounds to nearest: 50 units at base width 7 give (350 + 2) / 4 = 88.
int across(const BaseUnits& base, int units) {
  return (units * base.width + 2) / 4;
}

// Rounds the same way with half of 8: 14 units at base height 15 give (210 + 4) / 8 = 26.
int down(const BaseUnits& base, int units) {
  return (units * base.height + 4) / 8;
}

}  // namespace

// Each value is rounded on its own, so a converted x plus width can miss the converted right edge
// by a pixel. At base width 6, x 1 and width 1 become 2 and 2, while 2 units become 3.
QRect dialog_units(const QWidget& dialog, int x, int y, int width, int height) {
  const BaseUnits base = base_units(dialog);
  return {across(base, x), down(base, y), across(base, width), down(base, height)};
}

void apply_template(QDialog& dialog, std::string_view title, int width, int height) {
  dialog.setWindowTitle(job_text(title));
  const BaseUnits base = base_units(dialog);
  // The size is computed once from the current font, so a font set later would not rescale the
  // dialog.
  dialog.setFixedSize(across(base, width), down(base, height));
  dialog.setModal(true);
}

// The control must already have its parent, which is dereferenced here and whose font sets the
// scale.
void place_control(QWidget* control, int id, int x, int y, int width, int height) {
  control->setGeometry(dialog_units(*control->parentWidget(), x, y, width, height));
  set_control_id(control, id);
}

void place_drop_down_list(QWidget* box, int id, int x, int y, int width) {
  const QRect units = dialog_units(*box->parentWidget(), x, y, width, 0);
  box->setGeometry(units.x(), units.y(), units.width(), box->sizeHint().height());
  set_control_id(box, id);
}

QPushButton* add_push_button(QDialog& dialog, int id, std::string_view text, QRect units,
                             bool is_default) {
  auto* button = new QPushButton(job_text(text), &dialog);
  place_control(button, id, units.x(), units.y(), units.width(), units.height());
  // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter; clearing
  // this leaves Enter to the default button.
  button->setAutoDefault(is_default);
  button->setDefault(is_default);
  return button;
}

QLabel* add_static_text(QDialog& dialog, int id, std::string_view text, QRect units) {
  auto* label = new QLabel(job_text(text), &dialog);
  place_control(label, id, units.x(), units.y(), units.width(), units.height());
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QRadioButton* add_radio(QDialog& dialog, QButtonGroup* group, int id, std::string_view text, int x,
                        int y, int width, int value) {
  auto* radio = new QRadioButton(job_text(text), &dialog);
  place_control(radio, id, x, y, width, 10);
  // The group id is separate from the control id, so callers can use the choice's own value.
  group->addButton(radio, value);
  return radio;
}

QCheckBox* add_check_box(QDialog& dialog, int id, std::string_view text, int x, int y, int width) {
  auto* box = new QCheckBox(job_text(text), &dialog);
  place_control(box, id, x, y, width, 10);
  return box;
}

QGroupBox* add_group(QDialog& dialog, std::string_view title, QRect units) {
  auto* group = new QGroupBox(job_text(title), &dialog);
  group->setGeometry(dialog_units(dialog, units.x(), units.y(), units.width(), units.height()));
  // Puts the frame beneath its siblings, so controls created earlier are not covered by it.
  group->lower();
  return group;
}

QLineEdit* add_edit(QDialog& dialog, int id, QRect units, bool read_only) {
  auto* edit = new QLineEdit(&dialog);
  place_control(edit, id, units.x(), units.y(), units.width(), units.height());
  edit->setReadOnly(read_only);
  return edit;
}

// Characters outside Latin-1 are lost here, and job_text cannot bring them back.
std::string latin1(const QString& text) {
  return text.toLatin1().toStdString();
}

QString job_text(std::string_view text) {
  // The length is passed because a string_view need not end in a null character.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return shown;
}
