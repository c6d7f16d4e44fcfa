// Control ids on Qt widgets.
#include "jobs/dialogs/control_ids.h"

namespace {

constexpr const char* kIdProperty = "ctrlId";

bool has_id(const QObject* object, int id) {
  const QVariant value = object->property(kIdProperty);
  return value.isValid() && value.toInt() == id;
}

}  // namespace

void set_control_id(QWidget* control, int id) {
  control->setProperty(kIdProperty, id);
}

QWidget* find_control(QWidget* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  if (has_id(dialog, id)) return dialog;
  for (QWidget* child : dialog->findChildren<QWidget*>())
    if (has_id(child, id)) return child;
  return nullptr;
}
