// The commands a window posts to itself or to another window, carried as one Qt event type.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

// Command ids of the frame and the results dialog.
constexpr int kCommandExit = 157;           // leave the program
constexpr int kCommandResultsDialog = 185;  // run the results dialog; parameter 0 at start-up
constexpr int kCommandAnalyze = 1093;       // the results dialog's Analyze

// The frame's own messages, as event types of those numbers.
constexpr auto kEventLeaveProgram = static_cast<QEvent::Type>(3016);   // close and leave
constexpr auto kEventBackToResults = static_cast<QEvent::Type>(3018);  // back to the results
constexpr auto kEventOpenDataWindow = static_cast<QEvent::Type>(3020);
constexpr auto kEventIdleTick = static_cast<QEvent::Type>(3021);  // poll the mailslot

class CommandEvent : public QEvent {
 public:
  CommandEvent(int id, std::intptr_t parameter) : QEvent(type()), id_(id), parameter_(parameter) {}
  static QEvent::Type type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
  }
  int id() const { return id_; }
  std::intptr_t parameter() const { return parameter_; }

 private:
  int id_;
  std::intptr_t parameter_;
};

inline void post_command(QObject* target, int id, std::intptr_t parameter = 0) {
  QCoreApplication::postEvent(target, new CommandEvent(id, parameter));
}
