// The report printer of the program with windows: fills the report-printing seam with the text
// report and its dialog "PRINTDIALOG"; the spectra's dialog comes with the window commands.
#pragma once

void install_report_printer();
