// The one offscreen Qt application of a test suite that needs widgets.
#pragma once

#include <QApplication>
#include <memory>

namespace testing_support {

class TestApplication {
 public:
  static void start() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application() = std::make_unique<QApplication>(argc, argv);
  }
  // Events the platform still holds (a test's last clicks) are delivered first: left queued they
  // would reach the next suite's application with the pointing devices of this one.
  static void stop() {
    if (application() != nullptr) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    application().reset();
  }

 private:
  static std::unique_ptr<QApplication>& application() {
    static std::unique_ptr<QApplication> instance;
    return instance;
  }
};

}  // namespace testing_support
