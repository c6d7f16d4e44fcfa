// The Standards page ("STANDARDS"): the RI calibration standards or the internal standards that
// the current result lists.
#pragma once

#include <string>

#include "main/results/pages/result_page.h"

class QListWidget;

// Controls of the Standards page.
enum StandardsPageControl : int {
  kExternalButton = 1317,  // "External": the RI calibration standards
  kInternalButton = 1318,  // "&IS": the internal standards
  kStandardsList = 1319,
  kStandardsHeader = 1322,
};

// Lists the result's RI calibration standards as "RT\tRI\tName" lines, the buttons captioned
// with the result's calibration file and internal-standards library: 1 when the result names a
// calibration file, else 0 (with "&IS" selected).
int list_calibration_standards(QWidget* page, QListWidget* list, const std::string& result_path);
// Lists the result's internal standards as "RI\t Name" lines: 1 when the result names an
// internal-standards library, else 0 (with "External" selected).
int list_internal_standards(QWidget* page, QListWidget* list, const std::string& result_path);

class StandardsPage : public ResultPage {
 public:
  explicit StandardsPage(QWidget* dialog);

 protected:
  void refresh(int parameter) override;

 private:
  void list_chosen();
  void clicked(int button);
  QListWidget* list_;
};
