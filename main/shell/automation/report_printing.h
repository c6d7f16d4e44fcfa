// The text report and the spectra printed after a run, and the print dialogs of the report and
// the spectra: the results dialog, the frame and the analysis window call them here. Until a
// report printer is installed the dialog answers as one the user cancels and nothing is printed;
// the automatic report is written all the same.
#pragma once

#include <array>
#include <functional>

class QWidget;
struct AnalysisContext;

constexpr int kPrintAndKeepDialog = 14;  // the print dialog's answer: print, and stay

// The panes a spectra printout shows, by index; the sixth flag belongs to no pane.
enum SpectraPrintPane : int {
  kPrintChromatogram = 0,
  kPrintProfile = 1,
  kPrintScanSpectrum = 2,
  kPrintExtractedSpectrum = 3,
  kPrintLibrarySpectrum = 4,
  kSpectraPrintFlagCount = 6,
};
using SpectraPrintFlags = std::array<int, kSpectraPrintFlagCount>;

// The program-wide choice of the spectra printout's panes.
SpectraPrintFlags& spectra_print_flags();

struct ReportPrinting {
  // "PRINTDIALOG": kAnswerOk or kPrintAndKeepDialog to print, kAnswerCancel not to.
  std::function<int(QWidget* owner)> run_print_dialog;
  // Prints the program-wide context's result: 1 when the job ran, 0 when it did not start.
  std::function<int(QWidget* owner)> print_text_report;
  // After a run with code `result`: writes and prints the automatic report; 1 ran, 0 skipped.
  std::function<int(int result, QWidget* owner, AnalysisContext* context)> auto_generate_report;
  // After a run: sends Print Spectra when asked for it (`view` may be null); 1 ran, 0 skipped.
  std::function<int(int result, QWidget* owner, void* view)> auto_print_spectra;
  // "PRINTSPSET" over a data window's view: sets the flags and prints the spectra when at least
  // one is left; 1 when a printout ran, 0 otherwise.
  std::function<int(QWidget* owner, void* view)> run_print_spectra_dialog;
};

// The program's report printing; every member is set.
ReportPrinting& report_printing();

// Restores the answers of a program without a report printer.
void reset_report_printing();
