// The "Files" dialogs LIBFILES and TWOLIBFILES.
#include "main/libraries/dialogs/library_files_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/shell/frame/command_event.h"

namespace {

// Shows a column of buttons and turns each click into a command for the owner window. The
// constructor builds the buttons from one of two tables, and command() ends the dialog first and
// then passes the id on, either sent, so that the owner has handled it on return, or posted for
// later. Every way of closing ends with the same answer, so the result of run_library_files_dialog
// does not tell which button was used.
constexpr int kFilesAnswer = 1;    // what the dialog ends with
constexpr int kSourceList = 1295;  // an owner with this list is the Library Transfer dialog
constexpr QPoint kOffScreen{1500, 1500};

struct FilesButton {
  int id;
  const char* text;
};
constexpr FilesButton kOneLibraryButtons[] = {{kLoadTargetLibrary, "&Load Library..."},
                                              {kCreateLibraryCommand, "Create &New Library..."},
                                              {kSaveLibraryAsCommand, "&Save Library As..."},
                                              {kSwitchToTransfer, "Switch to Library &Transfer"},
                                              {kCloseFiles, "Cancel"}};
// The table order is the order on screen. The two load buttons share a caption and differ in the
// access key: L loads the source, R the target.
constexpr FilesButton kTwoLibraryButtons[] = {{kLoadSourceLibrary, "Load &Library..."},
                                              {kLoadTargetLibrary, "Load Lib&rary..."},
                                              {kSwitchToOneLibrary, "Switch to &One Library"},
                                              {kCreateLibraryCommand, "Create &New Library..."},
                                              {kSaveLibraryAsCommand, "&Save Library As..."},
                                              {kCloseFiles, "&Close"}};

// The program's main window, enabled and given the focus again.
void activate_main_window() {
  // Takes the first QMainWindow among the top-level widgets and does nothing when there is none.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
      main->setEnabled(true);
      main->activateWindow();
      return;
    }
}

void send_command(QWidget* owner, int id) {
  if (owner == nullptr) return;
  // sendEvent returns only after the owner has handled the command, so the event can live on the
  // stack.
  CommandEvent event(id, 0);
  QCoreApplication::sendEvent(owner, &event);
}

}  // namespace

LibraryFilesDialog::LibraryFilesDialog(QWidget* owner, LibraryFilesKind kind)
    : QDialog(owner), owner_(owner) {
  const bool two = kind == LibraryFilesKind::two_libraries;
  setObjectName(QString::fromLatin1(two ? "TWOLIBFILES" : "LIBFILES"));
  setWindowTitle(QStringLiteral("Files"));
  auto* layout = new QVBoxLayout(this);
  const auto add = [&](const FilesButton& button) {
    QPushButton* made = add_control_button(this, button.text, button.id);
    layout->addWidget(made);
    // The id is copied into the handler, which runs long after this call of add has ended.
    connect(made, &QPushButton::clicked, this, [this, id = button.id] { command(id); });
  };
  if (two)
    for (const FilesButton& button : kTwoLibraryButtons) add(button);
  else
    for (const FilesButton& button : kOneLibraryButtons) add(button);
  move(kOffScreen);
  adjustSize();
  center_dialog(this);
}

void LibraryFilesDialog::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    command(kCloseFiles);
    return;
  }
  QDialog::keyReleaseEvent(event);
}

// Qt calls this for Escape and for the title bar's close box; going through command() makes exec
// return kFilesAnswer instead of 0.
void LibraryFilesDialog::reject() {
  command(kCloseFiles);
}

void LibraryFilesDialog::command(int id) {
  switch (id) {
    case kCloseFiles:
      done(kFilesAnswer);
      return;
    case kSwitchToTransfer:
      activate_main_window();
      done(kFilesAnswer);
      if (owner_ != nullptr) post_command(owner_, id);
      return;
    case kSwitchToOneLibrary:
      activate_main_window();
      done(kFilesAnswer);
      send_command(owner_, id);
      return;
    case kSaveLibraryAsCommand:
    case kCreateLibraryCommand:
    case kLoadTargetLibrary:
    case kLoadSourceLibrary:
      // done() hides the dialog and sets its result, but exec returns only after this handler
      // does; the owner therefore carries out the command while its call of
      // run_library_files_dialog is still on the stack.
      done(kFilesAnswer);
      send_command(owner_, id);
      // The Library Transfer dialog opens its Files dialog again.
      if (owner_ != nullptr && find_control(owner_, kSourceList) != nullptr)
        post_command(owner_, kOpenFilesDialog);
      return;
    default:
      return;
  }
}

int run_library_files_dialog(QWidget* owner, LibraryFilesKind kind) {
  LibraryFilesDialog dialog(owner, kind);
  return dialog.exec();
}
