// Number formats of the axis labels: decimals of the abundance and time labels, bracketed
// full-scale values and trailing-zero removal.
#pragma once

#include <string>

// The value with `decimals` decimals (1-8); for 0 the integer part of the six-decimal text, cut
// at the point; empty for any other count.
std::string format_decimals(double value, int decimals);

// Removes trailing zeros, and a point left at the end, behind a point that is not the first
// character.
void strip_trailing_zeros(std::string& text);

// Decimals (0-5) of the abundance labels of the range y_low..y_high of a full scale.
int axis_label_decimals(double y_high, double y_low, double full_scale);

// The decimals, raised from `decimals` up to at most 8, at which different values of the list
// never read alike.
int distinct_tick_decimals(int decimals, int count, const double* values);

// Kind 0 "[v]", 1 "[v%]", 2 "[first-v]", with 0 decimals from 100 up, 1 from 10, 2 from 1, 3
// below.
std::string format_bracket_value(double first, double value, int kind);

// "%.3f" for 3 decimals, "%.2f" otherwise.
std::string format_two_or_three(double value, int decimals);

// Decimals of the time labels: 3 when the shown span is below 1.5 minutes, else 2.
int time_label_decimals(double span_minutes);
