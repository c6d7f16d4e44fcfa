// Tests of help and the web site: the topic map, the help window at a topic's section and its
// closing, the page of every help id the windows pass, and the message when no browser starts.
#include "main/shell/services/help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <memory>
#include <string>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/services/qt_common_dialogs.h"
#include "main/shell/tests/shell_fixture.h"
#include "platform/files.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/built_program.h"

namespace {

class HelpTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShellFixture::TearDown();
  }
  platform::RecordingCommonDialogs& record() {
    return platform::install_recording_common_dialogs();
  }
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
  const Case cases[] = {{1059, 1359}, {1283, 1283}, {1500, 1001}, {1000, 1001}, {1023, 1103},
                        {1055, 1340}, {1085, 1009}, {1370, 1370}, {1009, 1001}};
  platform::RecordingCommonDialogs& dialogs = record();
  shell_state().paths.help_file = "/opt/kelvo/help/index.html";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(help_topic_for(c.id), c.topic);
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
  EXPECT_EQ(help_window()->source().fragment(), "");
  show_help(nullptr, nullptr, kHelpCloseAll, 0);
  QApplication::processEvents();
  EXPECT_EQ(help_window(), nullptr);
}

// The text of a topic's section of the help file, from its anchor to the next section, as the
// reader sees it; empty when the file has no such section.
QString section_text(const std::string& page, int topic) {
  const std::string anchor = "name=\"topic" + std::to_string(topic) + "\"";
  const std::size_t start = page.find(anchor);
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("<h2>", start);
  const std::string html = page.substr(start - 3, end == std::string::npos ? end : end - start + 3);
  return QTextDocumentFragment::fromHtml(QString::fromLatin1(html.c_str())).toPlainText();
}

// Every help id the program's windows pass to show_help, with the window's title, which heads
// its page, and a control of the window that the page explains.
struct PageInUse {
  int id;
  const char* title;
  const char* control;
};
const PageInUse kPagesInUse[] = {
    {kFrameHelpContext, "KELVO Analysis", "Help on Current"},  // the frame's F1 and menu
    {kDataHelpContext, "Data window", "Component and Compound Information"},  // and its panels
    {kResultsHelpContext, "Site Information", "Load Results..."},
    {1046, "Analyze GC/MS Data", "Intern. Std. Lib ..."},
    {1051, "Analysis Settings: Identif.", "Minimum match factor"},
    {1052, "Analysis Settings: Instr.", "Set Default Instrument..."},
    {1053, "Analysis Settings: Deconv.", "Component width"},
    {1054, "Analysis Settings: Libr.", "Use Local Calibration Library"},
    {1055, "Analysis Settings: QA/QC", "Column bleed:"},
    {1344, "Analysis Settings: Scan Sets", "Number of sets"},
    {1346, "Analysis Settings: Filter", "Enable Filters"},
    {1066, "Laboratory Report Print Options", "Print only best hits"},
    {1066, "Dazido Report Print Options", "Print additional information"},
    {1169, "Color", "Screen Elements:"},
    {1274, "Auxiliary Information", "Done"},
    {1276, "Auxiliary Information: Library", "Target cmpnds:"},
    {1280, "Auxiliary Information: Settings", "Data File"},
    {1283, "Auxiliary Information: Standards", "RI calib:"},
    {1286, "Auxiliary Information: QA/QC", "Performance"},
    {1302, "Auxiliary Information: S/N", "Total signal:"},
};

// Each page opens at its own section, shows its window's title at the top of the help window,
// explains the window's control and is no placeholder.
TEST_F(HelpTest, EveryHelpIdInUseOpensItsWindowsPage) {
  const std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "no built program folder";
  platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  shell_state().paths.help_file = *bin + "/help/index.html";
  std::string page;
  ASSERT_TRUE(platform::read_whole_file(shell_state().paths.help_file, page));
  for (const PageInUse& p : kPagesInUse) {
    SCOPED_TRACE(p.title);
    const int topic = help_topic_for(p.id);
    const QString text = section_text(page, topic);
    ASSERT_FALSE(text.isEmpty()) << "no section for topic " << topic;
    const QString heading = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_TRUE(heading.contains(QString::fromLatin1(p.title))) << heading.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(p.control)));
    EXPECT_FALSE(text.contains(QStringLiteral("The help of the dialog or command")));
    EXPECT_GT(text.size(), 150);  // more than a heading and a line

    show_help(nullptr, nullptr, kHelpTopic, p.id);
    QTextBrowser* window = help_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->source().fragment(), QStringLiteral("topic%1").arg(topic));
    // The heading stands at the top of what the window shows, drawn in the viewport's top lines.
    QWidget* viewport = window->viewport();
    const QTextBlock top = window->cursorForPosition(QPoint(4, 4)).block();
    EXPECT_EQ(top.text(), heading);
    const QImage shown = viewport->grab().toImage();
    const QRgb paper = shown.pixel(shown.width() - 2, shown.height() - 2);
    int inked = 0;
    for (int y = 0; y < 30 && y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) inked += shown.pixel(x, y) != paper ? 1 : 0;
    EXPECT_GT(inked, 50) << "nothing drawn where the heading stands";
  }
  for (int id : {kDataHelpContext, 1051, 1046}) {
    show_help(nullptr, nullptr, kHelpTopic, id);
    testing_support::save_screenshot(*help_window(),
                                     QStringLiteral("KELVO_HELP-%1").arg(help_topic_for(id)));
  }
  show_help(nullptr, nullptr, kHelpCloseAll, 0);
}

// The job library opens the help file at its own context, without the program's topic map.
TEST_F(HelpTest, TheResultOptionsContextHasItsSection) {
  const std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "no built program folder";
  std::string page;
  ASSERT_TRUE(platform::read_whole_file(*bin + "/help/index.html", page));
  const QString text = section_text(page, 1120);
  EXPECT_TRUE(text.startsWith(QStringLiteral("KELVO Options"))) << text.toStdString();
  for (const char* control : {"Delete", "Keep", "Ask user", "Start program with last opened file"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(control))) << control;
}

TEST_F(HelpTest, TheSearchParametersContextHasItsSection) {
  const std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "no built program folder";
  std::string page;
  ASSERT_TRUE(platform::read_whole_file(*bin + "/help/index.html", page));
  const QString text = section_text(page, 1140);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Search VORN Library - Parameters")))
      << text.toStdString();
  for (const char* control : {"Max. # of hits", "Build combined result", "VORN MS directory",
                              "Consider all models", "All above threshold", "Quick identity"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(control))) << control;
}

TEST_F(HelpTest, ATopicWithoutASectionShowsTheContents) {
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
  EXPECT_FALSE(platform::common_dialogs().show_help(nullptr, shell_state().paths.help_file, 1001));
}

TEST_F(HelpTest, WebSiteWithoutAnAddressOrBrowserSaysSo) {
  platform::RecordingCommonDialogs& dialogs = record();
  ASSERT_STREQ(web_site_address(), "");  // no address unless the build names one
  open_web_site(nullptr);
  EXPECT_TRUE(dialogs.calls.empty());
  ASSERT_EQ(ui->message_texts(), (std::vector<std::string>{"Cannot start internet browser"}));
  EXPECT_EQ(ui->events[0].caption, "Kelvo: non-critical error");
  // Only an https address goes to the browser.
  QtCommonDialogs qt;
  for (const char* address : {"", "file:///etc/passwd", "http://example.org", "not an address"})
    EXPECT_FALSE(qt.open_web_address(address)) << address;
}

}  // namespace
