// Tagged fields of result-text lines and the line reader of result texts.
#include "main/engine/support/tagged_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/c_locale.h"

namespace {

// Where the field of `tag` begins and where its value ends; npos when the tag is absent.
struct FieldSpan {
  std::size_t tag_at = std::string_view::npos;
  std::size_t value_end = 0;
};

// The value ends at the next occurrence of the tag's first character: in "|SC12|RT3" the tag "|SC"
// is at 0, its value starts at 3 and ends at 5.
FieldSpan field_span(std::string_view line, std::string_view tag) {
  FieldSpan span;
  // An empty tag would match at 0 and has no first character to search for, so it counts as
  // absent.
  if (tag.empty()) return span;
  span.tag_at = line.find(tag);
  if (span.tag_at == std::string_view::npos) return span;
  span.value_end = line.find(tag.front(), span.tag_at + tag.size());
  if (span.value_end == std::string_view::npos) span.value_end = line.size();
  return span;
}

}  // namespace

std::optional<std::string_view> tagged_field_view(std::string_view line, std::string_view tag) {
  FieldSpan span = field_span(line, tag);
  if (span.tag_at == std::string_view::npos) return std::nullopt;
  std::size_t value_start = span.tag_at + tag.size();
  return line.substr(value_start, span.value_end - value_start);
}

std::optional<std::string_view> tag_value(std::string_view line, std::string_view tag) {
  // A bar and a tag of a result line fit the string's own buffer: no allocation per lookup.
  std::string bar_tag = "|";
  bar_tag += tag;
  return tagged_field_view(line, bar_tag);
}

void trim_line(std::string& text) {
  std::size_t end = text.find_last_not_of(" \r\n");
  if (end == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(end + 1);
  // Some character other than a blank is left here, so the search cannot give npos.
  text.erase(0, text.find_first_not_of(' '));
}

bool get_tagged_field(std::string_view line, std::string& out, std::string_view tag,
                      std::size_t capacity) {
  out.clear();
  std::optional<std::string_view> value = tagged_field_view(line, tag);
  if (!value) return false;
  // The capacity cut comes before the trim, so leading blanks use it up: with capacity 4, "  ab"
  // is cut to "  a" and gives "a".
  std::string_view kept = value->substr(0, capacity > 0 ? capacity - 1 : 0);
  out.assign(kept.substr(0, kept.find('\n')));
  trim_line(out);
  return true;
}

bool take_tagged_field(std::string& text, std::string& out, std::string_view tag) {
  out.clear();
  FieldSpan span = field_span(text, tag);
  if (span.tag_at == std::string_view::npos) return false;
  std::size_t value_start = span.tag_at + tag.size();
  out.assign(text, value_start, span.value_end - value_start);
  trim_line(out);
  // Comes after the value is copied out. The bar that ended the value stays to open the next
  // field: taking "|SC" from "|SC12|RT3" leaves "|RT3".
  text.erase(span.tag_at, span.value_end - span.tag_at);
  return true;
}

std::string_view cut_field_value(std::string_view text) {
  text = text.substr(0, text.find_first_of("|\r\n"));
  std::size_t end = text.find_last_not_of(' ');
  // Without this return an all-blank text would become empty and the last substr would throw.
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end + 1);
  return text.substr(text.find_first_not_of(' '));
}

bool has_tag(std::string_view line, std::string_view tag) {
  return tag_value(line, tag).has_value();
}

double tag_number(std::string_view line, std::string_view tag) {
  std::optional<std::string_view> value = tag_value(line, tag);
  if (!value) return 0;
  return platform::atof_c(std::string(*value).c_str());
}

int tag_int(std::string_view line, std::string_view tag) {
  const double value = tag_number(line, tag);
  // clamp would let a NaN through, and converting it to int is undefined. Other values are clamped
  // as doubles before the cast: 3e9 gives 2147483647, -2.7 gives -2.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

std::string replace_field_value(std::string_view line, std::string_view tag,
                                std::string_view text) {
  std::optional<std::string_view> value = tag_value(line, tag);
  if (!value) return std::string(line);
  // tag_value returns a view into line itself, not a copy, so the pointer difference is the
  // value's offset.
  const std::size_t value_start = static_cast<std::size_t>(value->data() - line.data());
  std::string out(line.substr(0, value_start));
  out += text;
  out += line.substr(value_start + value->size());
  return out;
}

std::string strip_dashes(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '-') out += c;
  return out;
}

bool starts_with_text(std::string_view line, std::string_view prefix) {
  // substr stops at the line's end, so a line shorter than the prefix compares unequal.
  return line.substr(0, prefix.size()) == prefix;
}

bool read_text_line(std::FILE* file, std::string& line) {
  line.clear();
  // Kept as int so that a byte 0xFF stays distinct from EOF.
  int c = std::getc(file);
  // Only an EOF before any character ends the reading: an empty line and a last line without LF
  // both give true.
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::getc(file);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
