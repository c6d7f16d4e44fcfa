// Control ids on Qt widgets: each control carries its id as the property "ctrlId", so binding
// tables and tests find controls by the ids the dialogs are known by.
#pragma once

#include <QWidget>

class QPushButton;

// Gives the control its id.
void set_control_id(QWidget* control, int id);

// A push button of `dialog` carrying the id that never becomes the default button by taking the
// focus, so that Enter presses only the dialog's own default.
QPushButton* add_control_button(QWidget* dialog, const char* text, int id);

// The control of `dialog` (itself or a child at any depth) that carries the id; null when none.
QWidget* find_control(QWidget* dialog, int id);

// The control with the id as a T; null when there is none or it is of another kind.
template <typename T>
T* find_control_as(QWidget* dialog, int id) {
  return qobject_cast<T*>(find_control(dialog, id));
}
