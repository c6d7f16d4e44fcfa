// The "Options of showing of spectra" dialog (SHOWSPECTRA) that the panels' View ... opens: the
// coloured selected peaks, and the pane font and colour dialogs.
#pragma once

#include <QDialog>

class QCheckBox;
struct PlotView;

constexpr int kColouredPeaksCheck = 1247;
constexpr int kTicSpectrumChartCheck = 1128;
constexpr int kTicSpectrumChartGroup = 1154;
constexpr int kShowSpectraFontButton = 26;
constexpr int kShowSpectraColorsButton = 31;
constexpr int kShowSpectraHelpButton = 38;
constexpr int kShowSpectraHelpContext = 1165;

class ShowSpectraDialog : public QDialog {
 public:
  // Opening clears the data set's TIC-chart switch; the group of its check box stays hidden.
  explicit ShowSpectraDialog(PlotView* view, QWidget* owner = nullptr);

  // DRAWCOLOREDSELECTION and the TIC-chart switch take the check boxes; the menus follow.
  void accept() override;

 private:
  PlotView* view_;
  QCheckBox* coloured_ = nullptr;
  QCheckBox* tic_chart_ = nullptr;
};

// The panels' View ...: the dialog, and after OK the view set refreshed, the window repainted,
// the results-shown state 0 and the panel made anew (the calling panel goes once its click is
// over). True after OK.
bool run_show_spectra_dialog(QWidget* panel, PlotView* view);
