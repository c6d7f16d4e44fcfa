// Tests of the main frame: its menu without a data set, the accelerators, the idle tick, the
// frame's own commands and the help windows closed at the end.
#include "main/shell/frame/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/dialogs/instrument_dialog.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/recent_files.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/frame/idle_tick.h"
#include "main/shell/frame/results_dialog_hook.h"
#include "main/shell/services/about_dialog.h"
#include "main/shell/services/help.h"
#include "main/shell/services/qt_user_interface.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/files.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/test_data.h"

namespace {

// The ids greyed while no data window shows a data set.
const std::vector<int> kGreyedWithoutView = {
    270,  191, 271, 1445, 246, 272, 161, 235,  40007, 234, 1220, 261,  247, 273, 156, 1132, 158,
    1128, 160, 260, 189,  224, 225, 245, 1247, 190,   192, 162,  1136, 26,  31,  274, 278};
// These four are also in kGreyedWithoutView. They are the ids KEEPNOGCMS governs, so their test
// must enable them itself to tell the two reasons for greying apart.
const std::vector<int> kDisplayModes = {1132, 158, 1128, 160};

// Gives each test a frame whose outside effects can be read back: help calls land in the recorder
// behind `dialogs`, and commands the frame passes on land in `forwarded`. Tests that need the
// frame without a data-window dispatcher construct MainFrame themselves instead of calling
// make_frame.
class MainFrameTest : public ShellWidgetFixture {
 protected:
  // The base set-up comes first, as the INI file and the directory used below belong to the base
  // fixture. INFILE has to be written before a frame is made and activated, or the question for
  // the default instrument could open a modal dialog in the middle of a test.
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    dialogs = &platform::install_recording_common_dialogs();
    // A program with a data-file format: activating the frame asks for no default instrument.
    write_int_setting(ini.c_str(), kMainSection, "INFILE", 0);
    shell_state().paths.help_file = dir.file("help/index.html");
  }
  // Undone in the reverse order of SetUp: the recorder is uninstalled before the base fixture
  // goes.
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShellWidgetFixture::TearDown();
  }

  // The dispatcher keeps the ids and drops their parameters. It captures the fixture, so the frame
  // must not outlive the test; each test holds it in a local. The wait for activation matters
  // because Qt delivers shortcuts such as Ctrl+A only to the active window. A failed wait is
  // reported, but the frame is still returned.
  std::unique_ptr<MainFrame> make_frame() {
    auto frame = std::make_unique<MainFrame>(AnalysisRunner{});
    frame->set_data_window_commands([this](int id, std::intptr_t) { forwarded.push_back(id); });
    frame->show();
    QApplication::setActiveWindow(frame.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    return frame;
  }
  // A missing id answers false, which alone would satisfy an EXPECT_FALSE on the result; the check
  // inside makes the test fail in that case too.
  static bool enabled(MainFrame& frame, int id) {
    QAction* action = find_menu_action(frame.menuBar(), id);
    EXPECT_NE(action, nullptr) << id;
    return action != nullptr && action->isEnabled();
  }

  platform::RecordingCommonDialogs* dialogs = nullptr;
  std::vector<int> forwarded;
};

TEST_F(MainFrameTest, WithoutADataSetTheDataCommandsAreGreyed) {
  struct Case {
    const char* name;
    int keep_no_gcms;
  };
  const Case cases[] = {{"GC/MS modes kept", 0}, {"KEEPNOGCMS 1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written before the frame is made, so the menu is built with this round's value in the INI.
    write_int_setting(ini.c_str(), kMainSection, "KEEPNOGCMS", c.keep_no_gcms);
    auto frame = make_frame();
    for (int id : kGreyedWithoutView) EXPECT_FALSE(enabled(*frame, id)) << id;
    // Open, the settings and the help stay; the batch jobs wait for their feature.
    for (int id : {kCommandOpen, 1219, 157, 153, 154, 151, 1494})
      EXPECT_TRUE(enabled(*frame, id)) << id;
    // Making the frame must leave the user's setting as it was, 0 as well as 1.
    EXPECT_EQ(read_key(ini, "KEEPNOGCMS"), std::to_string(c.keep_no_gcms));
    if (c.keep_no_gcms == 0) testing_support::save_screenshot(*frame, "RODIVEDI");
  }
}

// Works on a bare menu bar without a frame, so nothing but apply_keep_no_gcms_menu changes the
// actions between the set-up of a round and its checks.
TEST_F(MainFrameTest, KeepNoGcmsGreysTheDisplayModesWhateverTheViewEnabled) {
  struct Case {
    int keep_no_gcms;
    bool modes_enabled;
  };
  // Only values above zero grey the modes: 1 and 2 do, while 0 and -1 leave them enabled.
  const Case cases[] = {{0, true}, {1, false}, {2, false}, {-1, true}};
  QMenuBar bar;
  build_frame_menu(&bar, [](int) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep_no_gcms);
    // Enabled again in each round, so that a greyed mode comes from this round's value and not
    // from the round before; the -1 case follows one that greys.
    for (int id : kDisplayModes) find_menu_action(&bar, id)->setEnabled(true);
    write_int_setting(ini.c_str(), kMainSection, "KEEPNOGCMS", c.keep_no_gcms);
    apply_keep_no_gcms_menu(&bar, ini.c_str());
    for (int id : kDisplayModes)
      EXPECT_EQ(find_menu_action(&bar, id)->isEnabled(), c.modes_enabled);
    // Command 1220 is none of the display modes and has to stay enabled for each value.
    EXPECT_TRUE(find_menu_action(&bar, 1220)->isEnabled());
  }
}

TEST_F(MainFrameTest, CtrlADispatchesAnalyzeOnlyWhileItIsEnabled) {
  auto frame = make_frame();
  QTest::keyClick(frame.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(forwarded.empty());  // greyed without a data set
  // Enabled by hand, standing in for a data window that shows a data set.
  find_menu_action(frame->menuBar(), kCommandAnalyzeData)->setEnabled(true);
  QTest::keyClick(frame.get(), Qt::Key_A, Qt::ControlModifier);
  // Exactly one entry: the first key press left nothing behind and the second dispatched once.
  EXPECT_EQ(forwarded, (std::vector<int>{kCommandAnalyzeData}));
}

TEST_F(MainFrameTest, F1ShowsTheHelpOfTheFrameContext) {
  auto frame = make_frame();
  // Set explicitly because F1 shows the topic of the current context; the frame's context is
  // expected to arrive as topic 1001.
  current_help_context() = kFrameHelpContext;
  QTest::keyClick(frame.get(), Qt::Key_F1);
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs->calls[0].topic, 1001);
  EXPECT_EQ(dialogs->calls[0].title, dir.file("help/index.html"));
  EXPECT_TRUE(forwarded.empty());
}

TEST_F(MainFrameTest, FrameCommandsOfTheHelpMenu) {
  struct Case {
    int id;
    platform::DialogCall::Kind kind;
    int topic;
  };
  const Case cases[] = {
      {kCommandHelpContents, platform::DialogCall::ShowHelp, 0},
      {kCommandHelpOnCurrent, platform::DialogCall::ShowHelp, 1001},
  };
  auto frame = make_frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Calls of the round before are dropped, so the size of 1 below counts this command alone.
    dialogs->calls.clear();
    find_menu_action(frame->menuBar(), c.id)->trigger();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, c.kind);
    EXPECT_EQ(dialogs->calls[0].topic, c.topic);
  }
  // The build names no web address: the user is told the browser cannot start.
  find_menu_action(frame->menuBar(), kCommandWebSite)->trigger();
  EXPECT_EQ(ui->message_texts(), (std::vector<std::string>{"Cannot start internet browser"}));
  EXPECT_EQ(ui->events[0].caption, "Kelvo: non-critical error");
  EXPECT_TRUE(forwarded.empty());

  // About is modal: it is closed with its OK once it is up.
  QString about_name;
  // Set up before the command is triggered, because the trigger returns only once the modal dialog
  // has closed; the timer fires inside the dialog's own event loop. about_name stays empty if no
  // modal window is up by then, and the check after the trigger fails.
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    if (about == nullptr) return;
    about_name = about->objectName();
    about->close();
  });
  find_menu_action(frame->menuBar(), kCommandAbout)->trigger();
  EXPECT_EQ(about_name, "ABOUT");
}

TEST_F(MainFrameTest, HelpWindowsAreClosedWhenTheFrameGoes) {
  auto frame = make_frame();
  // Drops whatever making the frame recorded, so the calls checked below come from its
  // destruction.
  dialogs->calls.clear();
  frame.reset();
  // Has to stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(dialogs->calls.empty());
  EXPECT_EQ(dialogs->calls.back().kind, platform::DialogCall::CloseHelp);
}

TEST_F(MainFrameTest, OtherCommandsGoToTheDataWindows) {
  auto frame = make_frame();
  // Triggered through the menu rather than dispatch_command, so the link from each action to its
  // id is tested as well. The order in `forwarded` shows that each command arrives once and at
  // once.
  for (int id : {1218, 1219, 256, 157}) find_menu_action(frame->menuBar(), id)->trigger();
  EXPECT_EQ(forwarded, (std::vector<int>{1218, 1219, 256, 157}));
  EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(MainFrameTest, RecentFilesOfTheIniFillBothPopupsAndOpenThroughTheDataWindows) {
  // The entries must be in the INI before make_frame, because the frame reads its recent files
  // when it is made.
  write_string_setting(ini.c_str(), kRecentFilesSection, "01_FILE", "/d/a.cdf");
  write_string_setting(ini.c_str(), kRecentFilesSection, "02_FILE", "/d/b.cdf");
  auto frame = make_frame();
  auto* open_menu = frame->menuBar()->findChild<QMenu*>(kOpenRecentMenuName);
  auto* add_menu = frame->menuBar()->findChild<QMenu*>(kAddRecentMenuName);
  ASSERT_NE(open_menu, nullptr);
  ASSERT_NE(add_menu, nullptr);
  ASSERT_EQ(open_menu->actions().size(), 2);
  ASSERT_EQ(add_menu->actions().size(), 2);
  EXPECT_EQ(open_menu->actions().at(1)->text(), QStringLiteral("2 /d/b.cdf"));
  EXPECT_FALSE(add_menu->menuAction()->isEnabled());  // no data set to add to
  // The entries go to the data windows while one is open.
  frame->findChild<QMdiArea*>()->addSubWindow(new QWidget);

  struct Case {
    int entry_command;
    int forwarded_command;
    std::string path;
  };
  // An entry's command is its popup's base plus its number, counted from 1. For 19992 the position
  // is 19992 - 19990 - 1 = 1, the second entry and so b.cdf; for 20021 it is 20021 - 20020 - 1 =
  // 0, the first entry and so a.cdf. The data window gets the plain Open or Active Window command
  // and fetches the path separately.
  const Case cases[] = {{19992, 1218, "/d/b.cdf"}, {20021, 274, "/d/a.cdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry_command);
    forwarded.clear();
    QMenu* menu = c.entry_command < kAddRecentBase ? open_menu : add_menu;
    const int base = c.entry_command < kAddRecentBase ? kOpenRecentBase : kAddRecentBase;
    menu->actions().at(c.entry_command - base - 1)->trigger();
    EXPECT_EQ(forwarded, (std::vector<int>{c.forwarded_command}));
    EXPECT_EQ(frame->take_pending_recent_path(), c.path);
    // The second call shows that taking the path cleared it; a path left waiting would be used by
    // the next Open instead of asking the user.
    EXPECT_EQ(frame->take_pending_recent_path(), "");
  }
  forwarded.clear();
  frame->dispatch_command(19993);  // no third entry: a command of the data windows
  EXPECT_EQ(forwarded, (std::vector<int>{19993}));
}

// Counts the frame's requests for a data window.
class OpenDataWindowCounter : public QObject {
 public:
  int count = 0;
  // Answering false lets the event go on to the frame, so counting does not change what the frame
  // does with it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == kEventOpenDataWindow) ++count;
    return false;
  }
};

TEST_F(MainFrameTest, WithoutADataWindowOpenAndRecentEntriesMakeTheFileCurrent) {
  auto source = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!source) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*source, bytes));
  // Both files have the same content, so only the path in the context tells which one was opened.
  const std::string run = dir.write("run1.cdf", bytes);
  const std::string chosen = dir.write("Run2.cdf", bytes);
  write_string_setting(ini.c_str(), kRecentFilesSection, "01_FILE", run.c_str());
  int dialog_calls = 0;
  // Stands in for the file dialog: it picks `chosen` with type 2 and answers 1 for a choice made.
  // It captures locals by reference, which is why the empty function is installed at the end of
  // the test.
  install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int*) {
    ++dialog_calls;
    *path = chosen;
    *type = 2;
    return 1;
  });
  // Made without make_frame, so no data-window dispatcher is set and the frame has to open the
  // files itself.
  auto frame = std::make_unique<MainFrame>(AnalysisRunner{});
  OpenDataWindowCounter counter;
  frame->installEventFilter(&counter);
  auto* open_menu = frame->menuBar()->findChild<QMenu*>(kOpenRecentMenuName);
  ASSERT_EQ(open_menu->actions().size(), 1);

  open_menu->actions().front()->trigger();  // the readable entry needs no dialog
  // The request for a data window is posted, not carried out within the trigger; without this call
  // the counter would not have seen it yet.
  QCoreApplication::sendPostedEvents(frame.get());
  EXPECT_EQ(dialog_calls, 0);
  EXPECT_EQ(std::string(context().data_path), run);
  EXPECT_EQ(counter.count, 1);

  find_menu_action(frame->menuBar(), kCommandOpen)->trigger();
  QCoreApplication::sendPostedEvents(frame.get());
  EXPECT_EQ(dialog_calls, 1);
  EXPECT_EQ(std::string(context().data_path), chosen);
  EXPECT_EQ(read_key(ini, "LASTDATA"), chosen);
  // The chosen file joins the list at the front and becomes number 1, ahead of run1.cdf, which was
  // the only entry before.
  ASSERT_EQ(open_menu->actions().size(), 2);
  EXPECT_EQ(open_menu->actions().front()->text(), QString::fromStdString("1 " + chosen));
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(context().data_file_type, 2);
  install_data_file_dialog({});
}

TEST_F(MainFrameTest, OpenWithoutDataAsksForAFileEvenBesideADataWindow) {
  auto source = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!source) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*source, bytes));
  const std::string chosen = dir.write("run1.cdf", bytes);
  int dialog_calls = 0;
  install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int*) {
    ++dialog_calls;
    *path = chosen;
    *type = 2;
    return 1;
  });
  auto frame = make_frame();
  OpenDataWindowCounter counter;
  frame->installEventFilter(&counter);
  // Set after the frame is up, so it is the state at the time of the command that decides between
  // asking for a file and forwarding.
  shell_state().no_data = true;
  frame->dispatch_command(kCommandOpen);
  QCoreApplication::sendPostedEvents(frame.get());
  EXPECT_EQ(dialog_calls, 1);
  // The dispatcher is set here, unlike in the test before, and still gets nothing while there is
  // no data.
  EXPECT_TRUE(forwarded.empty());
  // Choosing a file ends the state without data, so the second Open below takes the other way: it
  // is forwarded and the dialog count stays at 1.
  EXPECT_FALSE(shell_state().no_data);
  EXPECT_EQ(std::string(context().data_path), chosen);
  EXPECT_EQ(counter.count, 1);
  frame->dispatch_command(kCommandOpen);  // with data the data window opens the file
  EXPECT_EQ(forwarded, std::vector<int>{kCommandOpen});
  EXPECT_EQ(dialog_calls, 1);
  install_data_file_dialog({});
}

TEST_F(MainFrameTest, WindowMenuListsTheDataWindowsAndThePatternShowsWithoutThem) {
  auto frame = make_frame();
  auto* area = qobject_cast<QMdiArea*>(frame->centralWidget());
  ASSERT_NE(area, nullptr);
  // The pattern is a texture brush on the data windows' area, so its brush style is enough to tell
  // whether it shows.
  EXPECT_EQ(area->background().style(), Qt::TexturePattern);
  QMenu* window_menu = nullptr;
  for (QAction* action : frame->menuBar()->actions())
    if (action->text() == "&Window") window_menu = action->menu();
  ASSERT_NE(window_menu, nullptr);
  for (const char* title : {"RUN1.D", "RUN2.D"}) {
    QMdiSubWindow* window = area->addSubWindow(new QWidget);
    window->setWindowTitle(QString::fromLatin1(title));
    window->show();
  }
  // Makes the first window the active one, so that the check mark is expected at entry 1.
  area->setActiveSubWindow(area->subWindowList().front());
  EXPECT_NE(area->background().style(), Qt::TexturePattern);
  for (int shown = 0; shown < 2; ++shown) {  // the list is made anew each time, never doubled
    // Emitting the signal fills the list as opening the menu would, without a popup on the screen.
    emit window_menu->aboutToShow();
    const QList<QAction*> items = window_menu->actions();
    // Four fixed entries, then one for each of the two windows. These are numbered from 1 in the
    // text and from 4100 in the command, so RUN2.D is "&2" and 4101.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->data().toInt(), 256);
    EXPECT_EQ(items[4]->text(), "&1 RUN1.D");
    EXPECT_EQ(items[4]->data().toInt(), 4100);
    EXPECT_TRUE(items[4]->isChecked());
    EXPECT_EQ(items[5]->text(), "&2 RUN2.D");
    EXPECT_EQ(items[5]->data().toInt(), 4101);
  }
  // Picks the window that is not active, so the change of the active window can only come from the
  // entry.
  window_menu->actions()[5]->trigger();
  EXPECT_EQ(area->activeSubWindow(), area->subWindowList()[1]);
  area->closeAllSubWindows();
  EXPECT_EQ(area->background().style(), Qt::TexturePattern);
}

// A data file the start-up cannot use (a JCAMP-DX run no engine data type reads) is named in a
// warning that offers the results dialog; Yes runs it, No leaves the empty frame.
TEST_F(MainFrameTest, AnUnusableDataFileIsToldAndTheResultsDialogOffered) {
  const std::string jcamp = dir.file("run.jdx");
  dir.write("run.jdx", "##TITLE=run\r\n##JCAMP-DX=5.0\r\n##END=\r\n");
  // The warning has to be a real message box here, so that its text, icon and buttons can be read
  // and pressed.
  platform::install_user_interface(std::make_unique<QtUserInterface>([] { return false; }));
  struct Case {
    const char* press;
    int results_dialog_runs;
  } cases[] = {{"Yes", 1}, {"No", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    shell_state().no_data = true;
    shell_state().command_line.data_path = jcamp;
    int runs = 0;
    // The hook refers to `runs` of this round and is therefore emptied before the round ends.
    results_dialog_run() = [&runs](QWidget*, int, const AnalysisRunner&) {
      ++runs;
      engine_context().selected_component = 0;  // a confirmed result, which asks nothing more
      return std::optional<int>();
    };
    auto frame = make_frame();
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<std::string> buttons;
    // Looks for the box every 10 ms until it is up, then reads and answers it. The function refers
    // to itself and to the locals around it, so it has to live until the box is answered.
    std::function<void()> answer = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return QTimer::singleShot(10, answer);
      text = box->text();
      icon = box->icon();
      testing_support::save_screenshot(*box, "UNUSABLE-DATA-FILE");
      QAbstractButton* pressed = nullptr;
      for (QAbstractButton* button : box->buttons()) {
        buttons.push_back(button->text().toStdString());
        if (button->text() == c.press) pressed = button;
      }
      // Without a button of the wanted name the box is still closed; otherwise its modal loop
      // would keep the test from ending. The check of the button names then reports the
      // difference.
      if (pressed != nullptr)
        pressed->click();
      else
        box->reject();
    };
    QTimer::singleShot(10, answer);
    post_command(frame.get(), kCommandUnusableDataFile);
    // Delivers the posted command and returns only after the box has been answered, so the values
    // checked below are filled in by then.
    QApplication::processEvents();
    EXPECT_EQ(text.toStdString(), "KELVO: no usable data file: \"" + jcamp +
                                      "\"\r\n\r\nOpen the results dialog to load a result (Load "
                                      "Results)?");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(runs, c.results_dialog_runs);
    results_dialog_run() = nullptr;
  }
}

// Counts the idle ticks it is sent.
class TickCounter : public QObject {
 public:
  int ticks = 0;

 protected:
  // Ticks are posted events, so the count rises only when the test delivers them.
  void customEvent(QEvent* event) override {
    if (event->type() == kEventIdleTick) ++ticks;
  }
};

TEST_F(MainFrameTest, ElevenIdlePassesPostOneTickAndInputRestartsTheCount) {
  TickCounter target;
  IdleTick tick(&target);
  // Sends only this target's idle ticks, so other pending events cannot disturb the count.
  auto deliver = [&] { QCoreApplication::sendPostedEvents(&target, kEventIdleTick); };
  // Ten passes are one short of a tick; the eleventh posts it and sets the count back to 0.
  for (int pass = 0; pass < 10; ++pass) tick.pass();
  deliver();
  EXPECT_EQ(target.ticks, 0);
  tick.pass();
  deliver();
  EXPECT_EQ(target.ticks, 1);
  EXPECT_EQ(tick.count(), 0);

  for (int pass = 0; pass < 10; ++pass) tick.pass();
  QWidget widget;
  widget.show();
  // The key goes to a widget that has nothing to do with the target, so input to another window
  // restarts the count too. The ten passes before it are lost: the next pass is the first of a new
  // eleven, and the tick comes after ten more.
  QTest::keyClick(&widget, Qt::Key_X);  // input: the count starts again
  EXPECT_EQ(tick.count(), 0);
  tick.pass();
  deliver();
  EXPECT_EQ(target.ticks, 1);
  for (int pass = 0; pass < 10; ++pass) tick.pass();
  deliver();
  EXPECT_EQ(target.ticks, 2);
}

TEST_F(MainFrameTest, WithoutAFormatTheFirstActivationAsksForTheDefaultInstrumentOnce) {
  // Takes away the INFILE that SetUp wrote, which would keep the question from being asked.
  write_string_setting(ini.c_str(), kMainSection, "INFILE", nullptr);
  std::vector<std::string> asked;
  // It has to repeat and run beforehand, because an emit below does not return while a dialog is
  // open. Each dialog closed is noted, so one that opens a second time would show in `asked`.
  QTimer answer;  // closes each modal dialog that opens, as a user would
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      asked.push_back(modal->objectName().toStdString());
      static_cast<QDialog*>(modal)->reject();
    }
  });
  answer.start(5);
  // Not shown: a shown frame's own activation would race the emitted state changes.
  auto frame = std::make_unique<MainFrame>(AnalysisRunner{});
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  // The second activation must ask nothing, as the single name in `asked` confirms.
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  answer.stop();
  EXPECT_EQ(asked, std::vector<std::string>{"INSTRUMENT1"});
  // The dialog was rejected, and still a format is stored: 2.
  EXPECT_EQ(read_key(ini, "INFILE"), "2");
}

TEST_F(MainFrameTest, SettingsWithoutADataWindowOpensTheSettingsDialogAtTheLastPage) {
  // The page is shared state outside the dialog, so it can be set here before any settings dialog
  // exists.
  last_settings_page() = 5;
  int shown_page = -1;
  // Queued before the command, which blocks in the modal dialog until this rejects it. If the
  // dialog does not come up, shown_page keeps its -1.
  QTimer::singleShot(0, [&shown_page] {
    auto* dialog = dynamic_cast<SettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown_page = dialog->shown_page();
    dialog->reject();
  });
  auto frame = std::make_unique<MainFrame>(AnalysisRunner{});
  frame->dispatch_command(kCommandSettings);
  EXPECT_EQ(shown_page, 5);
}

}  // namespace
