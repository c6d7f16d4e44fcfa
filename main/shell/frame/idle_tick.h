// The idle tick of the message loop: a 10 ms timer counts idle passes, input restarts the count,
// and after 11 passes in a row the frame gets one 3021 to poll the mailslot.
#pragma once

#include <QObject>
#include <QTimer>

class IdleTick : public QObject {
 public:
  // Posts the tick to `target`; the timer starts at once. Input anywhere in the application
  // restarts the count.
  explicit IdleTick(QObject* target);
  ~IdleTick() override;

  // One idle pass of the loop: the timer's work.
  void pass();
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* target_;
  QTimer timer_;
  int count_ = 0;
};
