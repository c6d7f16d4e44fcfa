// Tagged fields of result-text lines and the line reader of result texts.
#include "main/engine/tagged_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/c_locale.h"

namespace {

// Finds fields made of a bar, a tag and a value in a line of text, and reads, tests or replaces
// them; a separate reader takes such lines from a file. One search serves the lookup, the presence
// test and the replacement, and the number readers build on the lookup, so they agree on the
// field: the first whose text behind the bar begins with the tag. Returned values are views into
// the caller's line and must not outlive it.
std::size_t tag_start(std::string_view line, std::string_view tag) {
  for (std::size_t at = line.find('|'); at != std::string_view::npos; at = line.find('|', at + 1))
    if (line.substr(at + 1, tag.size()) == tag) return at;
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string_view> tag_value(std::string_view line, std::string_view tag) {
  std::size_t at = tag_start(line, tag);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + 1 + tag.size());
  // Without a further bar find gives npos, and substr then keeps the whole rest.
  return value.substr(0, value.find('|'));
}

bool has_tag(std::string_view line, std::string_view tag) {
  return tag_start(line, tag) != std::string_view::npos;
}

double tag_number(std::string_view line, std::string_view tag) {
  std::optional<std::string_view> value = tag_value(line, tag);
  if (!value) return 0;
  // The view has no terminating zero at its end, hence the copy.
  return platform::atof_c(std::string(*value).c_str());
}

int tag_int(std::string_view line, std::string_view tag) {
  const double value = tag_number(line, tag);
  if (std::isnan(value)) return 0;
  // Clamped before the cast, since converting a double outside the int range is undefined; NaN
  // must be gone by then, as no bound catches it.
  return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

std::string replace_field_value(std::string_view line, std::string_view tag,
                                std::string_view text) {
  std::size_t at = tag_start(line, tag);
  if (at == std::string_view::npos) return std::string(line);
  std::size_t value_start = at + 1 + tag.size();
  std::size_t value_end = line.find('|', value_start);
  if (value_end == std::string_view::npos) value_end = line.size();
  std::string out(line.substr(0, value_start));
  out += text;
  out += line.substr(value_end);
  return out;
}

std::string strip_dashes(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '-') out += c;
  return out;
}

bool starts_with_text(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

bool read_text_line(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::getc(file);
  // Only an end before the first character gives false; a blank line gives true with empty text.
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::getc(file);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
