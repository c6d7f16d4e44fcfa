// The small "Files" dialogs of the library windows: LIBFILES (Library window) and TWOLIBFILES
// (Library Transfer). They only hand the chosen command to their owner.
#pragma once

#include <QDialog>

// The commands the Files dialogs hand on.
enum LibraryFilesCommand : int {
  kSwitchToTransfer = 1277,
  kSwitchToOneLibrary = 1278,
  kSaveLibraryAsCommand = 1279,
  kCreateLibraryCommand = 1283,
  kLoadTargetLibrary = 1287,
  kOpenFilesDialog = 1289,
  kLoadSourceLibrary = 1304,
  kCloseFiles = 2,
};

enum class LibraryFilesKind { one_library, two_libraries };

class LibraryFilesDialog : public QDialog {
 public:
  // Centred over the owner, which receives the commands.
  LibraryFilesDialog(QWidget* owner, LibraryFilesKind kind);

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void command(int id);
  QWidget* owner_;
};

// Runs the dialog; 1 when it ended.
int run_library_files_dialog(QWidget* owner, LibraryFilesKind kind);
