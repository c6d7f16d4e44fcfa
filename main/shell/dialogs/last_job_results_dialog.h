// The modeless dialog "LOOKJOBRESULT" (Results of Last Batch Job): the heading of the job last run
// and its log, one line per data file; choosing a line opens its result in the active data window.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;

constexpr int kJobHeadingControl = 1348;
constexpr int kJobLogList = 1456;

class LastJobResultsDialog : public QDialog {
 public:
  LastJobResultsDialog(QWidget* owner, std::string log_path);

  const std::string& heading() const { return heading_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void read_log();
  void show_heading();
  void open_line(int row);

  QWidget* owner_;
  std::string log_path_;
  std::string heading_;
  QLabel* heading_control_;
  QListWidget* list_;
};

// Opens the log dialog over `owner` when the job log is readable, in place of one that is open;
// the dialog, or null without one.
LastJobResultsDialog* show_last_job_results(QWidget* owner);
