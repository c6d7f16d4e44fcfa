// The texts of a component's label box, shown on screen and on printed pages: its model text and
// the lines of the box, broken to a width.
#include "main/display/component_label.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Builds the text lines of a component's label box from the view's component entry, title and
// label texts, and splits lines that are too wide. The model text is formatted in one place and
// serves both as the second box line and as the content of label 0. A component that is out of
// range or not loaded gives an empty result, which callers can test for.
constexpr int kTicModel = -1;  // the model count of a component modelled on the TIC

// strchr also finds the terminating zero of its list, so a zero character has to be ruled out
// first.
bool breaks_before(char c) {
  return c != 0 && std::strchr("([.-", c) != nullptr;
}
bool breaks_after(char c) {
  return c != 0 && std::strchr("!,)]*", c) != nullptr;
}

// strnlen keeps the read inside the array even if the label fills it without a terminating zero.
std::string label_text(const PlotView& view, int index) {
  return std::string(view.label_texts[index], strnlen(view.label_texts[index], kLabelTextLength));
}

}  // namespace

std::string format_model_label(const PlotView& view, int component) {
  if (component < 0 || component >= static_cast<int>(view.components.size()) ||
      view.components[component] == nullptr)
    return {};
  const ComponentEntry& c = *view.components[component];
  if (c.model_count == kTicModel) return "Model = TIC";
  if (c.model_count < 1 || c.model_count > 3) return {};
  char text[96];
  int n = std::snprintf(text, sizeof text, "Model = +%du", c.model_mz[0]);
  for (int k = 1; k < c.model_count; ++k)
    n += std::snprintf(text + n, sizeof text - n, ", -%du", c.model_mz[k]);
  return text;
}

void set_model_text(PlotView& view, int component) {
  char* label = view.label_texts[0];
  std::memset(label, 0, kLabelTextLength);
  const std::string text = format_model_label(view, component);
  // Copying at most one byte less than the buffer leaves the last cleared byte as the terminator.
  std::strncpy(label, text.c_str(), kLabelTextLength - 1);
}

std::vector<std::string> component_label_lines(const PlotView& view, int component) {
  if (component < 0 || component >= static_cast<int>(view.components.size()) ||
      view.components[component] == nullptr)
    return {};
  std::vector<std::string> lines = {"Component:", format_model_label(view, component)};
  std::istringstream title(
      std::string(view.component_title, strnlen(view.component_title, kComponentTitleLength)));
  for (std::string line; std::getline(title, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Title lines that start with "Model" are dropped, since the box already has its own model
    // line.
    if (line.rfind("Model", 0) != 0) lines.push_back(line);
  }
  if (const std::string models = label_text(view, kLabelModels); !models.empty())
    lines.push_back("Models " + models);
  if (const std::string cls = label_text(view, kLabelClass); !cls.empty())
    lines.push_back("Class = " + cls);
  return lines;
}

// Cuts at the last break position that fits, or at the first one if none fits; text without a
// break position stays whole, however wide. With one unit per character and a width of 16, "Model
// = +304u, -182u" gives "Model = +304u, " and "-182u".
std::vector<std::string> break_label_line(const std::string& text, int width,
                                          const TextMetrics& m) {
  std::vector<std::string> pieces;
  std::string rest = text;
  while (m.text_width(rest) > width) {
    std::size_t fitting = 0, first = 0;
    for (std::size_t p = 1; p < rest.size(); ++p) {
      if (!breaks_before(rest[p]) && !breaks_after(rest[p - 1])) continue;
      if (first == 0) first = p;
      if (m.text_width(std::string_view(rest).substr(0, p)) > width) break;
      fitting = p;
    }
    const std::size_t cut = fitting > 0 ? fitting : first;
    if (cut == 0) break;
    pieces.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
  }
  pieces.push_back(rest);
  return pieces;
}
