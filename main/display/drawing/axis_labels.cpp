// Number formats of the axis labels: decimals of the abundance and time labels, bracketed
// full-scale values and trailing-zero removal.
#include "main/display/drawing/axis_labels.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMostDecimals = 8;

std::string printf_text(const char* format, double a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}

}  // namespace

std::string format_decimals(double value, int decimals) {
  if (decimals >= 1 && decimals <= kMostDecimals) {
    char format[8];
    // For 3 decimals this builds the text "%.3lf", which the next line passes on as the format;
    // the range check above keeps it within the 8 characters.
    std::snprintf(format, sizeof format, "%%.%dlf", decimals);
    return printf_text(format, value);
  }
  if (decimals != 0) return {};
  // The value is rounded to six decimals and then cut, not rounded to a whole number: 12.9 becomes
  // "12.900000" and then "12".
  std::string text = printf_text("%lf", value);
  const auto point = text.find('.');
  if (point != std::string::npos) text.resize(point);
  return text;
}

void strip_trailing_zeros(std::string& text) {
  const auto point = text.find('.');
  if (point == std::string::npos || point == 0) return;
  while (text.size() > point + 1 && text.back() == '0') text.pop_back();
  if (text.size() == point + 1) text.pop_back();
}

int axis_label_decimals(double y_high, double y_low, double full_scale) {
  const double diff = y_high - y_low;
  if (diff <= 0) return 0;
  // The quarter range in percent of the full scale: 0 to 500 of a full scale of 1000 gives 12.5.
  // That exceeds 1, so k becomes 0.
  const double quarter = full_scale > 0 ? diff / (4.0 * full_scale) * 100.0 : diff;
  int k = 4;
  for (int d = 0; d <= 4; ++d) {
    if (quarter > std::pow(10.0, -d)) {
      k = d;
      break;
    }
  }
  // The five quarter positions are tried with one decimal more; one text not ending in 0 is enough
  // to keep it. In the example above "50.0" passes and "37.5" returns 1.
  for (int c = 0; c <= 4; ++c) {
    double v = y_low + diff * (1.0 - c / 4.0);
    if (full_scale > 0) v = v / full_scale * 100.0;
    const std::string text = format_decimals(v, k + 1);
    if (!text.empty() && text.back() != '0') return k + 1;
  }
  return k;
}

int distinct_tick_decimals(int decimals, int count, const double* values) {
  // Equal values may share a text, so duplicates do not raise the count. Reaching 8 ends the
  // search without a further test.
  for (; decimals < kMostDecimals; ++decimals) {
    bool clash = false;
    for (int i = 0; i < count && !clash; ++i) {
      const std::string a = format_decimals(values[i], decimals);
      for (int j = i + 1; j < count && !clash; ++j)
        clash = values[j] != values[i] && format_decimals(values[j], decimals) == a;
    }
    if (!clash) break;
  }
  return decimals;
}

std::string format_bracket_value(double first, double value, int kind) {
  // Kind 2 formats both numbers with the decimals chosen from the second: 5 and 120 give
  // "[5-120]".
  const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
  char text[96];
  if (kind == 2) {
    std::snprintf(text, sizeof text, "[%.*f-%.*f]", decimals, first, decimals, value);
  } else {
    std::snprintf(text, sizeof text, kind == 1 ? "[%.*f%%]" : "[%.*f]", decimals, value);
  }
  return text;
}

std::string format_two_or_three(double value, int decimals) {
  return printf_text(decimals == 3 ? "%.3f" : "%.2f", value);
}

int time_label_decimals(double span_minutes) {
  return span_minutes < 1.5 ? 3 : 2;
}
