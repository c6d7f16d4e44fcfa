// An edit field that takes only the characters of a decimal number: digits, "+", "-", "." and
// backspace. Their order and number are not checked.
#pragma once

#include <QLineEdit>
#include <functional>

class CFloatEdit : public QLineEdit {
 public:
  explicit CFloatEdit(QWidget* parent);

  // What a refused character sounds: the system's beep.
  std::function<void()> beep;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
