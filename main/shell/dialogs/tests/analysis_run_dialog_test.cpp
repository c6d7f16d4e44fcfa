// Tests of the run dialog and the calibration warning: the checks of the input files, the
// warning line and buttons by analysis type, asking for a data file that does not fit its type,
// Run through the warning, and Cancel putting the type and the data file back.
#include "main/shell/dialogs/analysis_run_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/string_table.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/recording_common_dialogs.h"

namespace {

// The inputs a case leaves out.
enum Missing : unsigned {
  // The values are single bits, so that a case can leave out several inputs at once: kData |
  // kLibrary is 3.
  kNone = 0,
  kData = 1,
  kLibrary = 2,
  kCid = 4,
  kCalibration = 8,
  kStandards = 16,
  kCalibrationLibrary = 32,
  kCalibrationFolder = 64,  // CALIBLIB lies in a folder that does not exist
  kMspLibrary = 128,        // LIB is an .MSP library, which has no CID file
};

// Gives each test a context whose input files really exist in a temporary folder, or are left out
// on purpose. A test calls make_inputs(), stores the settings it needs and then either just makes
// the dialog or runs it through run().
class AnalysisRunDialogTest : public ShellWidgetFixture {
 protected:
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    store("");
    // The replacement counts the call and returns 0 at once, so that no modal dialog waits for a
    // user during a test.
    install_data_file_dialog([this](void*, std::string*, const char*, int*, int*) {
      ++data_dialogs;
      return 0;
    });
  }
  void TearDown() override {
    // The replacement refers to this fixture and has to be taken out before the fixture is
    // destroyed.
    install_data_file_dialog({});
    ShellWidgetFixture::TearDown();
  }
  // Makes the context's input files, leaving out the `missing` ones.
  void make_inputs(unsigned missing) {
    AnalysisContext& c = context();
    const auto place = [&](char(&field)[kContextPathLength], const char* name, unsigned bit) {
      const std::string path = dir.file(name);
      // Removed first because tests call make_inputs() once per case, and a file from an earlier
      // case would otherwise still be there.
      std::filesystem::remove(path);
      if ((missing & bit) == 0) dir.write(name, "x");
      // The path is set even when the file is left out: the context then names a file that is not
      // on the disk, which is what the checks have to notice.
      set_context_path(field, path.c_str());
    };
    place(c.data_path, "RUN.CDF", kData);
    c.data_file_type = 2;
    place(c.lib_path, (missing & kMspLibrary) != 0 ? "main.msp" : "main.MSL", kLibrary);
    // The CID file has no path of its own in the context; it lies beside the library under the
    // same base name, so place() does not fit it.
    std::filesystem::remove(dir.file("main.CID"));
    if ((missing & (kCid | kMspLibrary)) == 0) dir.write("main.CID", "x");
    place(c.calib_lib_path, "dazido.cal", kCalibration);
    // Replaces the path that place() has just set. The folder "gone" is not created, so here the
    // folder is missing and not just the file.
    if ((missing & kCalibrationFolder) != 0)
      set_context_path(c.calib_lib_path, dir.file("gone/dazido.cal").c_str());
    place(c.intern_ri_path, "standards.MSL", kStandards);
    place(c.extern_ri_path, "calibration.MSL", kCalibrationLibrary);
  }
  // Runs the dialog, doing `act` on it once it is up; the dialog's answer.
  int run(const std::function<void(AnalysisRunDialog&)>& act) {
    AnalysisRunDialog dialog(nullptr);
    // The timer fires once exec() runs its event loop, so `act` gets a dialog that is already up.
    // `act` has to end the dialog, or exec() would not return.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
  }
  static QPushButton* button(QWidget& dialog, int id) {
    return find_control_as<QPushButton>(&dialog, id);
  }
  // The id has to belong to a label of the dialog, since the result of the search is used
  // directly.
  static std::string text(QWidget& dialog, int id) {
    return find_control_as<QLabel>(&dialog, id)->text().toStdString();
  }

  int data_dialogs = 0;
};

TEST_F(AnalysisRunDialogTest, TheInputChecksNameTheFirstMissingFileOfTheType) {
  struct Case {
    int type;
    unsigned missing;
    // 1 lets the run start; the other numbers here are string ids of the refusal, as the tests of
    // Run show for 113 and 118.
    int result;
  };
  // Cases with several missing files fix the order of the checks. Type 3 without calibration and
  // standards gives 113, and 112 only when the standards are there; type 7 gives 116 with
  // everything present but 118 without the CID file. Type 4 accepts a missing calibration file but
  // not a missing folder for it (115), while type 5 accepts the missing folder and asks for the
  // calibration library (114).
  const Case cases[] = {
      {0, kNone, 1},
      {0, kData | kLibrary, 110},
      {0, kLibrary, 111},
      {0, kCid, 118},
      {0, kMspLibrary, 1},
      {6, kCalibration | kStandards | kCalibrationLibrary, 1},
      {7, kNone, 116},
      {7, kCid, 118},
      {1, kCalibration | kStandards, 112},
      {2, kCalibration | kStandards, 113},
      {3, kCalibration | kStandards, 113},
      {3, kCalibration, 112},
      {4, kLibrary | kCid | kStandards, 1},
      {4, kCalibration, 1},
      {5, kCalibrationLibrary, 114},
      {4, kCalibrationFolder, 115},
      {4, kCalibrationFolder | kCalibrationLibrary, 115},
      {5, kCalibrationFolder, 1},
  };
  for (const Case& c : cases) {
    // The missing inputs are printed as the sum of their bits: "3 missing 24" is type 3 without
    // calibration (8) and standards (16).
    SCOPED_TRACE(std::to_string(c.type) + " missing " + std::to_string(c.missing));
    make_inputs(c.missing);
    context().analysis_type = c.type;
    EXPECT_EQ(check_run_inputs(context()), c.result);
  }
}

TEST_F(AnalysisRunDialogTest, TheWarningAndTheButtonsFollowTheAnalysisType) {
  struct Case {
    int type;
    // Whether the results path names a file that exists; in these cases the warning line is empty
    // without one.
    bool results;
    int warning;  // string id, 0 for an empty line
    bool calibration;
    bool standards;
    const char* library_button;
  };
  const Case cases[] = {
      {0, true, 74, false, false, "Target &Library ..."},
      {0, false, 0, false, false, "Target &Library ..."},
      {1, true, 74, true, false, "Target &Library ..."},
      {2, true, 74, false, true, "Target &Library ..."},
      {3, false, 0, true, true, "Target &Library ..."},
      {4, true, 76, true, false, "Calib/Stds. &Lib. ..."},
      {4, false, 0, true, false, "Calib/Stds. &Lib. ..."},
      {5, true, 74, true, false, "Calib/Stds. &Lib. ..."},
      {6, true, 74, false, false, "Target &Library ..."},
  };
  make_inputs(kNone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Has to come before the dialog is made, since the constructor takes the analysis type from
    // the settings, as the first two checks confirm.
    store("ANALMODE=" + std::to_string(c.type) + "\r\n");
    // The INI file serves as a results file that exists, none.FIN as one that does not.
    set_context_path(context().results_path, (c.results ? ini : dir.file("none.FIN")).c_str());
    AnalysisRunDialog dialog(nullptr);
    EXPECT_EQ(context().analysis_type, c.type);
    EXPECT_EQ(find_control_as<QComboBox>(&dialog, kRunAnalysisType)->currentIndex(), c.type);
    const char* warning = c.warning != 0 ? load_program_string(c.warning) : "";
    EXPECT_EQ(text(dialog, kRunWarningLine), warning);
    EXPECT_EQ(button(dialog, kRunCalibration)->isEnabled(), c.calibration);
    EXPECT_EQ(button(dialog, kRunStandards)->isEnabled(), c.standards);
    EXPECT_EQ(button(dialog, kRunLibrary)->text().toStdString(), c.library_button);
    // Types 4 and 5 work on the calibration library, so the library line shows extern_ri_path and
    // the button carries the other caption.
    const bool calibrates = c.type == 4 || c.type == 5;
    EXPECT_EQ(text(dialog, kRunLibraryText),
              calibrates ? context().extern_ri_path : context().lib_path);
  }
  AnalysisRunDialog dialog(nullptr);
  const QPalette colours = find_control_as<QLabel>(&dialog, kRunWarningLine)->palette();
  EXPECT_EQ(colours.color(QPalette::WindowText), QColor(192, 0, 0));
  EXPECT_EQ(colours.color(QPalette::Window), QColor(192, 192, 192));
}

TEST_F(AnalysisRunDialogTest, ADataPathThatDoesNotFitItsTypeAsksForDataAtOnce) {
  struct Case {
    const char* path;
    int data_file_type;
    int asks;
  };
  // A path ending in DATA.MS, in whatever letter case and with either separator, fits type 0 and
  // not type 12; run1.raw is the other way round. Only the pairs that do not fit ask, once each.
  const Case cases[] = {
      {"/data/RUN1.D/DATA.MS", 12, 1}, {"C:\\data\\run1.d\\data.ms", 12, 1},
      {"/data/Run1.d/Data.Ms", 0, 0},  {"C:\\DATA\\RUN1.D\\DATA.MS", 0, 0},
      {"/data/run1.raw", 12, 0},       {"/data/run1.raw", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The counter belongs to the fixture and would otherwise run on from the case before.
    data_dialogs = 0;
    set_context_path(context().data_path, c.path);
    context().data_file_type = c.data_file_type;
    AnalysisRunDialog dialog(nullptr);
    EXPECT_EQ(data_dialogs, 0);  // asked once the dialog runs, not while it is made
    // Delivers what the constructor posted to the dialog without starting exec(), which something
    // would then have to end.
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(data_dialogs, c.asks);
  }
}

TEST_F(AnalysisRunDialogTest, RunRefusesWithTheMessageOfTheMissingFileAndStaysOpen) {
  // With both files gone, type 3 reports the standards first, hence string 113 below.
  make_inputs(kCalibration | kStandards);
  store("ANALMODE=3\r\n");
  bool stayed = false;
  const int answer = run([&](AnalysisRunDialog& dialog) {
    button(dialog, kRunAnswer)->click();
    // Has to be read while the dialog runs; after exec() it is hidden in any case.
    stayed = dialog.isVisible();
    button(dialog, kCancelAnswer)->click();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answer, kCancelAnswer);
  // Stops the test here when the count is wrong, because events[0] is read next.
  ASSERT_EQ(ui->count(platform::UiEvent::Message), 1);
  EXPECT_EQ(ui->events[0].caption, kRunCaption);
  EXPECT_EQ(ui->events[0].text, std::string(load_program_string(113)));
}

// Run with a target library whose CID file is missing: an .MSL library is offered the file, as
// on the Libr. page, and runs once it is built; otherwise the message names what is missing and
// how to go on.
TEST_F(AnalysisRunDialogTest, RunOffersTheMissingCidFileOrSaysHowToGetOne) {
  // The refusal is string 118, a blank line and then the part that differs from case to case.
  const std::string refusal = std::string(load_program_string(118)) + "\r\n\r\n";
  const std::string question = load_program_string(126);
  struct Case {
    const char* name;
    const char* library;
    // The answers given to the questions in turn; a case that expects no question leaves them
    // empty.
    std::deque<int> answers;
    std::vector<std::string> shown;  // the texts of the questions and messages, in turn
    int answer;                      // the run dialog's
    bool cid_built;
  };
  const std::string msl = dir.file("main.MSL");
  const std::string cid = dir.file("main.CID");
  // After No the question is followed by the refusal, so two texts are shown. The .CSL library
  // goes straight to the refusal, since a CID file cannot be offered for it.
  const Case cases[] = {
      {"built on Yes", "main.MSL", {platform::kAnswerYes}, {question}, kRunAnswer, true},
      {"refused",
       "main.MSL",
       {platform::kAnswerNo},
       {question, refusal + "Missing: " + cid +
                      "\r\nTo build it from the library, answer Yes when Run or the Libr. page "
                      "of the Settings asks."},
       kCancelAnswer,
       false},
      {"a library that has none",
       "main.CSL",
       {},
       {refusal + dir.file("main.CSL") +
        "\r\nOnly an .MSL library has a CID file: choose an .MSL or .MSP target library "
        "(Settings, Libr. page)."},
       kCancelAnswer,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_inputs(kCid);
    // A library with one compound takes the place of the "x" from make_inputs(), because on Yes
    // the CID file is built from it.
    const std::string library =
        dir.write(c.library, "NAME: Benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n");
    set_context_path(context().lib_path, library.c_str());
    ui->events.clear();
    ui->answers = c.answers;
    const int answer = run([&](AnalysisRunDialog& dialog) {
      button(dialog, kRunAnswer)->click();
      // A refused run leaves the dialog up, and without this Cancel exec() would not return. After
      // an accepted run the dialog is already hidden and its answer has to stay.
      if (dialog.isVisible()) button(dialog, kCancelAnswer)->click();
    });
    EXPECT_EQ(answer, c.answer);
    std::vector<std::string> shown;
    for (const platform::UiEvent& event : ui->events) shown.push_back(event.text);
    // Comparing the whole list also catches a message too many or in the wrong order.
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(std::filesystem::exists(cid), c.cid_built);
    std::filesystem::remove(cid);
  }
}

TEST_F(AnalysisRunDialogTest, ACalibrationRunAsksFirstAndItsCancelKeepsTheRunDialog) {
  make_inputs(kNone);
  store("ANALMODE=4\r\n");
  set_context_path(context().results_path, ini.c_str());  // earlier results exist
  std::string title;
  std::string warning;
  int warnings = 0;
  // Has to be called before the click on Run: that click opens the warning as a modal dialog and
  // does not return until it is closed, so the answer must come from a timer firing inside the
  // warning's own event loop.
  const auto answer_warning = [&](int answer) {
    // `answer` is copied because it is a parameter that is gone when the timer fires; the other
    // variables belong to the test and live on.
    QTimer::singleShot(0, [&, answer] {
      auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(shown, nullptr);
      // Only the warning itself is answered and counted, so that the count of 2 below proves it
      // came up for both clicks.
      if (shown->objectName() != QStringLiteral("CALIBWARN")) return;
      ++warnings;
      title = shown->windowTitle().toStdString();
      warning = text(*shown, kRunWarningLine);
      if (answer == kCancelAnswer) testing_support::save_screenshot(*shown, "CALIBWARN");
      button(*shown, answer)->click();
    });
  };
  bool stayed = false;
  const int answer = run([&](AnalysisRunDialog& dialog) {
    testing_support::save_screenshot(dialog, "STARTANALYZE");
    // The first round cancels the warning and must lead back to the run dialog; the second
    // confirms it and ends the run dialog with Run.
    answer_warning(kCancelAnswer);
    button(dialog, kRunAnswer)->click();
    stayed = dialog.isVisible();
    answer_warning(kRunAnswer);
    button(dialog, kRunAnswer)->click();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(answer, kRunAnswer);
  // rfind() with position 0 looks only at the start of the title, so this checks the beginning and
  // leaves the rest open.
  EXPECT_EQ(title.rfind("GC/MS Data: ", 0), 0u);
  EXPECT_EQ(warning, load_program_string(76));  // CALIBLIB exists
}

TEST_F(AnalysisRunDialogTest, RunOnTheSameDataFileClearsTheChangedFlag) {
  struct Case {
    bool other_file;
    int changed;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.other_file);
    make_inputs(kNone);
    // Set before each run, so that a 0 afterwards can only come from Run having cleared it.
    context().data_file_changed = 1;
    const int answer = run([&](AnalysisRunDialog& dialog) {
      if (c.other_file) {
        // The file has to exist, or Run would refuse with the message for missing data and the
        // dialog would stay open.
        dir.write("OTHER.CDF", "x");
        set_context_path(context().data_path, dir.file("OTHER.CDF").c_str());
      } else {
        // The same file in another letter case.
        std::string path = context().data_path;
        // Only the last three characters change, RUN.CDF to RUN.cdf. Run must take the two paths
        // as the same file and clear the flag, while OTHER.CDF differs from the previous path and
        // leaves it at 1.
        path.replace(path.size() - 3, 3, "cdf");
        set_context_path(context().previous_data_path, path.c_str());
      }
      button(dialog, kRunAnswer)->click();
    });
    EXPECT_EQ(answer, kRunAnswer);
    EXPECT_EQ(context().data_file_changed, c.changed);
  }
}

TEST_F(AnalysisRunDialogTest, CancelPutsBackTheAnalysisTypeAndTheDataFile) {
  make_inputs(kNone);
  store("ANALMODE=2\r\n");
  // Copied into a string, since the context's own buffer is overwritten further down.
  const std::string first = context().data_path;
  dir.write("OTHER.CDF", "x");
  const int answer = run([&](AnalysisRunDialog& dialog) {
    // A new type goes to the INI file and the context at once, not only on Run, which is why
    // Cancel has something to undo in both places.
    find_control_as<QComboBox>(&dialog, kRunAnalysisType)->setCurrentIndex(5);
    EXPECT_EQ(read_key(ini, "ANALMODE"), "5");
    EXPECT_EQ(context().analysis_type, 5);
    EXPECT_EQ(button(dialog, kRunLibrary)->text(), QStringLiteral("Calib/Stds. &Lib. ..."));
    // Does by hand what choosing another data file during the dialog would do: a new path and the
    // changed flag.
    set_context_path(context().data_path, dir.file("OTHER.CDF").c_str());
    context().data_file_changed = 1;
    dialog.reject();
  });
  EXPECT_EQ(answer, kCancelAnswer);
  EXPECT_EQ(read_key(ini, "ANALMODE"), "2");
  EXPECT_EQ(context().analysis_type, 2);
  EXPECT_EQ(std::string(context().data_path), first);
  EXPECT_EQ(context().data_file_changed, 0);
}

TEST_F(AnalysisRunDialogTest, TheLibraryButtonsOpenTheSettingsAtTheirLibrary) {
  struct Case {
    int type;
    int button;
    int library;  // the entry of the Libr. page's list
  };
  // The same library button leads to entry 0 for type 0 but to entry 2 for types 4 and 5, in step
  // with the library that the dialog shows for them. The standards button leads to entry 1 and the
  // calibration button to entry 3.
  const Case cases[] = {
      {0, kRunLibrary, 0},   {4, kRunLibrary, 2},     {5, kRunLibrary, 2},
      {2, kRunStandards, 1}, {3, kRunCalibration, 3}, {1, kRunCalibration, 3},
  };
  make_inputs(kNone);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " button " + std::to_string(c.button));
    store("ANALMODE=" + std::to_string(c.type) + "\r\n");
    AnalysisRunDialog dialog(nullptr);
    // Both stay at -1 when no settings dialog opens, so that the checks after the click fail.
    int page = -1;
    int library = -1;
    // Set before the click, which opens the settings as a modal dialog and is held there until
    // reject() ends it. Page and row are read first, while that dialog still exists.
    QTimer::singleShot(0, [&] {
      auto* settings = dynamic_cast<SettingsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(settings, nullptr);
      page = settings->shown_page();
      library = find_control_as<QListWidget>(settings, 1347)->currentRow();
      settings->reject();
    });
    button(dialog, c.button)->click();
    EXPECT_EQ(page, kLibrariesPageIndex);
    EXPECT_EQ(library, c.library);
  }
}

TEST_F(AnalysisRunDialogTest, HelpOpensTheTopicOfTheRunDialog) {
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  make_inputs(kNone);
  AnalysisRunDialog dialog(nullptr);
  // The help button works without exec(), since a click needs no running event loop.
  button(dialog, kRunHelp)->click();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs.calls[0].topic, help_topic_for(1046));
  EXPECT_NE(dialogs.calls[0].topic, help_topic_for(0));  // not the general topic
  // The recorder is installed for the whole process, so it is taken out before another test runs.
  platform::install_common_dialogs(nullptr);
}

}  // namespace
