// Writing a spectrum of a data window as one library record: the record of the current component
// with the fields its entry gives.
#pragma once

#include <string>

#include "jobs/services/mz_spectrum.h"

struct PlotView;

constexpr int kRecordFileNotOpened = -2;  // write_spectrum_record: the file cannot be written
constexpr int kLastComponentNumber = 7999;
constexpr int kSourceComponentEntry = 0;  // the fields of the component's entry

// Writes `spectrum` to `path` as one record, appended (`append` 1) or as the file's only content:
// the component is 0 in manual mode, else the context's selected one; only 0 .. 7,999 are written
// (else nothing, 0). With source 0 the fields are the component's entry (build_component_entry)
// through slot `slot_number` of the view, or a slot of its own when the view has none. The file
// is replaced whole, never left half written. The writer's result, or kRecordFileNotOpened.
int write_spectrum_record(MzSpectrum& spectrum, const std::string& path, int source,
                          int slot_number, int append, PlotView& view);
