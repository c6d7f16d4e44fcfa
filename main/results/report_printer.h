// The report printer of the program with windows: fills the report-printing seam with the text
// report and the spectra printout.
#pragma once

// Until the print dialogs exist, the report's dialog answers OK and the spectra's takes the panes
// of PRINT_FLAGS (default "1 1 1 1 1 0"), so both print with the stored choices.
void install_report_printer();
