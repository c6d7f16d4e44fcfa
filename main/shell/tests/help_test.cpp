// Tests of help and the web site: the topic map, the help window at a topic's section and its
// closing, and the message when no browser starts.
#include "main/shell/help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <memory>

#include "main/shell/qt_common_dialogs.h"
#include "main/shell/tests/screenshot.h"
#include "main/shell/tests/shell_fixture.h"
#include "main/shell/tests/test_application.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/built_program.h"

namespace {

// Tests help at two levels. With the recording dialogs installed, the tests check which calls help
// and the web site make, without opening a window; with the Qt dialogs installed, they open the
// real help window and read its address. Each test installs its dialogs before it asks for help,
// and those that read a help file set its path in the shared shell state first.
class HelpTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  // The dialogs a test installed are taken out before the base fixture is torn down, so they do
  // not carry over into the next test.
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShellFixture::TearDown();
  }
  platform::RecordingCommonDialogs& record() {
    return platform::install_recording_common_dialogs();
  }
  // Finds the window by its object name among the visible top-level widgets, so a help window that
  // is merely hidden counts as closed. The result is null when there is none; check it before use.
  static QTextBrowser* help_window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == kHelpWindowName && widget->isVisible())
        return qobject_cast<QTextBrowser*>(widget);
    return nullptr;
  }
};

TEST_F(HelpTest, IdsAreMappedToTheirTopics) {
  struct Case {
    int id;
    int topic;
  };
  // Ids and topics are separate numberings that overlap: id 1085 leads to topic 1009, while 1009
  // taken as an id leads to 1001. An id must therefore be mapped exactly once; mapping 1085 twice
  // would end at 1001.
  const Case cases[] = {{1059, 1359}, {1283, 1283}, {1500, 1001}, {1000, 1001}, {1023, 1103},
                        {1055, 1340}, {1085, 1009}, {1370, 1370}, {1009, 1001}};
  platform::RecordingCommonDialogs& dialogs = record();
  shell_state().paths.help_file = "/opt/kelvo/help/index.html";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(help_topic_for(c.id), c.topic);
    // Emptied for each case, so that the single call expected below is the one this case made.
    dialogs.calls.clear();
    show_help(nullptr, "/elsewhere/other.chm", kHelpTopic, c.id);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].title, "/opt/kelvo/help/index.html");  // always the program's
    EXPECT_EQ(dialogs.calls[0].topic, c.topic);
  }
  struct KindCase {
    int kind;
    platform::DialogCall::Kind call;
    int topic;
  };
  // The id 1059 passed below would map to topic 1359, but it counts only for kHelpTopic; these
  // kinds all record topic 0. A kind that is not known, such as 7, shows help as the contents do.
  const KindCase kinds[] = {{kHelpCloseAll, platform::DialogCall::CloseHelp, 0},
                            {kHelpContents, platform::DialogCall::ShowHelp, 0},
                            {7, platform::DialogCall::ShowHelp, 0}};
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.kind);
    dialogs.calls.clear();
    show_help(nullptr, nullptr, k.kind, 1059);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, k.call);
    EXPECT_EQ(dialogs.calls[0].topic, k.topic);
  }
}

TEST_F(HelpTest, HelpWindowOpensAtTheTopicsSectionAndKindTwoClosesIt) {
  // This test reads the help pages of a built program, so it is skipped where there is no such
  // folder.
  const std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "no built program folder";
  platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  shell_state().paths.help_file = *bin + "/help/index.html";
  struct Case {
    int id;
    const char* fragment;
  };
  const Case cases[] = {
      {1059, "topic1359"},
      {1000, "topic1001"},
  };
  // The window is not closed between the cases, so the second one also checks that an open help
  // window moves on to the new section. Id 1059 maps to topic 1359, whose section is named
  // "topic1359".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    show_help(nullptr, nullptr, kHelpTopic, c.id);
    QTextBrowser* window = help_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->source().fragment(), c.fragment);
    EXPECT_FALSE(window->toPlainText().isEmpty());
  }
  testing_support::save_screenshot(*help_window(), "KELVO_HELP");
  show_help(nullptr, nullptr, kHelpContents, 0);
  ASSERT_NE(help_window(), nullptr);
  // The last case left the window at "topic1001"; asking for the contents must clear that section.
  EXPECT_EQ(help_window()->source().fragment(), "");
  show_help(nullptr, nullptr, kHelpCloseAll, 0);
  // Lets pending events run before the window is looked for again.
  QApplication::processEvents();
  EXPECT_EQ(help_window(), nullptr);
}

TEST_F(HelpTest, ATopicWithoutASectionShowsTheContents) {
  // The page has a section for topic 1001 only, so id 1500 finds its section and id 1059 does not.
  const std::string page = dir.write(
      "help.html", "<html><body><h1>Contents</h1><a name=\"topic1001\"></a>x</body></html>");
  platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  shell_state().paths.help_file = page;
  show_help(nullptr, nullptr, kHelpTopic, 1059);  // topic 1359 has no section here
  ASSERT_NE(help_window(), nullptr);
  EXPECT_EQ(help_window()->source().fragment(), "");
  show_help(nullptr, nullptr, kHelpTopic, 1500);
  EXPECT_EQ(help_window()->source().fragment(), "topic1001");
  show_help(nullptr, nullptr, kHelpCloseAll, 0);
  // A help file that is not there shows nothing.
  shell_state().paths.help_file = dir.file("missing.html");
  // Asks the service directly, because its answer tells whether help was shown; the number here is
  // already a topic, not an id.
  EXPECT_FALSE(platform::common_dialogs().show_help(nullptr, shell_state().paths.help_file, 1001));
}

TEST_F(HelpTest, WebSiteWithoutAnAddressOrBrowserSaysSo) {
  platform::RecordingCommonDialogs& dialogs = record();
  // The rest of the test holds only without an address, so a build that names one stops here.
  ASSERT_STREQ(web_site_address(), "");  // no address unless the build names one
  open_web_site(nullptr);
  // With no address the dialogs are not called at all; the user sees only the message.
  EXPECT_TRUE(dialogs.calls.empty());
  ASSERT_EQ(ui->message_texts(), (std::vector<std::string>{"Cannot start internet browser"}));
  EXPECT_EQ(ui->events[0].caption, "Kelvo: non-critical error");
  // Only an https address goes to the browser.
  QtCommonDialogs qt;
  for (const char* address : {"", "file:///etc/passwd", "http://example.org", "not an address"})
    EXPECT_FALSE(qt.open_web_address(address)) << address;
}

}  // namespace
