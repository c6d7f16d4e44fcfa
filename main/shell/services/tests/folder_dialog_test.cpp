// The Qt folder dialog of the common-dialog service: OK follows the caller's test of the folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/services/qt_common_dialogs.h"
#include "platform/testing/temp_dir.h"

namespace {

// Opens the real folder dialog with a test that refuses or accepts every folder and checks whether
// the accepting button follows it. Since choose_folder does not return while the dialog is up, a
// timer started beforehand looks at the dialog from inside its event loop and then rejects it.
class FolderDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// The accepting button of the shown folder dialog, looked at once the dialog is up.
QPushButton* ok_button(QFileDialog& dialog) {
  // Null when the dialog has no button box or the box has no Open button.
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  return buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

TEST_F(FolderDialogTest, OkFollowsTheTest) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.file("search"));
  struct Case {
    bool accepts;
    bool ok_enabled;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected state, so the check fails if the timer never gets to
    // read the button.
    bool enabled = !c.ok_enabled;
    bool named = false;
    // Capturing by reference works because the timer fires while choose_folder still holds this
    // loop pass and its locals.
    QTimer::singleShot(50, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      named = dialog->objectName() == QString::fromLatin1(kFolderDialogName);
      QPushButton* ok = ok_button(*dialog);
      ASSERT_NE(ok, nullptr);
      enabled = ok->isEnabled();
      if (!c.accepts) testing_support::save_screenshot(*dialog, "ChooseFolder");
      // Ends the modal dialog, so choose_folder returns false even in the case where the folder is
      // accepted.
      dialog->reject();
    });
    QtCommonDialogs dialogs;
    const bool accepts = c.accepts;
    EXPECT_FALSE(dialogs.choose_folder(nullptr, "Select VORN MS Directory", dir.file("search"),
                                       [accepts](std::string_view) { return accepts; }));
    EXPECT_TRUE(named);
    EXPECT_EQ(enabled, c.ok_enabled) << c.accepts;
  }
}

}  // namespace
