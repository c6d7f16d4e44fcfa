// The components of a view read from its .ELU file: all of them into the component slots, or one
// with its label texts, extracted spectrum and scan spectra into the panes.
#pragma once

#include "jobs/services/mz_spectrum.h"
#include "main/display/views/view_records.h"

constexpr int kReadAllComponents = 0;
constexpr int kLoadOneComponent = 1;

// Zeroes every slot whose peak of the extracted spectrum read last is marked "-" or "U" and
// scales the rest to a largest abundance of 1000. Answers 0.
int clean_component_copy(MzSpectrum& spectrum);

// Mode kReadAllComponents reads every NAME line of the view's .ELU file into the component slots
// (the first kStoredComponents of them), with their file positions, display entries and profiles;
// -1 when none was found. Mode kLoadOneComponent loads component `n` (held to the highest index):
// its label texts, its extracted spectrum into source slot 0 and its cleaned copy, its scan
// spectra, and shows them. Both fail (-1) without display state, .ELU path, sub-views or data
// header, or when the file does not open; 0 otherwise.
int read_view_components(int mode, int n, PlotView& view);

// Reads all components into the view and keeps the result in its RT-list selection. Without
// components the scan in the middle of the selected interval goes to the scan pane; otherwise the
// component nearest the retention time of the current one becomes the selected one, the class
// list is filled and, unless `keep_current` is set, that component is loaded. Answers 0.
int load_view_components(int keep_current, PlotView& view);
