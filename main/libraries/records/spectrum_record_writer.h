// Writing a spectrum of a data window as one library record: the record of the current component
// with the fields its entry gives.
#pragma once

#include <string>

#include "jobs/services/mz_spectrum.h"

struct PlotView;

constexpr int kRecordFileNotOpened = -2;  // write_spectrum_record: the file cannot be written
constexpr int kLastComponentNumber = 7999;
constexpr int kSourceComponentEntry = 0;  // the fields of the component's entry

// The component a record of the view is written for: 0 in manual mode, else the view's second
// component number while the display's switch for it is on, else the component the data window
// has selected; -1 when that lies outside 0 .. 7,999.
int record_component(const PlotView& view);

// Writes `spectrum` to `path` as one record, appended (`append` 1) or as the file's only content,
// for the component record_component gives (none: nothing is written, 0). With source 0 the
// fields are the component's entry (build_component_entry) through slot `slot_number` of the
// view, or a slot of its own when the view has none. The file is replaced whole, or appended to,
// never left half written. The writer's result, or kRecordFileNotOpened.
int write_spectrum_record(MzSpectrum& spectrum, const std::string& path, int source,
                          int slot_number, int append, PlotView& view);
