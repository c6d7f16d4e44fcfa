// The modal dialog "Analysis Settings" (T_SETTING): seven pages in a tab host, saved to the
// current INI (or to another settings file) and taken into the master context.
#pragma once

#include <QDialog>

class QTabWidget;
class SettingsPage;

// Opening codes: the last settings page, or the Libr. page with a library selected.
constexpr int kOpenLastSettingsPage = 1130;
constexpr int kOpenTargetLibrary = 1;
constexpr int kOpenInternalStandards = 80;
constexpr int kOpenCalibrationStandards = 81;
constexpr int kOpenRiCalibration = 79;

constexpr int kSettingsPageCount = 7;
constexpr int kLibrariesPageIndex = 3;

class SettingsDialog : public QDialog {
 public:
  SettingsDialog(QWidget* owner, int opening_code);

  SettingsPage* page(int index) const;
  int shown_page() const;

  void save();             // "&Save": every page to the INI, then reloaded into the master context
  void save_as();          // "Save &As...": every page to a file the user picks; the dialog stays
  void reject() override;  // "Cancel"

 private:
  void save_pages(const char* section);
  void show_defaults();
  void show_page_help();
  void reveal_mass_defect();
  void close_host();

  QTabWidget* tabs_ = nullptr;
};

// The page the dialog shows when it is opened with kOpenLastSettingsPage: where it was last
// closed, 0 at start.
int& last_settings_page();

// Opens the dialog modally; QDialog::Accepted after Save, Rejected after Cancel.
int run_settings_dialog(QWidget* owner, int opening_code);
