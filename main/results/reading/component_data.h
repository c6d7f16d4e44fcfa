// The components of a view's result (.FIN) file for display: the index of its component blocks,
// their retention times, and one component's hit, extracted and scan spectra.
#pragma once

#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "main/display/views/view_records.h"

// Reads the retention times, then indexes the component blocks of the view's .FIN file up to its
// "CALIB:", "INTSTD:" or "QA/QC:" section. A block of a target not found (negative scan) is
// dropped with `drop_not_found`, else kept with map entry -1. The last block index; -1 when none
// or when the file cannot be opened.
int load_qaqc_results(int drop_not_found, PlotView& view);

// The retention times of the .FIN file's components and the result's low m/z ("|L" of the first
// line). The index of the last time, -1 when none.
int read_result_retention_times(PlotView& view);

enum class ComponentLoad {
  kShow,   // a target not found has nothing to read
  kPrint,  // the spectra printout reads every block, a target not found too
};
// Reads component `index` with its hit `hit` (0 the best) at its stored block position and
// prepares the panes. 1 read (or a target not found, nothing to read), 0 block not found, -1 file
// not opened.
int load_component_spectra(PlotView& view, int index, int hit,
                           ComponentLoad load = ComponentLoad::kShow);

// Reads an extracted spectrum (its profile, count line and groups of five) into `spectrum` with
// slot 0 at `first_mz`, scaled to 1000, with the peak flags of the read state. 2 when it ended
// with an empty line, 1 otherwise.
int read_extracted_spectrum(LibraryLineReader& lines, int first_mz, MzSpectrum& spectrum, int index,
                            PlotView& view);
