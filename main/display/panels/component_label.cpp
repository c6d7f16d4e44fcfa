// The texts of a component's label box, shown on screen and on printed pages: its model text and
// the lines of the box, broken to a width.
#include "main/display/panels/component_label.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

namespace {

constexpr int kTicModel = -1;  // the model count of a component modelled on the TIC

bool breaks_before(char c) {
  // strchr also finds the terminating zero of its set, so a zero character has to be ruled out
  // first.
  return c != 0 && std::strchr("([.-", c) != nullptr;
}
bool breaks_after(char c) {
  return c != 0 && std::strchr("!,)]*", c) != nullptr;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A "." or "-" that stands between two digits ("0.0238", "12-45") or between an exponent's "E"
// and its digits ("1.5E-05") belongs to the number: no line breaks there.
bool inside_number(std::string_view text, std::size_t p) {
  // A digit must follow: the "." in "0.0238" passes, as does the "-" in "1.5E-05", where the "E"
  // itself follows a digit. The "-" in "C-12" fails, so a line may break there.
  if (p == 0 || p + 1 >= text.size() || !is_digit(text[p + 1])) return false;
  const char before = text[p - 1];
  if (is_digit(before)) return true;
  return text[p] == '-' && (before == 'e' || before == 'E') && p >= 2 && is_digit(text[p - 2]);
}

// Whether a line may break between text[p - 1] and text[p]; a blank there is dropped.
bool break_allowed(std::string_view text, std::size_t p, LabelBreaks breaks) {
  // Callers start at p = 1, since the character before the place is read.
  if (breaks == LabelBreaks::also_at_blanks && (text[p] == ' ' || text[p - 1] == ' ')) return true;
  if (breaks_after(text[p - 1])) return true;
  return breaks_before(text[p]) && !inside_number(text, p);
}

std::string_view without_blanks(std::string_view text, LabelBreaks breaks) {
  // Without breaks at blanks the text is returned as it is, so its blanks are kept and count
  // towards the width.
  if (breaks != LabelBreaks::also_at_blanks) return text;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string label_text(const PlotView& view, int index) {
  // The length is bounded because a text that fills its field need not end in a zero.
  return std::string(view.label_texts[index], strnlen(view.label_texts[index], kLabelTextLength));
}

}  // namespace

std::string format_model_label(const PlotView& view, int component) {
  if (component < 0 || component >= static_cast<int>(view.components.size()) ||
      view.components[component] == nullptr)
    return {};
  const ComponentEntry& c = *view.components[component];
  // This test has to precede the range check, which would turn the TIC's -1 into an empty text.
  if (c.model_count == kTicModel) return "Model = TIC";
  if (c.model_count < 1 || c.model_count > 3) return {};
  char text[96];
  int n = std::snprintf(text, sizeof text, "Model = +%du", c.model_mz[0]);
  // `n` is the running write position. Three models of 91, 65 and 39 give "Model = +91u, -65u,
  // -39u".
  for (int k = 1; k < c.model_count; ++k)
    n += std::snprintf(text + n, sizeof text - n, ", -%du", c.model_mz[k]);
  return text;
}

void set_model_text(PlotView& view, int component) {
  char* label = view.label_texts[0];
  // The field is zeroed and at most its length less one is copied, so the label always ends in a
  // zero.
  std::memset(label, 0, kLabelTextLength);
  const std::string text = format_model_label(view, component);
  std::strncpy(label, text.c_str(), kLabelTextLength - 1);
}

// The title and the label texts belong to the view, not to a component slot, so they must already
// be those of `component` when this is called.
std::vector<std::string> component_label_lines(const PlotView& view, int component) {
  if (component < 0 || component >= static_cast<int>(view.components.size()) ||
      view.components[component] == nullptr)
    return {};
  std::vector<std::string> lines = {"Component:", format_model_label(view, component)};
  std::istringstream title(
      std::string(view.component_title, strnlen(view.component_title, kComponentTitleLength)));
  for (std::string line; std::getline(title, line);) {
    // getline splits at the line feed only and leaves the carriage return of a CR LF pair on the
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Model", 0) != 0) lines.push_back(line);
  }
  if (const std::string models = label_text(view, kLabelModels); !models.empty())
    lines.push_back("Models " + models);
  if (const std::string cls = label_text(view, kLabelClass); !cls.empty())
    lines.push_back("Class = " + cls);
  return lines;
}

std::vector<std::string> break_label_line(const std::string& text, int width, const TextMetrics& m,
                                          LabelBreaks breaks) {
  std::vector<std::string> pieces;
  std::string_view rest = without_blanks(text, breaks);
  // Each pass cuts off at least one character, so the loop ends. With room for 11 characters of
  // equal width, "alpha beta gamma" broken at blanks gives "alpha beta" and "gamma".
  while (m.text_width(rest) > width) {
    std::size_t fitting = 0, first = 0;
    for (std::size_t p = 1; p < rest.size(); ++p) {
      if (!break_allowed(rest, p, breaks)) continue;
      const std::string_view piece = without_blanks(rest.substr(0, p), breaks);
      if (piece.empty()) continue;
      // The first possible break is kept even when its piece is too wide, as the fallback if
      // nothing fits.
      if (first == 0) first = p;
      if (m.text_width(piece) > width) break;
      fitting = p;
    }
    const std::size_t cut = fitting > 0 ? fitting : first;
    if (cut == 0) break;
    pieces.emplace_back(without_blanks(rest.substr(0, cut), breaks));
    rest = without_blanks(rest.substr(cut), breaks);
  }
  // An empty text still gives one empty piece, so the result is never empty.
  if (!rest.empty() || pieces.empty()) pieces.emplace_back(rest);
  return pieces;
}
