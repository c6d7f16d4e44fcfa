// Laying out the job library's dialogs from their templates.
#include "jobs/dialogs/dialog_template.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "jobs/dialogs/control_ids.h"

namespace {

constexpr int kUnitsToPixelsX = 6;   // the font's average character width; a unit is a quarter
constexpr int kUnitsToPixelsY = 13;  // the font's height; a unit is an eighth

int across(int units) {
  return (units * kUnitsToPixelsX + 2) / 4;
}

int down(int units) {
  return (units * kUnitsToPixelsY + 4) / 8;
}

}  // namespace

QRect dialog_units(int x, int y, int width, int height) {
  return {across(x), down(y), across(width), down(height)};
}

void apply_template(QDialog& dialog, std::string_view title, int width, int height) {
  dialog.setWindowTitle(job_text(title));
  dialog.setFixedSize(across(width), down(height));
  dialog.setModal(true);
}

void place_control(QWidget* control, int id, int x, int y, int width, int height) {
  control->setGeometry(dialog_units(x, y, width, height));
  set_control_id(control, id);
}

QPushButton* add_push_button(QDialog& dialog, int id, std::string_view text, QRect units,
                             bool is_default) {
  auto* button = new QPushButton(job_text(text), &dialog);
  place_control(button, id, units.x(), units.y(), units.width(), units.height());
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

QString job_text(std::string_view text) {
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return shown;
}
