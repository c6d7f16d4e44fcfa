// The "Display Threshold" dialog (ENTERLIMITS): hides the components whose RA value lies below a
// percentage of the total signal.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
struct PlotView;

constexpr int kThresholdEdit = 1173;
constexpr int kThresholdPurposeText = 1176;
constexpr int kThresholdCountText = 1177;
constexpr int kThresholdHelpButton = 38;

// The threshold a text gives: its number (six characters at most), 0 when not above 0, lowered
// to the view's largest RA value when that is above 0 and below it.
double threshold_of(const char* text, const PlotView& view);

// "There is 1 spectrum of 1 component between ..." for the components at or above `threshold`.
std::string threshold_count_text(double threshold, const PlotView& view);

class DisplayThresholdDialog : public QDialog {
 public:
  explicit DisplayThresholdDialog(PlotView* view, QWidget* owner = nullptr);

  // The threshold becomes the program's; every component below it is hidden, the first shown one
  // becomes the component number.
  void accept() override;

 private:
  PlotView* view_;
  QLineEdit* edit_ = nullptr;
  QLabel* count_ = nullptr;
};
