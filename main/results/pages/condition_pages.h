// The Settings page ("CONDITION") and the S/N page ("STATISTIC"): the forms that show what a
// result says about the run that made it.
#pragma once

#include "main/results/pages/result_page.h"

constexpr int kConditionsTabStop = 16;  // dialog units of the conditions text's tab stop

class SettingsConditionsPage : public ResultPage {
 public:
  explicit SettingsConditionsPage(QWidget* dialog);
};

class StatisticsPage : public ResultPage {
 public:
  explicit StatisticsPage(QWidget* dialog);
};
