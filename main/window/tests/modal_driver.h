// Answers the modal dialogs of a GUI test or benchmark as they come up, by object name.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

// Answers the modal dialogs as they come up: by object name an action, any other is rejected;
// every name seen is kept.
class ModalDriver : public QObject {
 public:
  std::map<QString, std::function<void(QDialog&)>> actions;
  std::vector<QString> seen;
  ModalDriver() { timer_id_ = startTimer(5); }
  ~ModalDriver() override { killTimer(timer_id_); }

 protected:
  void timerEvent(QTimerEvent*) override {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == last_) return;
    last_ = dialog;
    seen.push_back(dialog->objectName());
    auto action = actions.find(dialog->objectName());
    if (action == actions.end()) {
      dialog->reject();
    } else {
      action->second(*dialog);
    }
    last_ = nullptr;
  }

 private:
  int timer_id_ = 0;
  QDialog* last_ = nullptr;
};
