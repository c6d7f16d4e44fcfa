// Tests of the compound information editor, the NEWCAS dialog, the library file choice and the
// Files dialogs, on libraries the tests write.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/views/view_records.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/compound_editor_dialog.h"
#include "main/libraries/dialogs/library_file_choice.h"
#include "main/libraries/dialogs/library_files_dialog.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/libraries/dialogs/new_cas_dialog.h"
#include "main/libraries/files/library_list.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/qt_common_dialogs.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

// Runs the library dialogs on small files in a temporary folder and checks the answers, the
// messages and the bytes left on disk. A first fixture writes a library with its CID file and
// fills the compound editor's request; a second one builds on it with a view, its library slots
// and recorded file dialogs. Modal dialogs are operated by when_shown, which must be called before
// the function that opens them. The two spectra here share one chemical ID, so an edit of the
// compound has to reach both.
constexpr const char* kLibrary =
    "NAME: benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n"
    "NAME: benzol\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(77 999)\r\n";
// One entry for that ID. The tests see the value behind |RI in the index field and the one behind
// |T in the notes; the names follow on lines that begin with a blank.
constexpr const char* kCid = "|C71-43-2 |FC6H6 |RI650 |TEnd product\r\n benzene\r\n benzol\r\n";

// Runs `act` on the first visible top-level widget of type T once the event loop runs.
template <typename T>
void when_shown(std::function<void(T&)> act) {
  // `act` is copied into the timer because when_shown has returned by the time it fires. Whatever
  // `act` itself holds by reference must live until the dialog has ended.
  QTimer::singleShot(0, [act] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = dynamic_cast<T*>(window); shown && shown->isVisible()) {
        // Only the first match is served, and a window that is hidden or of another type is passed
        // over. If none matches, `act` is not run.
        act(*shown);
        return;
      }
  });
}

class LibraryDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    reset_engine_state();
    // Both files have the stem "lib" in the same folder; the request names only the library, and
    // the editor still shows the values of the CID file.
    request.library_path = dir.write("lib.MSL", kLibrary);
    dir.write("lib.CID", kCid);
    request.chemical_id = "71-43-2";
  }

  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  CompoundEditorRequest request;
};

TEST_F(LibraryDialogsTest, NotesWithAKeyOfTheRecordAreRefused) {
  when_shown<CompoundEditorDialog>([](CompoundEditorDialog& editor) {
    auto* notes = find_control_as<QLineEdit>(&editor, kEditorNotes);
    EXPECT_EQ(notes->text().toStdString(), "End product");
    EXPECT_EQ(find_control_as<QLineEdit>(&editor, kEditorIndex)->text().toStdString(), "650");
    // The forbidden key begins at index 5, behind "made ", and is two characters long; the editor
    // is to select just these.
    notes->setText(QStringLiteral("made |Sx of"));
    QTest::mouseClick(find_control_as<QPushButton>(&editor, kEditorSave), Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(notes->selectionStart(), 5);
    EXPECT_EQ(notes->selectedText().toStdString(), "|S");
    // The refused save leaves the editor open, so it must be closed here for the modal run to end
    // with Cancel.
    editor.reject();
  });
  EXPECT_EQ(run_compound_editor(nullptr, request), platform::kAnswerCancel);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "Error. Field Other cannot contain |S key");
  EXPECT_EQ(dir.read("lib.MSL"), kLibrary);
  // Keys can be longer than one letter: the answer is the whole "|R3W", not "|R".
  EXPECT_EQ(forbidden_notes_key("slot |R3W", nullptr), "|R3W");
}

TEST_F(LibraryDialogsTest, SaveWritesTheHeaderOfEverySpectrumAndTheNotes) {
  when_shown<CompoundEditorDialog>([](CompoundEditorDialog& editor) {
    find_control_as<QLineEdit>(&editor, kEditorFormula)->setText(QStringLiteral("C6H6"));
    // The names hold an empty line and blanks around "benzene"; the CID file below must show
    // neither, only the two names with one leading blank each.
    find_control_as<QPlainTextEdit>(&editor, kEditorNames)
        ->setPlainText(QStringLiteral("cyclohexatriene\n\n benzene \n"));
    QTest::mouseClick(find_control_as<QPushButton>(&editor, kEditorSave), Qt::LeftButton);
  });
  EXPECT_EQ(run_compound_editor(nullptr, request), platform::kAnswerOk);
  const std::string library = dir.read("lib.MSL");
  // Position 0 means the first record's header was replaced. The RI 650 was not in the library
  // before; it comes from the CID entry.
  EXPECT_EQ(library.find("NAME:cyclohexatriene\r\nFORM:C6H6\r\nCASNO:71-43-2\r\nRI:650\r\nRW:\r\n"),
            0u);
  // The last occurrence must be the first one found behind position 0, so the name stands exactly
  // twice, once for each spectrum. With a single one the left side would be 0 and the right side
  // npos.
  EXPECT_EQ(library.rfind("NAME:cyclohexatriene"), library.find("NAME:cyclohexatriene", 1));
  const std::string cid = dir.read("lib.CID");
  EXPECT_NE(cid.find("|TEnd product"), std::string::npos) << cid;
  EXPECT_NE(cid.find(" cyclohexatriene\r\n benzene\r\n"), std::string::npos) << cid;
}

TEST_F(LibraryDialogsTest, ANewIdIsConfirmedBeforeTheEditorShowsIt) {
  NewIdRecord ids{"71-43-2", "71-43-2"};
  when_shown<NewCasDialog>([](NewCasDialog& dialog) {
    EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kNewIdEdit)->selectedText().toStdString(),
              "71-43-2");
    // The old ID is selected, so typing replaces it. The digits are entered without hyphens and
    // come back as "108-88-3".
    QTest::keyClicks(find_control_as<QLineEdit>(&dialog, kNewIdEdit), "108883");
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  // Queued before the run: the confirmation of the new ID is asked through the recording
  // interface, which takes its answer from here.
  ui->answers = {platform::kAnswerOk};
  EXPECT_EQ(run_new_chemical_id_dialog(nullptr, ids), platform::kAnswerOk);
  EXPECT_EQ(ids.second, "108-88-3");
  // The add's use: the same ID again cancels the add.
  NewIdRecord same{"71432", ""};
  // "71432" and "71-43-2" are the same ID in two spellings, so the comparison cannot be one of
  // plain text.
  when_shown<NewCasDialog>([](NewCasDialog& dialog) {
    QTest::keyClicks(find_control_as<QLineEdit>(&dialog, kNewIdEdit), "71-43-2");
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  EXPECT_EQ(run_new_cas_dialog(nullptr, same), 0);
}

class LibraryFileChoiceTest : public LibraryDialogsTest {
 protected:
  void SetUp() override {
    // The base must run first, because it writes the library whose path goes into the slot below.
    LibraryDialogsTest::SetUp();
    dialogs = &platform::install_recording_common_dialogs();
    // 1 sets the view's library slots up, which has to happen before they are used in the next
    // lines; TearDown passes 0 to release them.
    library_window_buffers(1, view);
    view.library_slots[0]->path = request.library_path;
    // An arbitrary mark that shows whether a choice touched the slot: it survives when the same
    // library is chosen and is reset to 0 when another is taken.
    view.library_slots[0]->modification_time = 12;
  }
  void TearDown() override {
    library_window_buffers(0, view);
    platform::install_common_dialogs(nullptr);
  }
  platform::RecordingCommonDialogs* dialogs = nullptr;
  PlotView view;
};

TEST_F(LibraryFileChoiceTest, TheSlotsOwnLibraryAnswersMinusOneAnotherIsTaken) {
  // One answer for each of the three calls below, in order; the empty one stands for a cancelled
  // dialog, which gives 0.
  dialogs->paths = {request.library_path, dir.write("std.CSL", kLibrary), std::nullopt};
  EXPECT_EQ(choose_library_file(nullptr, "Select Target Library", kOpenLibrary, 0, view), -1);
  EXPECT_EQ(view.library_slots[0]->modification_time, 12);
  EXPECT_EQ(choose_library_file(nullptr, "Select Target Library", kOpenLibrary, 0, view), 1);
  EXPECT_EQ(view.library_slots[0]->path, dir.file("std.CSL"));
  EXPECT_EQ(view.library_slots[0]->modification_time, 0);
  EXPECT_EQ(choose_library_file(nullptr, "Select Target Library", kOpenLibrary, 0, view), 0);
  // The dialog after the .CSL showed the calibration pair first.
  EXPECT_EQ(dialogs->calls[2].selected_filter, "Calibr.& Stds Library(*.CSL)");
}

TEST_F(LibraryFileChoiceTest, ACopyStoppedByAFullDiskKeepsTheSlotsPath) {
  dialogs->paths = {dir.file("copy.MSL")};
  {
    // 16 bytes are fewer than the library has, so the copy must stop partway. The inner block
    // lifts the limit again before the results are checked.
    testing_support::FileSizeLimit limit(16);
    EXPECT_EQ(choose_library_file(nullptr, "Save Library As", kSaveLibraryAs, 0, view), 0);
  }
  EXPECT_EQ(view.library_slots[0]->path, request.library_path);
  EXPECT_EQ(ui->message_texts().size(), 1u);
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].help_context, kLibraryOpenHelp);
  EXPECT_EQ(dialogs->calls[0].default_suffix, "MSL");
  ASSERT_TRUE(dialogs->calls[0].suffix_for_filter);
  // The suffix is taken from the first pattern up to its closing bracket, so the blank in "*.MSP
  // )" stays in it. "*.*" gives no suffix at all.
  EXPECT_EQ(dialogs->calls[0].suffix_for_filter("Simple MS File(*.MSP ) (*.MSP)"), "MSP ");
  EXPECT_EQ(dialogs->calls[0].suffix_for_filter("All Files (*.*)"), "");
}

TEST_F(LibraryFileChoiceTest, SaveComponentAsHasItsHelpButtonAndWritesOneRecord) {
  // This test needs Qt's real file dialog, so the recording one from SetUp is replaced; `dialogs`
  // must not be used from here on.
  platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  MzSpectrum component{};
  // Peaks are scaled so that the largest becomes 999: 300 / 600 * 999 = 499.5 is written as 500,
  // and 600 as 999. The offset is 0, so the index is the m/z.
  component.abundance[57] = 300;
  component.abundance[71] = 600;
  view.working_spectra[1] = &component;
  engine_context().selected_component = 0;
  view.context = &engine_context();
  const std::string target = dir.file("component.msp");
  bool help_button = false;
  when_shown<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Save Component As");
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      help_button = help_button || button->text().contains(QStringLiteral("Help"));
    EXPECT_EQ(dialog.defaultSuffix().toStdString(), "msp");
    EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Spectrum File (*.msp)");
    testing_support::save_screenshot(dialog, QStringLiteral("library-save"));
    // "fileNameEdit" is the object name Qt gives the name box in its own file dialog; a native
    // system dialog would not have it.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(target));
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(choose_library_file(nullptr, "Save Component As", kSaveComponent, 0, view), 1);
  EXPECT_TRUE(help_button);
  const std::string written = dir.read("component.msp");
  EXPECT_NE(written.find("NUM PEAKS:  2"), std::string::npos) << written;
  EXPECT_NE(written.find("( 57  500) ( 71  999)"), std::string::npos) << written;
}

TEST_F(LibraryDialogsTest, ATargetIsWritableOrTheUserIsToldWhy) {
  EXPECT_EQ(check_library_writable(nullptr, request.library_path), 0);
  EXPECT_EQ(check_library_writable(nullptr, dir.file("new.MSL")), 0);
  EXPECT_EQ(dir.read("new.MSL"), "") << "a missing library is made empty";
  // The folder "none" does not exist either, so the library cannot be created there as the one
  // before was.
  EXPECT_EQ(check_library_writable(nullptr, dir.file("none/new.MSL")), -1);
  // A folder in place of a file is refused with the second message. Since just two messages are
  // expected, the first two calls must have been silent.
  EXPECT_EQ(check_library_writable(nullptr, dir.path()), -1);
  EXPECT_EQ(ui->message_texts(),
            (std::vector<std::string>{
                "Target library file does not exist. Use 'Files' button to create new library.",
                "Permission denied."}));
}

// The commands a Files dialog hands its owner, in order, whether sent or posted.
class FilesOwner : public QWidget {
 public:
  std::vector<int> commands;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == CommandEvent::type()) {
      commands.push_back(static_cast<CommandEvent*>(event)->id());
      // The command is consumed here, so it is recorded once and not handled further.
      return true;
    }
    return QWidget::event(event);
  }
};

TEST_F(LibraryDialogsTest, TwoLibFilesOpensAgainAfterAFileCommandLibFilesDoesNot) {
  struct Case {
    LibraryFilesKind kind;
    const char* name;
    std::vector<int> expected;
  };
  // Both kinds pass the pressed button's command 1287 to the owner; only the two-library dialog
  // follows it with 1289.
  const Case cases[] = {{LibraryFilesKind::two_libraries, "TWOLIBFILES", {1287, 1289}},
                        {LibraryFilesKind::one_library, "LIBFILES", {1287}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilesOwner owner;
    if (c.kind == LibraryFilesKind::two_libraries) {
      auto* source = new QWidget(&owner);
      set_control_id(source, 1295);
    }
    when_shown<LibraryFilesDialog>([name = c.name](LibraryFilesDialog& dialog) {
      EXPECT_EQ(dialog.objectName().toStdString(), name);
      testing_support::save_screenshot(dialog, QString::fromLatin1(name));
      QTest::mouseClick(find_control_as<QPushButton>(&dialog, 1287), Qt::LeftButton);
    });
    EXPECT_EQ(run_library_files_dialog(&owner, c.kind), 1);
    // Posted commands reach the owner only when events are processed, so without this the list
    // could be checked too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.commands, c.expected);
  }
}

}  // namespace
