// The "Build Job File" dialog: the data files of a batch job with their analysis types and
// settings files, the report that follows the job, and the job file they are kept in.
#pragma once

#include <QDialog>
#include <string>

#include "jobs/services/batch_job.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

constexpr int kJobDataFilesList = 1000;
constexpr int kJobAddButton = 1001;
constexpr int kJobRemoveButton = 1002;
constexpr int kJobSaveAsButton = 1003;
constexpr int kJobRemoveAllButton = 1004;
constexpr int kJobSimpleRadio = 1005;  // 1005 + analysis code, codes 0..4
constexpr int kJobRadioCount = 5;
constexpr int kJobInstrumentBox = 1010;
constexpr int kJobCreateOpenButton = 1011;
constexpr int kJobSetButton = 1012;
constexpr int kJobAddIniButton = 1013;
constexpr int kJobUpButton = 1021;
constexpr int kJobDownButton = 1022;
constexpr int kJobBuildReportBox = 1055;
constexpr int kJobOptionsButton = 1056;  // hidden: the report always has every column
constexpr int kJobAllHitsBox = 1062;
constexpr int kJobSettingsList = 1087;
constexpr int kJobFirstHitsEdit = 1088;
constexpr int kJobFirstHitsLabel = 1089;
constexpr int kJobHitsLabel = 1090;
constexpr int kJobSettingsText = 1101;

class CDoBatchDlg : public QDialog {
 public:
  explicit CDoBatchDlg(brenix::BatchJobRequest& job, QWidget* parent = nullptr);

  int exec() override;
  void accept() override;  // "&Run"
  void reject() override;  // "C&lose", Esc and the close box

  // 0, or -1 after the message that the job file cannot be opened or created.
  int LoadJob(const std::string& path);
  // 0, or -1 on a file error (no message: the callers show one).
  int SaveJob(const std::string& path);

  brenix::BatchJobRequest& m_job;  // the job file, settings and instrument of the caller
  std::string m_strDataDir;
  int m_bChanged = 0;
  int m_bBuildReport = 0;
  int m_bReportAllHits = 1;
  int m_nHits = 1;

 private:
  void OnInitDialog();
  void OnSelectionChange();
  void ShowItemSettings(int index);
  void SyncAnalysisType();
  void UpdateTitle();
  void ResetSettingsList();
  void FillSettingsList();
  // "&Save As..."; true when the job was saved under the chosen path.
  bool SaveJobAs();
  void CreateOrOpenJob();
  void ChooseSettingsFile();
  void AddDataFiles();
  void RemoveSelected();
  void MoveCaret(int step);
  void SetSelectedCode(int code);
  void SetSelectedSettings();
  // While the job is changed, asks whether to keep the changes; false when the action stops.
  bool KeepChanges();
  void ReadReportSwitches();
  void WriteReportSwitches() const;
  void EnableHitControls();
  void FillInstruments();
  std::vector<brenix::JobEntry> entries() const;
  std::string settings_file() const;

  QListWidget* m_lbDataFiles;
  QListWidget* m_lbSettings;
  QLineEdit* m_editSettings;
  QAbstractButton* m_btnUp;
  QAbstractButton* m_btnDown;
  QPushButton* m_btnOptions;
  QComboBox* m_cbInstrument;
  QButtonGroup* m_analysisType;
  QCheckBox* m_btnBuildReport;
  QCheckBox* m_btnAllHits;
  QLineEdit* m_edHits;
};

// Runs the dialog; true after "&Run" with the job path in the request.
bool build_job_file(brenix::BatchJobRequest& job);
