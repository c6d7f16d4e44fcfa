// The results dialog over small .FIN texts and over the result the engine makes of the example
// run: its start, the automatic analysis, the lists at each security level, Confirm, Print, the
// hit choice, the context menus and the warnings about missed internal standards.
#include "main/results/pages/results_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/preprocessing/preprocessing.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/tests/example_run_setup.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/services/help.h"
#include "main/shell/tests/shell_fixture.h"
#include "platform/recording_common_dialogs.h"

namespace {

// The captions are compared as whole strings in messages_titled(), so a notice under any other
// title is not counted.
constexpr const char* kSecurityCaption = "KELVO: Security";

// A compound block of a result: its component line and its hits, each with a library spectrum.
// The first hit names the compound; the others are its hit lines.
std::string block(const std::string& scan, const std::string& rt,
                  const std::vector<std::string>& hits) {
  // The count after |Nh is taken from `hits`, so the component line and the hit blocks below it
  // agree. The retention time appears here and again in the extracted spectrum at the end, both
  // from the same argument.
  std::string text = std::string(40, '*') + "\r\n|SC" + scan + "|RT" + rt + "|PC80";
  text += "|Nh" + std::to_string(hits.size()) + "\r\n";
  // Entries are numbered from 3 and the match factor is worked out from the same number before it
  // is stepped. The first hit gets entry 3 and 900 - 100 * 0 = 900, the third gets entry 5 and 900
  // - 100 * 2 = 700. A tenth hit would get 0.
  int entry = 3;
  for (const std::string& hit : hits) {
    // Net match factors 900, 800, 700, ... in the order of the hits.
    text +=
        "|CA64-17-5|NA" + hit + "\r\n|CO|FN" + std::to_string(900 - 100 * (entry - 3)) + "\r\n\r\n";
    text += "LIBRARY SPECTRUM\r\nNAME: Library Entry #" + std::to_string(entry++) +
            "\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n";
  }
  return text + "EXTRACTED SPECTRUM\r\nNAME: |SC" + scan + "|RT" + rt +
         "\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n";
}

// A result of analysis type `type` with the blocks behind its count line; `qaqc` after them.
std::string result(int type, int count, const std::string& blocks, const std::string& qaqc = "") {
  // `count` is written as given and not compared with `blocks`, so the caller must pass the number
  // of blocks it really supplies. `type` ends up in the |TY field of the state line.
  return "STATE:|F70|W10|S3|L35|M600|D0|TY" + std::to_string(type) +
         "|RE1|FL\r\n|HDheader|FI/data/RUN1.D/DATA.MS\r\nNOISE: K=2.00\r\n\r\n" +
         std::to_string(count) + " Identified Compounds\r\n\r\n" + blocks + qaqc;
}

// Two compounds, Ethanol with the hit lines Methanol and Propanol, and Water: four match lines.
const std::string kTwoCompounds =
    result(0, 2,
           block("120", "5.1000", {"Ethanol", "Methanol", "Propanol"}) +
               block("340", "6.2000", {"Water"}));

QListWidget* list(QWidget* dialog, int id) {
  return find_control_as<QListWidget>(dialog, id);
}

std::string box_text(QWidget* dialog, int id) {
  return find_control_as<QPlainTextEdit>(dialog, id)->toPlainText().toStdString();
}

// Clicks (or double-clicks) a line of a list as the user would.
void click_line(QListWidget* widget, int row, bool twice = false) {
  // The position comes from the laid-out row, so the list must be shown and the row in view when
  // this is called.
  const QPoint at = widget->visualItemRect(widget->item(row)).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
  // A double click is sent after an ordinary click on the same row, so the single click's
  // selection has already happened when it arrives.
  if (twice) QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
  // Delivers whatever the click posted to the event queue, so that a test can check the outcome in
  // its next statement.
  QCoreApplication::sendPostedEvents();
}

// Each test starts with a fresh INI file, an empty library index and recorded common dialogs.
// These are program-wide settings, so what SetUp() installs has to be taken back in TearDown() or
// it would reach the next test. The application object is started once for the whole suite.
class ResultsDialogTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    ShellFixture::SetUp();
    target_library_index() = LibraryFileIndex();
    // SHOWBEST=0 makes all hit lines the starting state: with kTwoCompounds the identification
    // list then has four lines instead of two.
    ini = dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nSHOWBEST=0\r\n");
    set_context_path(context().ini_file, ini.c_str());
    set_context_path(context().program_folder, dir.path().c_str());
    dialogs = &platform::install_recording_common_dialogs();
  }
  // Undoes the fixture's own changes first and the base fixture last, the reverse of SetUp(). The
  // report hooks must go as well, since the print test leaves lambdas in them that refer to its
  // local variables.
  void TearDown() override {
    reset_report_printing();
    platform::install_common_dialogs(nullptr);
    target_library_index() = LibraryFileIndex();
    ShellFixture::TearDown();
  }

  // Makes `text` the current result.
  std::string use(const std::string& text) {
    // The same file name is used each time, so a second call in one test overwrites the earlier
    // result.
    const std::string path = dir.write("RUN1.FIN", text);
    set_context_path(context().results_path, path.c_str());
    return path;
  }
  // The dialog over the current result, shown as the frame shows it.
  std::unique_ptr<ResultsDialog> open(int parameter = 0, AnalysisRunner runner = {}) {
    auto dialog = std::make_unique<ResultsDialog>(nullptr, parameter, std::move(runner));
    dialog->show();
    QCoreApplication::sendPostedEvents();
    return dialog;
  }
  // Counts over everything recorded since `ui->events` was last cleared, which is why looping
  // tests clear it at the start of each case.
  int messages_titled(const std::string& caption) {
    int n = 0;
    for (const platform::UiEvent& e : ui->events) n += e.caption == caption;
    return n;
  }

  // Path of the INI file written by SetUp(); tests read it back to see what the dialog stored.
  std::string ini;
  // Borrowed from the installed recorder. `paths` holds the answers a file dialog will give and
  // `calls` what was asked of it.
  platform::RecordingCommonDialogs* dialogs = nullptr;
};

TEST_F(ResultsDialogTest, AutomaticStartAnalysesAndAnAutomaticExitEnds) {
  // The INI's AUTOEXIT says the opposite of the run's mode: only the mode counts.
  struct Case {
    // The attended case is the only one that has to stay open and the only one that shows a
    // message. Its AUTOEXIT=1 would close it if the INI key counted, just as AUTOEXIT=0 would keep
    // the first two open.
    const char* name;
    bool unattended;
    const char* ini_keys;
    int answer;  // of the analysis
    bool ends_by_itself;
    int messages;
  } cases[] = {
      {"automatic exit, success", true, "AUTOEXIT=0\r\n", 0, true, 0},
      {"automatic exit, too few scans", true, "AUTOEXIT=0\r\n", kErrorTooFewScans, true, 0},
      // -5 is also the code of a run without a progress window: it must not pass for one.
      {"automatic exit, out of memory", true, "", kErrorOutOfMemory, true, 0},
      {"attended, too few scans", false, "AUTOEXIT=1\r\n", kErrorTooFewScans, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->events.clear();
    const std::string ini_file =
        dir.write("dazido.ini", std::string("[DA-ZIDO PARMS]\r\n") + c.ini_keys);
    set_context_path(context().ini_file, ini_file.c_str());
    set_auto_exit(c.unattended);
    context().automatic_analysis = 1;
    int runs = 0;
    // The runner only counts its calls and returns the case's code, so the dialog's reaction to
    // each code is tested without an analysis.
    ResultsDialog dialog(nullptr, 0, [&](AnalysisContext*) {
      ++runs;
      return c.answer;
    });
    bool closed_by_test = false;
    // exec() blocks until the dialog ends, so a dialog that stays open needs this timer to close
    // it. One that ends by itself does so earlier, and the timer then never fires, because its
    // context object `dialog` is destroyed at the end of the pass.
    QTimer::singleShot(500, &dialog, [&] {
      closed_by_test = true;
      // The answer has to be queued before reject(), which asks its question before it returns.
      ui->answers.push_back(platform::kAnswerYes);  // "Are you sure?"
      dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(closed_by_test, !c.ends_by_itself);
    ASSERT_TRUE(dialog.analysis_code());
    EXPECT_EQ(*dialog.analysis_code(), c.answer);
    // Counts messages only. The exit question of the attended case is recorded as a different kind
    // of event and does not add to the expected 1.
    EXPECT_EQ(ui->count(platform::UiEvent::Message), c.messages);
    EXPECT_EQ(engine_context().selected_component, -1);
  }
}

TEST_F(ResultsDialogTest, AStartWithoutDataAsksForAResultAndListsIt) {
  const std::string path = use(kTwoCompounds);
  // use() has made the file current; clearing the path leaves the file on disk but not chosen, so
  // the dialog has to ask for it.
  set_context_path(context().results_path, "");
  shell_state().no_data = true;
  // The recorded file dialog hands this path back, as if the user had picked it.
  dialogs->paths.push_back(path);
  auto dialog = open();
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].title, "Select Results Data");
  EXPECT_EQ(list(dialog.get(), kRetentionTimeList)->count(), 2);
  EXPECT_EQ(list(dialog.get(), kRetentionTimeList)->currentRow(), 0);
  EXPECT_NE(box_text(dialog.get(), kComponentBox), "");
  EXPECT_EQ(find_control_as<QLabel>(dialog.get(), kCountLabel)->text(),
            "2 identifications have been made:");
}

TEST_F(ResultsDialogTest, ListClicksDoNothingAtTheHighestLevel) {
  // At level 5 a click leaves compound 0 selected and a double click leaves the two best-hit
  // lines. At 4 and 1 the click moves to compound 1 and the double click opens the list to all
  // four lines.
  struct Case {
    int level;
    int selected_after_click;
    int lines_after_double_click;  // of the identification list, best hits only
  } cases[] = {{5, 0, 2}, {4, 1, 4}, {1, 1, 4}};
  use(kTwoCompounds);
  write_int_setting(ini.c_str(), kMainSection, "SHOWBEST", 1);
  context().settings.show_best = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    auto dialog = open();
    ASSERT_EQ(dialog->selected_component(), 0);
    const std::string first_text = box_text(dialog.get(), kComponentBox);
    // Raised only after the dialog is open, so the level affects the clicks and not the start. It
    // is put back to 1 at the end of the pass for the next opening.
    shell_state().security_level = c.level;
    click_line(list(dialog.get(), kRetentionTimeList), 1);
    EXPECT_EQ(dialog->selected_component(), c.selected_after_click);
    // The component text must be unchanged exactly when the selection stayed at 0; a changed
    // selection with the old text fails as well.
    EXPECT_EQ(box_text(dialog.get(), kComponentBox) == first_text, c.selected_after_click == 0);
    click_line(list(dialog.get(), kIdentificationLines), 0, true);
    EXPECT_EQ(list(dialog.get(), kIdentificationLines)->count(), c.lines_after_double_click);
    shell_state().security_level = 1;
  }
}

TEST_F(ResultsDialogTest, TheThirdHitLineSelectsItsHit) {
  use(kTwoCompounds);
  auto dialog = open();
  ASSERT_EQ(list(dialog.get(), kIdentificationLines)->count(), 4);
  // The rows are Ethanol, Methanol, Propanol and Water, so row 3 is the first hit of the second
  // compound. Going there first makes the next click change both the compound and the hit.
  click_line(list(dialog.get(), kIdentificationLines), 3);
  EXPECT_EQ(dialog->selected_component(), 1);
  EXPECT_EQ(list(dialog.get(), kRetentionTimeList)->currentRow(), 1);
  click_line(list(dialog.get(), kIdentificationLines), 2);
  EXPECT_EQ(dialog->selected_component(), 0);
  EXPECT_EQ(dialog->selected_hit(), 2);
  EXPECT_EQ(list(dialog.get(), kRetentionTimeList)->currentRow(), 0);
  // Propanol is the third hit of its block and so carries 900 - 200 = 700, which shows that the
  // match box follows the chosen hit and not the compound's first one.
  EXPECT_NE(box_text(dialog.get(), kMatchBox).find("Net = 700"), std::string::npos);
}

// The data window Confirm opens is told the compound and hit chosen last, through the master
// context.
TEST_F(ResultsDialogTest, ConfirmLeavesTheChosenCompoundAndHitInTheMasterContext) {
  // Row 2 of the identification list stands for compound 0, hit 2. A row of the retention time
  // list names only a compound, so its hit has to be 0.
  struct Case {
    int list;
    int line;
    int component;
    int hit;
  } cases[] = {{kIdentificationLines, 2, 0, 2}, {kRetentionTimeList, 1, 1, 0}};
  use(kTwoCompounds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine_context().selected_component = -1;
    // Neither -1 nor 5 is a valid choice in this result, so a value that Confirm failed to write
    // cannot pass for the expected one.
    engine_context().selected_hit = 5;
    auto dialog = open();
    click_line(list(dialog.get(), kIdentificationLines), 3);  // another compound's hit first
    click_line(list(dialog.get(), c.list), c.line);
    find_control_as<QAbstractButton>(dialog.get(), kConfirmButton)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(engine_context().selected_component, c.component);
    EXPECT_EQ(engine_context().selected_hit, c.hit);
  }
}

TEST_F(ResultsDialogTest, ConfirmFollowsTheSecurityLevel) {
  // `ends` decides four checks at once: the dialog closes, the compound reaches the master
  // context, preprocessing is marked as needed and the dialog result is Accepted. When Confirm is
  // refused, the values set before it must still be there.
  struct Case {
    int level;
    int notices;
    bool ends;
  } cases[] = {
      {4, 1, false},  // the notice alone
      {3, 1, false},  // the security gate, which never takes a password, refuses
      {2, 0, true},
      {1, 0, true},
  };
  use(kTwoCompounds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ui->events.clear();
    engine_context().selected_component = -1;
    context().settings.preprocessing_needed = 0;
    auto dialog = open();
    click_line(list(dialog.get(), kRetentionTimeList), 1);
    // Set after the click on the list, so that the click runs at the level left by the case
    // before. That is at most 4, where list clicks still select.
    shell_state().security_level = c.level;
    dialog->command(kConfirmButton);
    EXPECT_EQ(messages_titled(kSecurityCaption), c.notices);
    EXPECT_EQ(dialog->isVisible(), !c.ends);
    EXPECT_EQ(engine_context().selected_component, c.ends ? 1 : -1);
    EXPECT_EQ(context().settings.preprocessing_needed, c.ends ? 1 : 0);
    if (c.ends) {
      EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
  }
}

TEST_F(ResultsDialogTest, PrintAsksThePrintDialogOrEndsWithoutAResult) {
  // Outside confirmation mode the print dialog decides, and both kAnswerOk and kPrintAndKeepDialog
  // print once with the results dialog left open. In confirmation mode no print dialog appears: a
  // message is answered instead, and OK prints and ends the dialog.
  struct Case {
    const char* name;
    bool with_result;
    bool confirmation;
    int answer;  // of the print dialog, or of message 55 in confirmation mode
    int dialogs_shown;
    int printed;
    bool ends;
  } cases[] = {
      {"no result", false, false, platform::kAnswerOk, 0, 0, true},
      {"cancelled", true, false, platform::kAnswerCancel, 1, 0, false},
      {"printed", true, false, platform::kAnswerOk, 1, 1, false},
      {"printed, dialog kept", true, false, kPrintAndKeepDialog, 1, 1, false},
      {"confirmation, printed", true, true, platform::kAnswerOk, 0, 1, true},
      {"confirmation, cancelled", true, true, platform::kAnswerCancel, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->events.clear();
    use(kTwoCompounds);
    // The path names a file that was never written, so there is a current name but no result
    // behind it.
    if (!c.with_result) set_context_path(context().results_path, dir.file("NONE.FIN").c_str());
    auto dialog = open();
    dialog->review().confirmation_mode = c.confirmation;
    int shown = 0;
    int printed = 0;
    // Both hooks refer to variables of this pass, so every pass has to install its own before it
    // calls the command.
    report_printing().run_print_dialog = [&](QWidget*) {
      ++shown;
      return c.answer;
    };
    report_printing().print_text_report = [&](QWidget*) { return ++printed; };
    // Only confirmation mode takes its answer from this queue. Queued in the other cases, it would
    // wait there for some later question.
    if (c.confirmation) ui->answers.push_back(c.answer);
    dialog->command(kResultsPrint);
    EXPECT_EQ(shown, c.dialogs_shown);
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(dialog->isVisible(), !c.ends);
    const std::vector<std::string> texts = ui->message_texts();
    const bool told =
        std::find(texts.begin(), texts.end(), "There is no result to print!") != texts.end();
    EXPECT_EQ(told, !c.with_result);
    if (c.ends) {
      EXPECT_EQ(engine_context().selected_component, -1);
    }
  }
}

TEST_F(ResultsDialogTest, BestHitsOnlyIsStoredAndLeavesHeaders) {
  use(kTwoCompounds);
  auto dialog = open();
  QListWidget* identifications = list(dialog.get(), kIdentificationLines);
  ASSERT_EQ(identifications->count(), 4);
  // One command has to change three places: the INI key, the setting in memory and the list on
  // screen.
  dialog->command(kCommandBestHitsOnly);
  EXPECT_EQ(read_key(ini, "SHOWBEST"), "1");
  EXPECT_EQ(context().settings.show_best, 1);
  // One line per compound is left, its first hit: Methanol and Propanol disappear while Ethanol
  // and Water stay.
  ASSERT_EQ(identifications->count(), 2);
  EXPECT_EQ(identifications->item(0)->text(), "Ethanol");
  EXPECT_EQ(identifications->item(1)->text(), "Water");
  dialog->command(kCommandAllHits);
  EXPECT_EQ(read_key(ini, "SHOWBEST"), "0");
  EXPECT_EQ(identifications->count(), 4);
}

TEST_F(ResultsDialogTest, DoneAsksAndNoKeepsTheDialog) {
  use(kTwoCompounds);
  auto dialog = open();
  // Each Done uses up one queued answer. No has to leave the dialog open for the second round,
  // where Yes closes it with Accepted and with no compound chosen.
  ui->answers.push_back(platform::kAnswerNo);
  dialog->command(kResultsDone);
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(ui->count(platform::UiEvent::Question), 1);
  EXPECT_EQ(ui->events.back().caption, "Exit from Program?");
  ui->answers.push_back(platform::kAnswerYes);
  dialog->command(kResultsDone);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(engine_context().selected_component, -1);
}

TEST_F(ResultsDialogTest, HelpOpensTheDialogsTopic) {
  use(kTwoCompounds);
  auto dialog = open();
  // Set to the frame's context after the opening, so that the last check can only hold if the help
  // command itself changed it.
  current_help_context() = kFrameHelpContext;
  dialog->command(kResultsHelp);
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs->calls[0].topic, help_topic_for(1008));
  EXPECT_EQ(current_help_context(), kResultsHelpContext);  // the frame's F1 follows
}

// KEEPNOGCMS 1 keeps the data window closed after a run: Confirm is disabled while the first
// compound is selected.
TEST_F(ResultsDialogTest, KeepNoGcmsDisablesConfirmAfterARun) {
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    write_int_setting(ini.c_str(), kMainSection, "KEEPNOGCMS", keep);
    set_context_path(context().results_path, "");
    context().automatic_analysis = 1;
    // The runner acts as the engine: the path is empty until it writes the result and makes it
    // current, and its 0 reports success.
    auto dialog = open(0, [&](AnalysisContext*) {
      use(kTwoCompounds);
      return 0;
    });
    ASSERT_EQ(list(dialog.get(), kRetentionTimeList)->count(), 2);
    EXPECT_EQ(find_control(dialog.get(), kConfirmButton)->isEnabled(), keep == 0);
  }
}

// Before a result names its data file, the group names the data: a folder format its folder.
TEST_F(ResultsDialogTest, TheGroupNamesTheDataFolderOrFile) {
  // For type 0 the last folder is the name, so EXAMPLE.D/DATA.MS gives EXAMPLE.D. For type 2 the
  // title has the file with its last folder, runs/RUN1.CDF, without the test folder in front.
  struct Case {
    int type;
    const char* path;
    const char* title;
  } cases[] = {
      {0, "runs/EXAMPLE.D/DATA.MS", "Data: EXAMPLE.D"},
      {2, "runs/RUN1.CDF", "Data: runs/RUN1.CDF"},
  };
  // No result can be read from this path, so the title has to come from the data path in the
  // context.
  set_context_path(context().results_path, dir.file("NONE.FIN").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    set_context_path(context().data_path, dir.file(c.path).c_str());
    context().data_file_type = c.type;
    auto dialog = open();
    EXPECT_EQ(find_control_as<QGroupBox>(dialog.get(), kResultsDataGroup)->title().toStdString(),
              c.title);
  }
}

// After a successful run that uses internal standards, each "Missed " line of the QA/QC text is
// a warning; a run of another type warns of nothing.
TEST_F(ResultsDialogTest, MissedStandardsOfAnInternalStandardsRunAreWarned) {
  // The Found line between the two Missed lines must not produce a warning, and the warnings must
  // keep the order of the text.
  const std::string qaqc =
      "QA/QC:\r\nMissed IS Toluene-d8\r\nFound IS Naphthalene-d8\r\nMissed IS Phenanthrene-d10\r\n"
      "\r\n";
  for (int type : {2, 3, 0}) {
    SCOPED_TRACE(type);
    ui->events.clear();
    set_context_path(context().results_path, "");
    context().automatic_analysis = 1;
    // The first "****" starts the first compound block, so the cut drops the old state and count
    // lines and result() puts new ones with this pass's type in front of the same blocks.
    const std::string text =
        result(type, 2, kTwoCompounds.substr(kTwoCompounds.find("****")), qaqc);
    auto dialog = open(0, [&](AnalysisContext* run) {
      use(text);
      // The type is set in the run's context as well as in the text, so both agree on it.
      run->analysis_type = type;
      return 0;
    });
    ASSERT_TRUE(dialog->analysis_code());
    EXPECT_EQ(list(dialog.get(), kRetentionTimeList)->count(), 2);
    std::vector<std::string> warnings;
    for (const platform::UiEvent& e : ui->events)
      if (e.caption == "QA/QC: Internal Standards") warnings.push_back(e.text);
    if (type == 0) {
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Missed IS Toluene-d8 see QA/QC for details",
                                        "Missed IS Phenanthrene-d10 see QA/QC for details"}));
  }
}

// Shows the menu of a control of the dialog, hands it to `check` and triggers its item `item`.
void right_click(QWidget* dialog, int control_id, int item,
                 const std::function<void(QMenu&)>& check) {
  // Queued before the click, so that it is already waiting when the menu opens. It captures by
  // value and so holds its own copy of `check`. If no menu is open it returns without calling
  // `check`, and the caller's variables keep their starting values.
  QTimer::singleShot(0, [=] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    check(*menu);
    const QList<QAction*> actions = menu->actions();
    // An `item` of -1 triggers nothing and only lets `check` look at the menu.
    if (item >= 0 && item < actions.size()) actions[item]->trigger();
    menu->close();
  });
  auto* control = qobject_cast<QAbstractScrollArea*>(find_control(dialog, control_id));
  // The click goes to the viewport, the part of a scroll area that receives the mouse; lists and
  // text boxes can both be passed because both are scroll areas.
  QTest::mouseClick(control->viewport(), Qt::RightButton, {}, QPoint(12, 12));
}

TEST_F(ResultsDialogTest, TheListsMenuChoosesTheHitsShown) {
  use(kTwoCompounds);
  write_int_setting(ini.c_str(), kMainSection, "SHOWBEST", 1);
  context().settings.show_best = 1;
  auto dialog = open();
  ASSERT_EQ(list(dialog.get(), kIdentificationLines)->count(), 2);
  std::vector<bool> checked;
  right_click(dialog.get(), kIdentificationLines, 1, [&](QMenu& menu) {
    // `check` runs before the item is triggered, so these are the marks the menu opened with: best
    // hits on, all hits off. The comparison below also fixes the number of items at two.
    for (QAction* action : menu.actions()) checked.push_back(action->isChecked());
  });
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(checked, (std::vector<bool>{true, false}));
  EXPECT_EQ(list(dialog.get(), kIdentificationLines)->count(), 4);
  EXPECT_EQ(read_key(ini, "SHOWBEST"), "0");
}

TEST_F(ResultsDialogTest, ViewOptionsOverTheMatchBoxShowTheMatchColumns) {
  struct Case {
    int box;
    bool match_columns;
  } cases[] = {{kMatchBox, true}, {kComponentBox, false}};
  use(kTwoCompounds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto dialog = open();
    std::string opened;
    bool match_columns = false;
    right_click(dialog.get(), c.box, 0, [](QMenu&) {});
    // Queued after the menu has closed, to run while the options dialog is open during the
    // delivery of posted events below. Without done(0) that modal dialog would keep the test
    // waiting.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // If no other dialog opened, `opened` stays empty and the name check below fails.
      if (modal == nullptr || modal == dialog.get()) return;
      opened = modal->objectName().toStdString();
      match_columns = find_control_as<QRadioButton>(modal, kShowMatchColumns)->isChecked();
      static_cast<QDialog*>(modal)->done(0);
    });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(opened, "VIEWOPTMOD");
    EXPECT_EQ(match_columns, c.match_columns);
  }
}

// Analyze runs the real engine on the example run and lists what its result names; the pictures
// of the seven pages and of the lists' menu are taken over that result.
TEST_F(ResultsDialogTest, AnalyzeRunsTheEngineAndListsItsResult) {
  testing_support::prepare_example_run(dir, "dazido.ini", "SHOWBEST=0\r\n");
  context().automatic_analysis = 1;
  // Here the runner is the engine's own entry point, so the result on disk comes from a real
  // analysis.
  auto dialog = open(0, analyze_data_file);
  ASSERT_TRUE(dialog->analysis_code());
  ASSERT_EQ(*dialog->analysis_code(), 0);
  const std::string fin = dir.read("EXAMPLE.FIN");
  const std::size_t count_line = fin.find(" Identified Compounds");
  ASSERT_NE(count_line, std::string::npos);
  // Goes back from the words to the start of their line and reads the number there; atoi stops at
  // the blank after it. If the count stood on the first line, rfind would give npos, and npos + 1
  // wraps to 0, the start of the text.
  const int counted = std::atoi(fin.c_str() + fin.rfind('\n', count_line) + 1);
  ASSERT_GT(counted, 0);
  QListWidget* rt = list(dialog.get(), kRetentionTimeList);
  ASSERT_EQ(rt->count(), counted);
  EXPECT_EQ(rt->currentRow(), 0);
  EXPECT_EQ(list(dialog.get(), kIdentificationLines)->currentRow(), 0);
  EXPECT_NE(box_text(dialog.get(), kComponentBox), "");
  EXPECT_EQ(find_control_as<QLabel>(dialog.get(), kCountLabel)->text(),
            QStringLiteral("%1 identifications have been made:").arg(counted));
  // The first word of each row is its retention time. The bars on both sides make the whole field
  // match, so 5.1 would not be found in |RT5.1000|.
  for (int i = 0; i < rt->count(); ++i)
    EXPECT_NE(fin.find("|RT" + rt->item(i)->text().section(' ', 0, 0).toStdString() + "|"),
              std::string::npos)
        << i;

  auto* tabs = find_control_as<QTabWidget>(dialog.get(), kResultsTabs);
  ASSERT_EQ(tabs->count(), kResultsPageCount);
  // The names are matched to the tabs by position, so their order must be that of ResultsPage and
  // there must be one for each page.
  const char* pictures[] = {"Library", "Spectra", "Settings", "Standards", "QAQC", "SN", "Options"};
  for (int i = 0; i < kResultsPageCount; ++i) {
    tabs->setCurrentIndex(i);
    // Lets the page just chosen be laid out and painted before its picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->page(static_cast<ResultsPage>(i))->isVisible()) << i;
    testing_support::save_screenshot(*dialog, QStringLiteral("MAINRESULT1-") + pictures[i]);
  }
  // The loop ends on the last tab; the list has to be on the visible page again to take the click.
  tabs->setCurrentIndex(kLibraryPage);
  right_click(dialog.get(), kRetentionTimeList, -1, [&](QMenu& menu) {
    // The menu as it shows over the dialog.
    QPixmap picture = dialog->grab();
    // The menu is a window of its own and is not part of the dialog's grab, so it is drawn on top,
    // with its screen position converted to the dialog's coordinates.
    QPainter painter(&picture);
    painter.drawPixmap(dialog->mapFromGlobal(menu.pos()), menu.grab());
    // Painting has to end before the pixmap is handed to the label, which serves only as a widget
    // for save_screenshot().
    painter.end();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    testing_support::save_screenshot(shown, QStringLiteral("POPUPCONTROLS"));
  });
}

}  // namespace
