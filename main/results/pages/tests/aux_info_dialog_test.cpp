// The Auxiliary Information dialog: which results refuse it and with which warning, the help
// context of each page, and the dialog over a missing result and over the engine's result of the
// example run.
#include "main/results/pages/aux_info_dialog.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <functional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/pages/library_page.h"
#include "main/results/pages/record_list_painter.h"
#include "main/results/tests/example_run_setup.h"
#include "main/shell/startup/program_values.h"
#include "platform/common_dialogs.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Runs the Auxiliary Information dialog and the functions beside it against result files that each
// test writes to a temporary folder. Engine state, the library index and the installed user
// interface are shared by the whole process, so the fixture resets them around each test and puts
// a recorder in place of real message boxes. A modal run blocks its caller, so run_with queues a
// timer that looks into the dialog and closes it from inside its own event loop. The last test
// builds the dialog directly and reads its pages after a real engine run.
constexpr const char* kCorruptWarning =
    "No Auxiliary Information is available.\r\nResult file is empty or corrupted.";
constexpr const char* kOutsideSearchWarning =
    "No Auxiliary Information is available.\r\nVORN MS Analysis was conducted.";

class AuxInfoDialogTest : public ::testing::Test {
 protected:
  // The fixture holds a QMainWindow, and a widget needs a running application when it is
  // constructed. GoogleTest calls this before it constructs the first fixture, which a start in
  // SetUp would be too late for.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    reset_engine_state();
    platform::profile_clear_cache();
    target_library_index() = LibraryFileIndex();
    // The path is stored in the engine context, so it is set after the reset above.
    set_context_path(engine_context().ini_file,
                     dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
    frame.resize(640, 480);
    frame.show();
    auto recorder = std::make_unique<platform::RecordingUserInterface>();
    // The pointer is taken before the recorder is moved away. The installed interface owns the
    // object from then on, so `ui` may be used only until TearDown installs null.
    ui = recorder.get();
    platform::install_user_interface(std::move(recorder));
  }
  void TearDown() override {
    // Just one test installs recording common dialogs, but they are dropped after each test so
    // that none can reach the next.
    platform::install_common_dialogs(nullptr);
    platform::install_user_interface(nullptr);
    target_library_index() = LibraryFileIndex();
    reset_engine_state();
  }

  // Runs the dialog over the frame; `inside` sees it while it is up, then `answer` ends it.
  int run_with(const std::function<void(AuxInfoDialog&)>& inside, int answer) {
    // The timer has to be queued before the call that blocks; it fires once an event loop runs.
    // When no such dialog is up, the early return leaves `opened` false and `inside` uncalled.
    QTimer::singleShot(0, [&] {
      auto* shown = dynamic_cast<AuxInfoDialog*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      opened = true;
      inside(*shown);
      // Ends the dialog's loop with `answer`, from which run_aux_info_dialog makes its own result:
      // Accepted gives 1, Rejected 0.
      shown->done(answer);
    });
    // Cleared for each run, as a test may call this twice. The timer cannot have fired yet,
    // because no event loop has run since it was queued.
    opened = false;
    return run_aux_info_dialog(&frame, -1);
  }

  // The texts of the page's text boxes, joined.
  static std::string texts_of(QWidget* page) {
    // An empty answer can mean blank text boxes or a page that has none.
    std::string texts;
    for (auto* edit : page->findChildren<QPlainTextEdit*>())
      texts += edit->toPlainText().toLatin1().toStdString();
    return texts;
  }

  testing_support::TempDir dir;
  platform::RecordingUserInterface* ui = nullptr;
  QMainWindow frame;
  bool opened = false;
};

TEST_F(AuxInfoDialogTest, RefusesResultsWithoutAStateLineOrOfTheOutsideSearch) {
  struct Case {
    const char* what;
    const char* text;  // null: no file
    int answer;
    const char* warning;  // null: none
  };
  // Only the first line decides. It must begin with "STATE:" exactly, so one leading blank already
  // counts as corrupt, and the outside program is recognized there but not on line two. A missing
  // file is no reason to refuse, whereas an empty one is.
  const Case cases[] = {
      {"outside search program", "STATE:|F70|W10|TY0|FLVORNMS32.DLL\r\n|HDx\r\n", 0,
       kOutsideSearchWarning},
      {"first line no STATE:", "NOISE: K=2.00\r\nSTATE:|F70|FL/lib/t.msl\r\n", 0, kCorruptWarning},
      {"STATE: not at the start", " STATE:|F70|FL/lib/t.msl\r\n", 0, kCorruptWarning},
      {"empty file", "", 0, kCorruptWarning},
      {"own result", "STATE:|F70|W10|S3|TY0|FL/lib/targets.msl\r\n|HDx|FI/d/R.D\r\n", 1, nullptr},
      {"outside library named on line two only", "STATE:|F70|FL/lib/t.msl\r\n|FLVORNMS32.DLL\r\n",
       1, nullptr},
      {"no result file", nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder keeps adding events, so those of the case before must go first.
    ui->events.clear();
    const std::string path =
        c.text != nullptr ? dir.write("RUN.FIN", c.text) : dir.file("MISSING.FIN");
    EXPECT_EQ(check_aux_info_available(path), c.answer);
    if (c.warning == nullptr) {
      EXPECT_TRUE(ui->events.empty());
    } else {
      // Asserted rather than expected, since the next line reads events[0].
      ASSERT_EQ(ui->message_texts(), std::vector<std::string>{c.warning});
      EXPECT_EQ(ui->events[0].caption, "KELVO");
    }
  }
  // A folder cannot be opened as a file: the dialog may open.
  ui->events.clear();
  // Writing a file below FOLDER.FIN makes FOLDER.FIN itself a folder.
  dir.write("FOLDER.FIN/inside", "x");
  EXPECT_EQ(check_aux_info_available(dir.file("FOLDER.FIN")), 1);
  EXPECT_TRUE(ui->events.empty());
}

TEST_F(AuxInfoDialogTest, HelpContextOfEachPageCountsTheSpectraPageIn) {
  struct Case {
    int position;
    int context;
  };
  // The contexts are not evenly spaced, so each is listed. Positions -1 and 5 lie just outside the
  // five tabs and both give the general context 1274.
  const Case cases[] = {{0, 1276}, {1, 1280},  {2, 1283}, {3, 1286},
                        {4, 1302}, {-1, 1274}, {5, 1274}};
  for (const Case& c : cases) EXPECT_EQ(aux_info_help_context(c.position), c.context) << c.position;
}

// Without its result the dialog opens with its five pages empty; while it is up the frame takes
// no input and the flag is set; Help opens each page's context; Done answers 1, closing 0.
TEST_F(AuxInfoDialogTest, MissingResultOpensEmptyPagesWithTheirHelp) {
  // Set before the dialog is built, because pages such as StandardsPage read the current result in
  // their constructors.
  set_result_file_name(dir.file("MISSING.FIN").c_str());
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  std::vector<QString> labels;
  const int done = run_with(
      [&](AuxInfoDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "TABRESULT");
        EXPECT_FALSE(frame.isEnabled());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(aux_info_dialog_shown());
        auto* tabs = find_control_as<QTabWidget>(&dialog, kAuxInfoTabs);
        // A failed assertion here leaves only the lambda; run_with still closes the dialog, and
        // the label check after the run fails as well.
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 0);
        for (int i = 0; i < tabs->count(); ++i) {
          labels.push_back(tabs->tabText(i));
          EXPECT_EQ(texts_of(tabs->widget(i)).find("STATE"), std::string::npos);
          // Help answers for the current tab, so each page is brought up before the click. The
          // topics are therefore recorded in tab order.
          tabs->setCurrentIndex(i);
          find_control_as<QPushButton>(&dialog, kAuxInfoHelp)->click();
        }
        EXPECT_EQ(texts_of(tabs->widget(1)), "");  // Settings
        EXPECT_EQ(texts_of(tabs->widget(4)), "");  // S/N
        auto* library = dynamic_cast<LibraryPage*>(tabs->widget(0));
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->list()->model()->rowCount(), 0);
      },
      QDialog::Accepted);
  // Without this, a dialog that never opened would skip all the checks inside the lambda
  // unnoticed.
  ASSERT_TRUE(opened);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(labels, (std::vector<QString>{"Library", "Settings", "Standards", "QA/QC", "S/N"}));
  std::vector<int> topics;
  for (const platform::DialogCall& call : dialogs.calls) topics.push_back(call.topic);
  EXPECT_EQ(topics, (std::vector<int>{1276, 1280, 1283, 1286, 1302}));
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_FALSE(aux_info_dialog_shown());
  EXPECT_TRUE(ui->message_texts().empty());

  EXPECT_EQ(run_with([](AuxInfoDialog&) {}, QDialog::Rejected), 0);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_FALSE(aux_info_dialog_shown());
}

// A result that refuses the dialog gives its warning and opens nothing.
TEST_F(AuxInfoDialogTest, ARefusedResultOpensNoDialog) {
  // The line begins with "STATE:", so the file does not count as corrupt and only the program name
  // can cause the refusal.
  set_result_file_name(dir.write("RUN.FIN", "STATE:|F70|TY0|FLVORNMS32.DLL\r\n").c_str());
  EXPECT_EQ(run_with([](AuxInfoDialog&) {}, QDialog::Accepted), kAuxInfoRefused);
  EXPECT_FALSE(opened);
  EXPECT_EQ(ui->message_texts(), std::vector<std::string>{kOutsideSearchWarning});
  EXPECT_TRUE(frame.isEnabled());
}

// The engine's result of the example run fills the Library, Settings and S/N pages, and the
// library entry given is the Library page's selected record.
TEST_F(AuxInfoDialogTest, ShowsThePagesOfTheEnginesResult) {
  AnalysisContext& context = engine_context();
  testing_support::prepare_example_run(dir, "kelvo.ini");
  ASSERT_EQ(analyze_data_file(&context), 0);
  // The run itself sets the current result, so the dialog needs no set_result_file_name here.
  ASSERT_EQ(get_result_file_name(), dir.file("EXAMPLE.FIN"));

  // A record number of the library, not a row of the list, so the selected row is translated
  // through record() before the two are compared.
  constexpr int kEntry = 2;
  AuxInfoDialog dialog(&frame, kEntry);
  auto* tabs = find_control_as<QTabWidget>(&dialog, kAuxInfoTabs);
  ASSERT_EQ(tabs->count(), 5);
  auto* records = dynamic_cast<LibraryPage*>(tabs->widget(0));
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records->list()->model()->rowCount(), static_cast<int>(example_compounds().size()));
  const QModelIndexList selected = records->list()->selectionModel()->selectedIndexes();
  ASSERT_EQ(selected.size(), 1);
  auto* items = dynamic_cast<RecordListItems*>(records->list()->model());
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->record(selected.front().row()), kEntry);
  const std::string settings = texts_of(tabs->widget(1));
  // The data file's header and the settings the run used.
  EXPECT_NE(settings.find("Synthetic example run"), std::string::npos) << settings;
  // The padding and the tab belong to the expected text: a change to the column layout fails here
  // even if the value is right.
  EXPECT_NE(settings.find("Minimum match factor:   \t  50"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Low m/z:                \t  40"), std::string::npos) << settings;
  EXPECT_FALSE(texts_of(tabs->widget(4)).empty());
  dialog.show();
  testing_support::save_screenshot(dialog, QStringLiteral("TABRESULT"));
  dialog.done(QDialog::Accepted);
  EXPECT_TRUE(frame.isEnabled());
  // The streamed front() is evaluated only on failure, when there is at least one message.
  EXPECT_TRUE(ui->message_texts().empty()) << ui->message_texts().front();
}

}  // namespace
