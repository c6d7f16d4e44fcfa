// The record that "Add" writes for the current component of a data window: its label, a generated
// chemical ID, its retention time and RI, and the name, CAS number, formula and spectrum of its
// library hit.
#pragma once

#include <memory>

#include "main/display/views/view_records.h"
#include "main/libraries/files/library_slot.h"
#include "main/libraries/records/library_record.h"

constexpr int kHitTextStart = 2600;        // first buffer for the hit's record text
constexpr int kComponentLabelLimit = 520;  // characters of the label the comment keeps

struct ComponentRecordEntry {
  LibraryRecordFields fields;
  std::int32_t hit_name_marked = 0;  // the hit's name was tagged "|NA>": a search program's hit
};

// Fills `entry` for component `component` of the view's result with the view's hit: the label
// (RI, retention time and result name; in manual mode the manual time) as COMMENT, the chemical ID
// "<result name>-N<n>" from the slot's entry counter raised by one, RT as "%7.3f", RI (outside
// manual mode) the component's RI text; then CAS, FORM and NAME from the hit's record text, whose
// spectrum goes into `holder` (allocated when empty).
void build_component_entry(int component, LibrarySlot& slot, std::unique_ptr<MzSpectrum>& holder,
                           const PlotView& view, ComponentRecordEntry& entry);
