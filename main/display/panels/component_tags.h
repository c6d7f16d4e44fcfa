// The tag line of the current component turned into the view's label texts, with the number
// scanners its model text needs and the scan-to-time step of the data file.
#pragma once

#include <string>
#include <string_view>

#include "main/display/views/view_records.h"

// The label texts of a view, in order; kLabelTextModel is the model text (component_label.h).
enum ComponentLabel : int {
  kLabelTextModel = 0,
  kLabelTextPercent,
  kLabelTextMn,
  kLabelTextWidth,
  kLabelTextSignalToNoise,
  kLabelTextSpare,
  kLabelTextRa,
  kLabelTextRi,
  kLabelTextTa,
  kLabelTextMo,
  kLabelTextClass,
  kLabelTextXn,
};

// The whole number from `pos` on: characters before its first digit are passed over, and at most
// ten digits are taken. `pos` is left on the character that stopped the number, or set to -1 when
// the text ended first (or `pos` lies outside the text); 0 without a digit.
long parse_int_at(int& pos, std::string_view text);
// The same for a number of digits and '.', at most eight characters; at the text's end `pos` is
// left at the text's length.
double parse_float_at(int& pos, std::string_view text);
// The number behind "|RT", 0 when the line has none.
double parse_rt_tag(std::string_view line);

// Drops every '-' that is not followed by another '-': "A-B" gives "AB", "A--B" gives "A-B".
void strip_hyphens_in_place(std::string& text);

// The view's component time: the data file's first scan time + (component scan - 1) x step, the
// step being the time between scans (0 for a file of one scan), kept as the view's scan step.
// 0, or -1 without data header.
int set_component_time(PlotView& view);

constexpr const char* kExtractedSpectrumTitle = "EXTRACTED SPECTRUM";
// The spectrum titles of the view and of its library spectrum pane become "EXTRACTED SPECTRUM".
// 0; -1 without library spectrum pane, when neither changes.
int set_extracted_title(PlotView& view);

// Characters of a component's tag (NAME) line that the readers take.
constexpr int kNameLineLength = 1040;

// Fills the view's component title (the fields of the line under ELUENTORDER of the program's INI)
// and label texts from the tag line of component `index`, cut to `capacity` - 3 characters; the
// current scan (held inside the component's range), its retention time, the extents and the
// component time. The two spectrum panes take the model m/z and percentage of the line's last
// "MOD" (1 and 100 without one). Answers 0.
int parse_component_labels(std::string_view line, int capacity, int index, PlotView& view);
