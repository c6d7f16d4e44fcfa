// The Spectra page ("MSSPECTRA"): the head-to-tail comparison of the host's selected compound
// with its hit, drawn and listed m/z by m/z.
#pragma once

#include <optional>

#include "main/display/spectra/comparison_spectrum.h"
#include "main/results/pages/result_page.h"

class QListWidget;

// Controls of the Spectra page.
enum SpectraPageControl : int {
  kSpectrumPlot = 1313,
  kShowLibraryButton = 1314,
  kShowComponentButton = 1315,
  kShowBothButton = 1316,
  kSpectrumTable = 1337,
  kLibraryLegend = 1349,    // a black bar
  kComponentLegend = 1350,  // a white bar
  kBothLegend = 1353,       // black above, white below
};

class SpectraPage : public ResultPage {
 public:
  explicit SpectraPage(QWidget* dialog);
  const ComparisonSpectrum* library() const { return library_ ? &*library_ : nullptr; }
  const ComparisonSpectrum* extracted() const { return extracted_ ? &*extracted_ : nullptr; }
  static int display_mode();  // kCompareLibrary, kCompareComponent or kCompareBoth

 protected:
  // Reads the spectra again when the host's compound or hit changed, or when `parameter` is 1.
  void refresh(int parameter) override;

 private:
  void load();
  int component_ = -1;
  int hit_ = 0;
  std::optional<ComparisonSpectrum> library_;
  std::optional<ComparisonSpectrum> extracted_;
  QWidget* plot_;
  QListWidget* table_;
};
