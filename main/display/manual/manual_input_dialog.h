// The modeless manual deconvolution dialog "Deconvolution": a scan range of at most 108 scans,
// up to three model ions given by their m/z or by a profile drawn on the chromatogram, and the
// main model's spectrum, ions count and amount that the engine computes for them.
#pragma once

#include <QDialog>

#include "main/display/views/view_records.h"

constexpr int kManualDialogCloseCode = 999;  // command 2 of the data window: the slots are kept
constexpr int kManualHelpContext = 1085;
constexpr const char* kManualRangeText = "Maximum range for deconvolution = %d scans";

enum ManualDialogControl : int {
  kManualClose = 2,
  kManualHelp = 38,
  kManualAmount = 1004,
  kManualIonsCount = 1006,
  kManualDrawRadio = 1172,
  kManualMzRadio = 1174,
  kManualUseFirst = 1213,  // 1213, 1215, 1216: Use I, II, III
  kManualCalculate = 1438,
  kManualMz = 1440,
  kManualFirstScan = 1442,
  kManualLastScan = 1444,
  kManualCopy = 1458,
  kManualScreenFirst = 1459,
  kManualScreenLast = 1460,
  kManualMaximumRange = 1461,
  kManualRangeSize = 1462,
  kManualScreenSize = 1463,
  kManualModelList = 1465,
  kManualMainFirst = 1482,  // 1482-1484: Main I, II, III
  kManualActiveLine = 1485,
  kManualActiveNumber = 1486,
  kManualClearDraw = 1487,
  kManualClearAll = 1488,
};

class ManualInputDialog : public QDialog {
 public:
  ManualInputDialog(PlotView& view, QWidget* owner);
  // A control's command; code kManualDialogCloseCode with kManualClose keeps the slots.
  void command(int id, int code = 0);
  // The model controls, the Use and Main controls and the model list as the state says.
  void refresh();
  void update_model_controls();
  // The chromatogram's shown range in the Screen fields; mode 1 puts a picked m/z into the row
  // being edited.
  void show_screen_range(int mode, int picked_mz);
  // The main model's ions count and amount.
  void show_manual_result();
  // Escape is Close, as the window's own close is.
  void reject() override;

 protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_controls();
  void range_field_changed(int id);
  void mz_field_changed();
  void list_selection_changed(int row);
  void fill_model_list();
  void update_use_controls();
  void update_calculate();
  void calculate();
  void clear_all();

  PlotView* view_;  // the data set's master view
  bool filling_ = false;
};

// Opens the dialog for the view's data set unless one is open: the dialog.
ManualInputDialog* open_manual_dialog(PlotView& view);
// The data window's close: command 2 with code 999, so the component slots stay.
void close_manual_dialog(PlotView& view);

// The first and last scan of the fields and of the screen (1-based): 1 when the screen's range
// holds 2 to 108 scans and differs from the fields'.
int read_range_fields(QWidget* dialog, int& first, int& last, int& screen_first, int& screen_last);
// The chromatogram's range into the open dialog (mode 0), or a picked m/z (mode 1).
void show_screen_range(PlotView& view, int mode, int picked_mz = 0);
// A press in the chromatogram's selection while a drawn row is edited: the point under it goes
// into the row's drawn profile. 1 when a point was drawn.
int draw_profile_click(PlotView& view, ViewPoint point);
// Model `row`'s computed profile into slot 0 and its result spectrum into the panes.
void show_model_profile(PlotView& view, int row);
// Slot `slot` rebuilt with its profile and the panes repainted.
void show_drawn_profile(PlotView& view, int slot);
// The result spectrum of model `row` into the spectrum panes with its certain and uncertain
// parts; with `clear`, the panes' component and the uncertain marks emptied. 0.
int show_request_spectrum(PlotView& view, int clear, int row);
