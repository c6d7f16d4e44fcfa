// The model text of a component, shown in its label box and on printed pages.
#include "main/display/component_label.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTicModel = -1;  // the model count of a component modelled on the TIC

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
  std::strncpy(label, text.c_str(), kLabelTextLength - 1);
}
