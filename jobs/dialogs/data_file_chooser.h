// The Select Data File dialog: one sorted list of the current folder's sub-folders and of the
// entries the data-file probes take for data of the chosen instrument, each with the picture of
// its kind, a drive box, an instrument box and the choice between a full check of each file's
// first bytes and a check of names only, which is kept in a settings file.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "jobs/services/job_dialogs.h"

class CComboBoxOD;
class CListBoxOD;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

constexpr int kManyFilesTemplate = 129;  // extended selection
constexpr int kOneFileTemplate = 130;    // single selection, with "Open in &New Window"
constexpr int kChooserFileList = 1012;
constexpr int kChooserDriveBox = 1013;
constexpr int kChooserPathField = 1014;
constexpr int kChooserInstrumentBox = 1015;
constexpr int kChooserConfirmFormat = 1057;
constexpr int kChooserNewWindow = 1066;

class COpenDirFiles : public QDialog {
 public:
  explicit COpenDirFiles(int template_id = kManyFilesTemplate, QWidget* parent = nullptr);

  // Given by the caller before exec: the start folder or file, the data-file type that filters
  // the list (0..19, 99 any; negative: 99), the settings file (empty: the job library's profile)
  // and, on template 130, whether "Open in &New Window" is offered.
  std::string m_strPath;  // the folder listed, ending in "/" while the dialog runs
  int m_nType = -1;
  std::string m_strIniFile;
  bool m_bShowNewWindow = false;

  // After OK: the names chosen in list order (m_strPath holds their folder), the type shown at
  // the end and whether "Open in &New Window" was pressed.
  std::vector<std::string> m_lstChosen;
  bool m_bNewWindow = false;

  std::string m_strDrive;  // the drive box's text of the folder's drive, "[-/-]" or "[-~-]"
  bool m_bConfirmFormat = true;
  bool m_bFastScreening = false;  // names only
  bool m_bMultiSelect = false;

  int exec() override;

 private:
  void OnInitDialog();
  static std::string NormalizeStartFolder(const std::string& text);
  void FillDriveList();
  void FillInstrumentList();
  void FillFileList();
  // The entry's picture, 0 for a plain folder, -1 for an entry that is not shown.
  int ClassifyEntry(const std::string& name, bool folder) const;
  void AddEntry(const std::string& name, bool folder, int bitmap);
  void OnFileDblClk();
  void OnOpen();
  void OnNewWindow();
  void OnDriveChange();
  void OnInstrumentChange();
  void OnConfirmFormat();
  // Shows m_strPath in the path field and its drive in the drive box, and keeps it as the folder
  // last shown on that drive.
  void ShowPath();
  void SelectDrive();
  std::string settings_file() const;

  CComboBoxOD* m_cbDrives;
  CListBoxOD* m_lbFiles;
  QLineEdit* m_edPath;
  QComboBox* m_cbInstrument;
  QCheckBox* m_btnConfirmFormat;
  QPushButton* m_btnNewWindow = nullptr;  // template 130 only
};

// Runs the dialog for the request; the folder, the names chosen, the type and the new-window
// answer when it was ended with Open.
std::optional<brenix::DataFileChoice> choose_data_files(const brenix::DataFileRequest& request);
