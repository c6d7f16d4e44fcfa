// The "Postprocess Spectra" dialog (POSTSET): the post-processing of the components and the
// settings of the structural classifier.
#pragma once

#include <QDialog>
#include <array>

class QLineEdit;
class QRadioButton;
struct PlotView;

// Structural classifier, CW classifier, spectral similarity, compare data files.
constexpr int kPostprocessChoices[4] = {1448, 1449, 1450, 1452};
constexpr int kClassifierThresholdEdit = 1454;
constexpr int kClassifierMinSnEdit = 1457;
constexpr int kPostprocessHelpButton = 1030;
constexpr int kPostprocessHelpContext = 1348;

class PostprocessDialog : public QDialog {
 public:
  // With fewer than two analysed data sets in the window, comparing is greyed and switched off.
  explicit PostprocessDialog(PlotView* view, QWidget* owner = nullptr);

  // The classifier settings written, the four switches taken and stored as the working
  // settings' post-processing bits.
  void accept() override;

 private:
  void enable_edits();

  PlotView* view_;
  std::array<QRadioButton*, 4> choices_{};
  QLineEdit* threshold_ = nullptr;
  QLineEdit* min_sn_ = nullptr;
};
