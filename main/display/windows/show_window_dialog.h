// The "Show Window" dialog (SHOWSPSET): which of the four panes of a data set are shown.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
struct PlotView;

// The boxes of the chromatogram, profile, scan and library panes.
constexpr int kShowPaneChecks[4] = {1377, 1378, 1383, 1384};

class ShowWindowDialog : public QDialog {
 public:
  // KEEPNOGCMS above 0 hides the chromatogram pane for good: the user's and the default switch.
  explicit ShowWindowDialog(PlotView* view, QWidget* owner = nullptr);

  // Each requested pane switch becomes 1 (hidden) for an unchecked box, else 0.
  void accept() override;

 private:
  PlotView* view_;
  std::array<QCheckBox*, 4> boxes_{};
};

// Hides the panes the INI's HIDDEN_WINDOWS names ("0 0 0 0" by default; 1 hides its pane).
void take_hidden_panes(PlotView& view);
