// The dialog "PRINTSPSET" (Print Spectra) over a data window's view: which plots each component's
// page shows, and whether every target is printed. An automatic spectra print ("/GS") prints at
// once without showing it.
#pragma once

#include <QDialog>

#include "main/display/views/view_records.h"
#include "main/shell/automation/report_printing.h"

class QAbstractButton;

constexpr int kPrintChromatogramBox = 1377;
constexpr int kPrintProfileBox = 1378;
constexpr int kPrintScanBox = 1383;
constexpr int kPrintExtractedBox = 1381;
constexpr int kPrintLibraryBox = 1384;
constexpr int kPrintAllTargetsBox = 1024;
constexpr int kPrintBestHitsOnlyBox = 1028;
constexpr int kPrintSpectraHelp = 6;
constexpr int kPrintSpectraHelpTopic = 1125;

// The plots the view can print: all but the sixth, less the extracted spectrum without a peak,
// the chromatogram until the toolbar panel exists, the profile and the library spectrum in manual
// mode, and the library spectrum while the chromatogram shows components.
SpectraPrintFlags offered_print_flags(const PlotView& view);

class PrintSpectraDialog : public QDialog {
 public:
  PrintSpectraDialog(QWidget* owner, PlotView& view);

  // The chosen flags times the offered ones.
  SpectraPrintFlags effective_flags() const;
  // Prints with the effective flags when one is set: true when it printed.
  bool print_chosen();

 private:
  void flip(int pane);
  void set_all_targets(bool on);
  void set_best_hits(bool on);
  void print_clicked();

  PlotView& view_;
  SpectraPrintFlags chosen_{};
  SpectraPrintFlags offered_{};
  bool profile_allowed_ = true;
  QAbstractButton* boxes_[kSpectraPrintFlagCount] = {};
  QAbstractButton* all_targets_ = nullptr;
  QAbstractButton* best_hits_ = nullptr;
};

// The seam's "PRINTSPSET": with AUTOPRINTSPECTRA "S" prints at once, else shows the dialog. 1 when
// a printout ran, 0 otherwise.
int run_print_spectra_dialog(QWidget* owner, void* view);

// The seam's automatic spectra print: sends Print Spectra (161) to the frame that owns `owner`
// when AUTOPRINTSPECTRA asks for it, with the view's busy flag cleared meanwhile; without a data
// window nothing prints and a run that leaves by itself says so. The key is cleared. 1.
int auto_print_spectra(int result, QWidget* owner, void* view);
