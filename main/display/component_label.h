// The model text of a component, shown in its label box and on printed pages.
#pragma once

#include <string>

#include "main/display/view_records.h"

// "Model = TIC", or "Model = +%du" followed by ", -%du" for each further model m/z; empty for a
// component index that is not loaded.
std::string format_model_label(const PlotView& view, int component);

// Clears label 0 of the view, then writes the component's model text into it.
void set_model_text(PlotView& view, int component);
