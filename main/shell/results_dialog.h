// The results dialog as far as the automatic analysis needs it: opened by the frame, it analyses
// the program-wide context's data file by itself in an automatic start and, in an automatic exit,
// closes again.
#pragma once

#include <QDialog>
#include <optional>

#include "main/shell/automatic_analysis.h"

class ResultsDialog : public QDialog {
 public:
  // `parameter` is 0 at start-up and 1 on return from a data window.
  ResultsDialog(QWidget* frame, int parameter, AnalysisRunner analyze);

  // The code of the analysis this dialog ran, if it ran one.
  std::optional<int> analysis_code() const { return analysis_code_; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  void analyze();
  void leave();

  AnalysisRunner analyze_;
  std::optional<int> analysis_code_;
};
