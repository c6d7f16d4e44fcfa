// The texts of a component's label box, shown on screen and on printed pages: its model text and
// the lines of the box, broken to a width.
#pragma once

#include <string>
#include <vector>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

constexpr int kLabelModels = 9;  // the label texts: the component's "|MO" text
constexpr int kLabelClass = 10;  // its "|CL" text

// "Model = TIC", or "Model = +%du" followed by ", -%du" for each further model m/z; empty for a
// component index that is not loaded.
std::string format_model_label(const PlotView& view, int component);

// Clears label 0 of the view, then writes the component's model text into it.
void set_model_text(PlotView& view, int component);

// The lines of the component's label box before breaking: "Component:", its model text, each line
// of the view's component title that does not begin with "Model", then "Models " with the "|MO"
// text and "Class = " with the "|CL" text when the view holds them. Empty for a component that
// is not loaded.
std::vector<std::string> component_label_lines(const PlotView& view, int component);

// Where a line of label text may break: before one of "([.-" or after one of "!,)]*", never at a
// "." or "-" inside a number; the panel's information lines also at blanks, which are dropped.
enum class LabelBreaks { at_characters, also_at_blanks };

// `text` broken into pieces of at most `width` pixels at the places `breaks` allows; a piece that
// has no such place within the width runs to its first one (or to the end).
std::vector<std::string> break_label_line(const std::string& text, int width,
                                          const TextMetrics& metrics,
                                          LabelBreaks breaks = LabelBreaks::at_characters);
