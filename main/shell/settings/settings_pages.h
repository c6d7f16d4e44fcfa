// The seven pages of the "Analysis Settings" dialog, made for the dialog that hosts them.
#pragma once

#include <functional>
#include <string>

class QWidget;
class SettingsPage;

SettingsPage* make_identification_page(QWidget* dialog);  // ANALYSIS1, "Identif."
SettingsPage* make_instrument_page(QWidget* dialog);      // INSTRUMENT, "Instr."
SettingsPage* make_deconvolution_page(QWidget* dialog);   // ANALYSIS, "Deconv."
SettingsPage* make_libraries_page(QWidget* dialog);       // LIBRARIES1, "Libr."
SettingsPage* make_qaqc_page(QWidget* dialog);            // QAQCSET, "QA/QC"
SettingsPage* make_scan_sets_page(QWidget* dialog);       // SCANSET, "Scan Sets"
SettingsPage* make_filter_page(QWidget* dialog);          // EXPERT, "Filter"

// The Libr. page selects the library of an opening code: 1 target, 80 internal standards, 81
// calibration/standards, 79 RI calibration data; other codes change nothing.
void select_library_of_code(SettingsPage* libraries_page, int code);

// Shows the entries of an RI calibration file: the Calibration Data dialog, which lives with the
// results review that the shell cannot link; the program fills the hook. Until then the Libr.
// page's View does nothing.
using CalibrationDataView = std::function<void(QWidget* owner, const std::string& path)>;
CalibrationDataView& calibration_data_view();
// Shows a library of the page (target, internal standards, calibration/standards) in the Library
// View, which lives with the library dialogs; the program fills the hook.
CalibrationDataView& library_file_view();
