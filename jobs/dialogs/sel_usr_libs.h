// "Select Libraries for Search": the libraries of the outside search's library folder, the chosen
// ones first and checked, in the order they are to be searched.
#pragma once

#include <QDialog>
#include <string>

#include "jobs/dialogs/selected_user_libs.h"

class CQueryListBox;
class QAbstractButton;
class QPlainTextEdit;
class QPushButton;

// Control ids of template 1538.
constexpr int kLibrariesList = 1079;
constexpr int kLibraryInfoText = 1080;
constexpr int kMoreInfoButton = 1078;
constexpr int kMoveUpButton = 1021;
constexpr int kMoveDownButton = 1022;

class CSelUsrLibs : public QDialog {
 public:
  explicit CSelUsrLibs(const brenix::LibraryShelf& shelf, QWidget* parent = nullptr);

  int exec() override;

  // Lists the chosen libraries that are valid, checked, then every other valid library folder.
  void FillList();
  // The place of `name` (any case) among the chosen names, or -1.
  int FindChosen(const std::string& name) const;
  // Takes the checked entries in list order as the chosen names; -1 (after the message) when more
  // than 15 are checked, else their number.
  int CollectChosen();
  // The selected entry's library, path, size and kind in 1080, and the move buttons' state.
  void ShowLibraryInfo();

  int m_nLibs = 0;
  std::string m_strLibDir;  // ends with a separator
  brenix::SelectedUserLibs m_strLibs;
  std::string m_strIniFile;

 private:
  void move_selected(int step);
  void accept() override;

  const brenix::LibraryShelf& shelf_;
  QAbstractButton* m_btnDown;
  QAbstractButton* m_btnUp;
  CQueryListBox* m_lbLibs;
  QPlainTextEdit* info_;
  QPushButton* more_info_;
};
