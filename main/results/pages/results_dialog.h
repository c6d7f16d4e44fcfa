// The results dialog "Site Information" (MAINRESULT1): the compounds of the current result in the
// retention-time, match and identification lists, the fields of the selected compound and hit, the
// seven result pages, and Analyze, Confirm, Print, Load Results, Help and Done.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/results/pages/result_lists.h"
#include "main/results/pages/result_pages.h"
#include "main/results/printing/report_match_lines.h"
#include "main/shell/automation/automatic_analysis.h"

class QListWidget;
class QPlainTextEdit;
class QTabWidget;

// Control ids of the dialog besides those of its lists.
constexpr int kResultsDone = 1;
constexpr int kResultsCancel = 2;
constexpr int kResultsHelp = 23;
constexpr int kResultsAnalyze = 1093;
constexpr int kResultsPrint = 1102;
constexpr int kResultsLoad = 1103;
constexpr int kResultsDataGroup = 1105;
constexpr int kResultsTabs = 1309;

// The pages of the tab control, in their order.
enum ResultsPage : int {
  kLibraryPage,
  kSpectraPage,
  kSettingsPage,
  kStandardsPage,
  kQaqcPage,
  kStatisticsPage,
  kOptionsPage,
  kResultsPageCount,
};

// Notification codes of the lists, carried as a list command's parameter.
constexpr std::intptr_t kListSelectionChange = 1;
constexpr std::intptr_t kListDoubleClick = 2;

class ResultsDialog : public QDialog, public ResultPagesHost, public ReportMatchLines {
 public:
  // `parameter` is 0 at start-up and 1 on return from a data window.
  ResultsDialog(QWidget* frame, int parameter, AnalysisRunner analyze);

  // The code of the analysis this dialog ran, if it ran one.
  std::optional<int> analysis_code() const { return analysis_code_; }

  // Runs a button's, a menu's or a list's command; `parameter` is a list's notification, or the
  // control a context menu was opened over.
  void command(int id, std::intptr_t parameter = 0);

  const ResultLists& lists() const { return lists_; }
  ResultsReview& review() { return review_; }
  QWidget* page(ResultsPage index) const { return pages_[index]; }

  int selected_component() const override { return review_.selected_component; }
  int selected_hit() const override { return review_.selected_hit; }
  void clear_list_selections() override;

  void reject() override;  // Escape and closing the window: Cancel

  // The lines of the match list, which the text report prints at the highest security levels.
  std::vector<std::string> report_match_lines() const override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void build_controls();
  void add_pages();
  void initialise(int parameter);
  void show_data_name();

  // The lists and pages of the current result, loaded with `quiet_code`.
  void reload_result_views(int quiet_code);
  void select_current_compound();
  void show_lists();
  // After the hits shown changed: the retention-time and match lines stay as they are.
  void show_identification_list();
  void show_selections();
  void refresh_page(ResultsPage index, int parameter);
  void refresh_after_new_result();

  void list_notification(int list, std::intptr_t notification);
  void analyze();
  void warn_missed_standards();
  void confirm();
  void print();
  void load_results();
  void leave(int id);
  void show_hits(bool best_only);
  void open_options(int id, std::intptr_t control);
  void end_with(int selected_component, int result);

  AnalysisRunner analyze_;
  std::optional<int> analysis_code_;
  ResultLists lists_;
  ResultsReview review_;
  QListWidget* rt_list_ = nullptr;
  QListWidget* match_list_ = nullptr;
  QListWidget* identification_list_ = nullptr;
  QPlainTextEdit* component_box_ = nullptr;
  QPlainTextEdit* match_box_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::array<QWidget*, kResultsPageCount> pages_{};
  bool showing_ = false;  // the lists are being filled: their signals are not notifications
};

// Makes the frame run this dialog (results_dialog_run).
void install_results_dialog();
