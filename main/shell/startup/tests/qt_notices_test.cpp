// The offscreen platform's notices are kept off stderr; every other message still reaches it.
#include "main/shell/startup/qt_notices.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

namespace {

// Runs a table through is_offscreen_notice, which looks at both the type and the text. The raise()
// text counts as a notice when it is a warning but not when it is critical, and "Note: " in front
// of it is enough to make it an ordinary message.
TEST(QtNotices, OnlyTheOffscreenPlatformsNoticesAreTold) {
  struct Case {
    QtMsgType type;
    const char* message;
    bool notice;
  } cases[] = {
      {QtWarningMsg, "This plugin does not support propagateSizeHints()", true},
      {QtWarningMsg, "This plugin does not support raise()", true},
      {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-u'",
       true},
      {QtCriticalMsg, "This plugin does not support raise()", false},
      {QtWarningMsg, "QStandardPaths: wrong permissions on runtime directory /run/u", false},
      {QtWarningMsg, "QPainter::begin: Paint device returned engine == 0", false},
      {QtWarningMsg, "Note: This plugin does not support raise()", false},
      {QtWarningMsg, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_offscreen_notice(c.type, QString::fromLatin1(c.message)), c.notice) << c.message;
}

TEST(QtNotices, TheHandlerDropsNoticesOnlyOnTheOffscreenPlatform) {
  const bool was_set = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  // qgetenv gives an empty array both for an unset variable and for an empty one, so was_set is
  // taken as well to tell the two apart when restoring.
  const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
  struct Case {
    const char* platform;
    bool notice_printed;
  } cases[] = {
      {"xcb", true},  // a display: nothing is installed
      {"offscreen", false},
      {"offscreen:fontengine=freetype", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    qputenv("QT_QPA_PLATFORM", c.platform);
    // The platform has to be in the environment before this call, since the same call must install
    // nothing for "xcb" and a filter for both offscreen spellings.
    drop_offscreen_notices();
    testing::internal::CaptureStderr();
    qWarning("This plugin does not support raise()");
    qWarning("Cannot write the report: %s", "disk full");
    const std::string printed = testing::internal::GetCapturedStderr();
    // A null handler brings back Qt's own, so a filter installed by one case does not reach the
    // next case or other tests.
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(printed.find("This plugin does not support") != std::string::npos, c.notice_printed)
        << printed;
    EXPECT_NE(printed.find("Cannot write the report: disk full"), std::string::npos) << printed;
  }
  if (was_set)
    qputenv("QT_QPA_PLATFORM", saved);
  else
    qunsetenv("QT_QPA_PLATFORM");
}

}  // namespace
