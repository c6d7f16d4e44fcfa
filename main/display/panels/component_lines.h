// A component's tag line and elution profile lines read into the view's ComponentEntry slots.
#pragma once

#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "main/display/views/view_records.h"

// Fills ComponentEntry `index` (0 .. kComponentSlots - 1) from a component's tag line: scan,
// order, percent, S/N, retention time (into the view's component times), first and last scan,
// RA, models and class; the view's highest component becomes `index`. A line without "|SC"
// leaves a zeroed entry of one scan. Nothing for a view without component slots.
void parse_component_line(PlotView& view, std::string_view line, int index);

// Reads the profile lines of component `index` over scans first .. last: five values to a line,
// (count + 4) / 5 lines, the values going into the entry's profile while it has room. A count
// outside 0 .. 99 and a file that ends early go to the read status. Answers `line_count` advanced
// by the lines read.
int read_elution_profile(PlotView& view, LibraryLineReader& lines, int index, int first, int last,
                         int line_count);
