// Tests of a component's model text.
#include "main/display/panels/component_label.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the text made from a component's model count and masses, and that setting it replaces the
// view's first label. Each test fills one component entry by hand and reads the text back.
TEST(ModelText, ByModelCount) {
  struct Case {
    int count;
    int mz[3];
    const char* text;
  };
  const Case cases[] = {{-1, {0, 0, 0}, "Model = TIC"},
                        {1, {73, 0, 0}, "Model = +73u"},
                        {2, {73, 147, 0}, "Model = +73u, -147u"},
                        {3, {73, 147, 207}, "Model = +73u, -147u, -207u"},
                        {0, {73, 0, 0}, ""}};
  PlotView view;
  view.components.push_back(std::make_unique<ComponentEntry>());
  for (const Case& c : cases) {
    ComponentEntry& e = *view.components[0];
    e.model_count = c.count;
    std::copy(std::begin(c.mz), std::end(c.mz), e.model_mz);
    EXPECT_EQ(format_model_label(view, 0), c.text) << c.count;
  }
  // With one component stored, 1 lies just past the end and -1 before the start; both give an
  // empty text.
  EXPECT_EQ(format_model_label(view, 1), "");
  EXPECT_EQ(format_model_label(view, -1), "");
}

TEST(ModelText, ReplacesLabelZero) {
  PlotView view;
  // Longer than the new text, so characters left over from it would show.
  std::strcpy(view.label_texts[0], "Model = +999u, -998u, -997u and more");
  view.components.push_back(std::make_unique<ComponentEntry>());
  view.components[0]->model_count = 1;
  view.components[0]->model_mz[0] = 57;
  set_model_text(view, 0);
  EXPECT_STREQ(view.label_texts[0], "Model = +57u");
  // There is no component 3: the label is emptied instead of keeping the text of component 0.
  set_model_text(view, 3);
  EXPECT_STREQ(view.label_texts[0], "");
}

}  // namespace
