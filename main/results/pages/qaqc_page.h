// The QA/QC page ("QASLASHQC"): the QA/QC findings of the current result, or the performance
// report of the program's performance log.
#pragma once

#include <QFont>
#include <string>

#include "main/results/pages/result_page.h"

class QListWidget;
class QPlainTextEdit;

// Controls of the QA/QC page.
enum QaqcPageControl : int {
  kQaqcResultsButton = 1414,
  kQaqcPerformanceButton = 1415,
  kQaqcText = 1330,
  kPerformanceList = 1412,
};
// The column headers of the performance list: RI, File, Date, RT, Match, Tailng, Width, Height.
inline constexpr int kPerformanceHeaders[] = {1416, 1417, 1419, 1421, 1426, 1434, 1436, 1437};

constexpr const char* kPerformanceLogName = "perform.txt";  // in the program folder
constexpr std::size_t kPerformanceLineLimit = 1039;         // characters of a report line listed
constexpr const char* kNoLoggedCompounds = "\t\tNo Compounds Were Selected For Logging";

// The edit shows the result's lines after its "QA/QC:" line, up to the first empty line: 1, or
// 0 when the result cannot be read or opened.
int show_qaqc_text(QWidget* page, QPlainTextEdit* edit, const std::string& result_path);
// Lists the performance report of the program folder's log in the page's list 1412.
void fill_performance_list(QWidget* page);
// Gives the control a copy of the page's font with the face "Courier" and weight 100; the font.
QFont make_courier_font(QWidget* page, QWidget* control);

class QaqcPage : public ResultPage {
 public:
  explicit QaqcPage(QWidget* dialog);

 protected:
  void refresh(int parameter) override;

 private:
  void show_chosen();
  QPlainTextEdit* text_;
  QListWidget* list_;
};
