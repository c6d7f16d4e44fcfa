// The dialog "PATHTOVORNMS": the folder of the outside search program and its database, kept as
// the key VORNMSPATH of the section "VORNMS" of the program's INI file.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

constexpr int kSearchPathEdit = 1122;    // the folder
constexpr int kSearchPathBrowse = 1124;  // "&Browse"
constexpr int kStartSearchProgram = 14;  // "&Start VORN MS"; also the dialog's answer

// The folder of the executable that VORNMSPATH names, with "/" separators and no trailing "/";
// a folder with blanks stays whole. Empty when the key is empty.
std::string search_program_folder(const char* ini_file);

// Writes VORNMSPATH as the executable in `folder` with its switch.
void write_search_program_folder(const char* ini_file, const std::string& folder);

class SearchPathDialog : public QDialog {
 public:
  explicit SearchPathDialog(QWidget* owner);

  // exec() ends with kStartSearchProgram, 1 (OK) or 2 (Cancel, also Escape and closing); each
  // writes VORNMSPATH, Cancel with the folder shown at the start.

 protected:
  void reject() override;

 private:
  void finish(int answer);
  void browse();

  QLineEdit* folder_edit_ = nullptr;
  std::string start_folder_;
};
