// The fixture of the job dialogs' tests: one offscreen Qt application for the suite, a recording
// user interface that says a person answers, and the module's dialogs installed over the services.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "jobs/dialogs/control_ids.h"

#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/tests/test_application.h"
#include "jobs/services/job_dialogs.h"
#include "platform/testing/recording_ui.h"

namespace testing_support {

class ShownDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestApplication::start(); }
  static void TearDownTestSuite() { TestApplication::stop(); }
  void SetUp() override {
    ui->shows_dialogs = true;
    job_application().set_services(brenix::job_services());
    brenix::install_job_dialogs(job_dialogs());
  }
  void TearDown() override { brenix::install_job_dialogs({}); }

  RecordingUi ui;
};

using Act = std::function<void(QDialog&)>;

// Does the acts in turn to the modal dialogs as they come up, each on the next one shown, for as
// long as it lives.
class DialogActs : public QObject {
 public:
  explicit DialogActs(std::vector<Act> acts) : acts_(std::move(acts)) { timer_ = startTimer(5); }
  ~DialogActs() override { killTimer(timer_); }

 protected:
  void timerEvent(QTimerEvent*) override {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == last_ || next_ >= acts_.size()) return;
    last_ = dialog;
    acts_[next_++](*dialog);
  }

 private:
  std::vector<Act> acts_;
  std::size_t next_ = 0;
  QPointer<QDialog> last_;
  int timer_ = 0;
};

inline void click_control(QWidget& dialog, int id) {
  QWidget* control = find_control(&dialog, id);
  ASSERT_NE(control, nullptr) << id;
  // Near the left end: a radio button or check box takes clicks on its mark and label only.
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

inline bool checked(QWidget& dialog, int id) {
  return find_control_as<QAbstractButton>(&dialog, id)->isChecked();
}

}  // namespace testing_support
