// Control ids on Qt widgets.
#include "jobs/dialogs/control_ids.h"

#include <QPushButton>

namespace {

// Keeps a numeric id on a widget as a dynamic Qt property and finds the widget again by searching
// the dialog and its descendants, with no separate table to maintain.
constexpr const char* kIdProperty = "ctrlId";

bool has_id(const QObject* object, int id) {
  const QVariant value = object->property(kIdProperty);
  // A widget without the property yields an invalid value that converts to 0, so without the
  // validity test a search for id 0 would match it.
  return value.isValid() && value.toInt() == id;
}

}  // namespace

void set_control_id(QWidget* control, int id) {
  control->setProperty(kIdProperty, id);
}

QPushButton* add_control_button(QWidget* dialog, const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text), dialog);
  set_control_id(button, id);
  button->setAutoDefault(false);
  return button;
}

QWidget* find_control(QWidget* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  if (has_id(dialog, id)) return dialog;
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (has_id(child, id)) return child;
  return nullptr;
}
