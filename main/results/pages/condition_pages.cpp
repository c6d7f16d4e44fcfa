// The Settings and S/N pages.
#include "main/results/pages/condition_pages.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/results/pages/result_pages.h"
#include "main/results/pages/tabbed_list.h"
#include "main/results/reading/analysis_conditions.h"
#include "main/shell/services/fitted_path_text.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/startup/startup.h"

namespace {

// Lays out two result pages and fills them from one reading of the analysis conditions. The page
// constructors create the controls under fixed numbers, and fill_condition_pages later finds them
// by those numbers, so a page has to be built before it is filled. Values travel through one
// AnalysisConditions object to the Settings page, to the S/N page when there is one, and to the
// title and data group of the dialog that holds the pages. The three arrays here share the row
// index, so their entries must stay in the same order.
constexpr int kLibraryValues[kLibraryRows] = {kLibraryValue1, kLibraryValue2, kLibraryValue3};
constexpr int kLibraryLabels[kLibraryRows] = {kLibraryLabel1, kLibraryLabel2, kLibraryLabel3};
constexpr const char* kLibraryCaptions[kLibraryRows] = {"Target Lib.", "Int. Std. Lib.",
                                                        "RI Calib. Lib."};

QPlainTextEdit* add_text(QWidget* page, int id, QRect where) {
  auto* text = new QPlainTextEdit(page);
  set_control_id(text, id);
  text->setReadOnly(true);
  text->setGeometry(where);
  return text;
}

void set_text(QWidget* page, int id, const std::string& text) {
  QWidget* control = find_control(page, id);
  // The kind of control decides how the text is set. A number that finds no control, or one of
  // another kind, changes nothing, because qobject_cast gives null for both.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    edit->setPlainText(page_text(text));
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(page_text(text));
}

// The text is taken by value, so the fitting works on a copy and the conditions keep the full
// path.
void set_fitted(QWidget* page, int id, std::string text) {
  FitPathToCtrl(page, id, text);
}

void show_settings(QWidget* page, const AnalysisConditions& shown) {
  for (int row = 0; row < kLibraryRows; ++row) {
    set_text(page, kLibraryLabels[row], shown.libraries[row].label);
    set_fitted(page, kLibraryValues[row], shown.libraries[row].path);
  }
  set_text(page, kConditionsText, shown.conditions);
  // The cursor goes to the start so that long conditions are shown from their first line.
  if (auto* conditions = find_control_as<QPlainTextEdit>(page, kConditionsText))
    conditions->moveCursor(QTextCursor::Start);
  set_text(page, kHeaderText, shown.header);
  // With no type and a result of 0 the label is left alone, so it keeps the caption the
  // constructor gave it. With a nonzero result even an empty type is written, which clears an
  // older value. The data file below follows the same rule.
  if (!shown.analysis_type.empty() || shown.result != 0)
    set_text(page, kAnalysisTypeText, shown.analysis_type);
  if (!shown.data_file.empty() || shown.result != 0)
    set_fitted(page, kDataFileText, shown.data_file);
  set_text(page, kSampleText, shown.sample);
  set_text(page, kMethodText, shown.method);
}

void show_statistics(QWidget* page, const AnalysisConditions& shown) {
  set_text(page, kNoiseText, shown.noise);
  set_text(page, kLowestMzText, shown.lowest_mz);
  set_text(page, kHighestMzText, shown.highest_mz);
  set_text(page, kThresholdText, shown.threshold);
  set_text(page, kSpectraText, shown.spectra);
  set_text(page, kComponentsText, shown.components);
  set_text(page, kTotalSignalText, shown.total_signal);
}

// The host dialog names the result's data file in its group and takes the main frame's title.
void show_in_host(QWidget* dialog, const AnalysisConditions& shown) {
  if (dialog == nullptr) return;
  // An empty group or title leaves what the dialog already shows.
  if (!shown.data_group.empty())
    if (auto* group = find_control_as<QGroupBox>(dialog, kDataGroup))
      group->setTitle(page_text(shown.data_group));
  if (!shown.host_title.empty()) dialog->setWindowTitle(page_text(shown.host_title));
}

}  // namespace

SettingsConditionsPage::SettingsConditionsPage(QWidget* dialog)
    : ResultPage(dialog, kSettingsPageTemplate) {
  QPlainTextEdit* header = add_text(this, kHeaderText, {6, 4, 240, 40});
  // The header reads black on the button face.
  QPalette palette = header->palette();
  // A text edit paints its background with the Base colour, so that one is replaced. The palette
  // is a copy and takes effect when it is set back on the control.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  palette.setColor(QPalette::Text, Qt::black);
  header->setPalette(palette);
  // The caption and the value share one label: filling the page replaces this text.
  add_label(this, "Data File", {6, 48, 240, 14}, kDataFileText);
  add_label(this, "Analysis type", {6, 64, 240, 14}, kAnalysisTypeText);
  for (int row = 0; row < kLibraryRows; ++row) {
    // The rows are 16 apart, so the three start at 80, 96 and 112, and the last ends at 126, above
    // the Sample line at 130. Caption and value are separate labels, each with its own number,
    // because both are filled from the result.
    add_label(this, kLibraryCaptions[row], {6, 80 + 16 * row, 84, 14}, kLibraryLabels[row]);
    add_label(this, "", {92, 80 + 16 * row, 154, 14}, kLibraryValues[row]);
  }
  add_label(this, "Sample:", {6, 130, 118, 14}, kSampleText);
  add_label(this, "Method:", {128, 130, 118, 14}, kMethodText);
  QPlainTextEdit* conditions = add_text(this, kConditionsText, {252, 4, 240, 140});
  // The helper takes a list of stops, so the single constant is passed as a span of one and the
  // first result is used.
  conditions->setTabStopDistance(
      tab_stop_pixels(dialog_base_width(conditions), std::span(&kConditionsTabStop, 1))[0]);
}

StatisticsPage::StatisticsPage(QWidget* dialog) : ResultPage(dialog, kStatisticsPageTemplate) {
  QGroupBox* signal = add_group(this, "Signal", {6, 4, 240, 140});
  struct Row {
    const char* label;
    int id;
  } rows[] = {{"Lowest m/z:", kLowestMzText},     {"Highest m/z:", kHighestMzText},
              {"Threshold:", kThresholdText},     {"# Spectra:", kSpectraText},
              {"# Components:", kComponentsText}, {"Total signal:", kTotalSignalText}};
  int y = 20;
  for (const Row& row : rows) {
    // Positions count from the group's corner, not the page's. Six rows, 19 apart from 20, put the
    // last at 115 to 131, inside the group's height of 140.
    add_label(signal, row.label, {8, y, 100, 16});
    add_label(signal, "", {110, y, 124, 16}, row.id);
    y += 19;
  }
  QGroupBox* noise = add_group(this, "Noise", {252, 4, 240, 140});
  QPlainTextEdit* text = add_text(noise, kNoiseText, {8, 18, 224, 116});
  text->setFrameShape(QFrame::NoFrame);
  constexpr int kNoiseTabStop = 64;  // dialog units: the values line up behind the longest label
  text->setTabStopDistance(
      tab_stop_pixels(dialog_base_width(text), std::span(&kNoiseTabStop, 1))[0]);
}

int fill_condition_pages(const std::string& result_path, QWidget* settings, QWidget* statistics) {
  // The Settings page is required: without it the S/N page is not filled either, and 0 is
  // returned.
  if (settings == nullptr) return 0;
  const ShellState& shell = shell_state();
  // The second argument tells the reading whether there is an S/N page to fill.
  const AnalysisConditions shown =
      show_analysis_conditions(result_path, statistics != nullptr, engine_context(),
                               shell.sample_name, shell.sample_type);
  show_settings(settings, shown);
  if (statistics != nullptr) show_statistics(statistics, shown);
  // The page arrives as a plain widget, so the cast checks that it is a result page before its
  // dialog is asked for; for another widget the host stays as it is.
  if (auto* page = dynamic_cast<ResultPage*>(settings)) show_in_host(page->dialog(), shown);
  return shown.result;
}
