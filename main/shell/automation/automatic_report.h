// The text report written and printed after a commanded analysis, and the spectra printout a run
// without data windows cannot give, as the "/G" switches armed them.
#pragma once

class QWidget;
struct AnalysisContext;

// The text a run that leaves by itself writes on stderr when its spectra could not be printed.
constexpr const char* kNoSpectraPrintedText = "KELVO: no spectra printed: no data window";

// After a run with code `result`: with AUTOGENREPORT "D" writes a new report beside the result
// (X.FIN gives X.txt), with "A" adds one to FILEGENREPORT (else ReportFile), then clears both
// keys; with AUTOPRINTDEFAULT "P" prints the text report over `owner` (a run without windows has
// none and prints nothing) and clears it. 1 when it ran; 0, keys untouched, after a failed run,
// without a context, or for "D" with a results path of four characters or fewer.
int auto_generate_report(int result, QWidget* owner, AnalysisContext* context);

// The spectra printout of a run that reaches no data window: AUTOPRINTSPECTRA is cleared, and a
// run that leaves by itself says on stderr that nothing was printed. 1.
int auto_print_spectra_without_view(const char* ini_file);
