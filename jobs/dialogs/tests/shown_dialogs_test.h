// The fixture of the job dialogs' tests: one offscreen Qt application for the suite, a recording
// user interface that says a person answers, and the module's dialogs installed over the services.
#pragma once

#include <gtest/gtest.h>

#include "jobs/dialogs/job_application.h"
#include "jobs/services/job_dialogs.h"
#include "main/shell/tests/test_application.h"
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

}  // namespace testing_support
