// The idle tick of the message loop.
#include "main/shell/frame/idle_tick.h"

#include <QCoreApplication>
#include <QEvent>

#include "main/shell/frame/command_event.h"

namespace {

// Posts a tick to its target after an unbroken run of timer passes; an event filter on the whole
// application restarts the run at each input event.
constexpr int kIdleWaitMs = 10;     // longest wait of one idle pass
constexpr int kPassesPerTick = 10;  // the tick goes out when the count passes this

bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

IdleTick::IdleTick(QObject* target) : target_(target) {
  timer_.setInterval(kIdleWaitMs);
  connect(&timer_, &QTimer::timeout, this, &IdleTick::pass);
  timer_.start();
  QCoreApplication::instance()->installEventFilter(this);
}

IdleTick::~IdleTick() {
  // The application object may already be gone here, and then there is no filter to remove.
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

void IdleTick::pass() {
  // Passes 1 to 10 only count; the 11th posts, about 110 ms after the last input or tick.
  if (++count_ <= kPassesPerTick) return;
  count_ = 0;
  QCoreApplication::postEvent(target_, new QEvent(kEventIdleTick));
}

bool IdleTick::eventFilter(QObject*, QEvent* event) {
  if (is_input(event->type())) count_ = 0;
  // False lets the event go on to its receiver; the filter only watches.
  return false;
}
