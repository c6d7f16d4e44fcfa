// The numeric edit field's character filter.
#include "jobs/dialogs/float_edit.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool passes(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
         c == QLatin1Char('-') || c == QLatin1Char('.');
}

}  // namespace

CFloatEdit::CFloatEdit(QWidget* parent) : QLineEdit(parent), beep([] { QApplication::beep(); }) {}

// Keys that type no character (moving, deleting forwards) go on; of the typed characters only
// backspace and those of a number do: every other one, copy and paste among them, is swallowed
// with a beep.
void CFloatEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool types = !text.isEmpty() && event->key() != Qt::Key_Delete;
  if (!types || event->key() == Qt::Key_Backspace || (text.size() == 1 && passes(text.front()))) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (beep) beep();
  event->accept();
}
