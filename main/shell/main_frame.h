// The main frame window: it runs the results dialog (command 185) and leaves the program
// (command 157) when the dialog ends without a result to look at.
#pragma once

#include <QMainWindow>
#include <optional>

#include "main/shell/automatic_analysis.h"

class QMdiArea;

class MainFrame : public QMainWindow {
 public:
  explicit MainFrame(AnalysisRunner analyze);

  // The code of the automatic analysis the results dialog ran, if it ran one.
  std::optional<int> analysis_code() const { return analysis_code_; }

 protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void run_results_dialog(int parameter);
  void forward_frame_command(int id);
  void leave_program();

  AnalysisRunner analyze_;
  QMdiArea* mdi_area_ = nullptr;
  int results_dialog_state_ = 0;  // 0 normal, -1 once the program is left from the results dialog
  bool leaving_ = false;
  std::optional<int> analysis_code_;
};
