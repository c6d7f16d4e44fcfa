// Tests of the spectrum pane titles and of the target times snapped to named components.
#include "main/display/spectrum_title.h"

#include <gtest/gtest.h>

#include "main/display/target_marks.h"

namespace {

int seven_per_char(std::string_view text) {
  return 7 * static_cast<int>(text.size());
}

TEST(SpectrumTitle, HitPartCountAndMarks) {
  struct Case {
    const char* name;
    SpectrumTitle title;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"one hit",
       {"Hexane", "912", 0, 1, false, false, false},
       "Scan 5",
       "| Hexane(MF=912): Scan 5"},
      {"second of three",
       {"Hexane", "880", 1, 3, false, false, true},
       "Scan 5",
       "| Hexane(MF=880) 2/3: Scan 5 and | Extracted spectrum"},
      {"printed",
       {"Hexane", "880", 1, 3, false, true, true},
       "Scan 5",
       "Hexane(MF=880) 2/3: Scan 5 and Extracted spectrum"},
      {"text only", {"Hexane", "880", 1, 3, true, false, false}, "Scan 5", "Scan 5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(build_spectrum_title(c.title, c.text), c.expected) << c.name;
}

TEST(SpectrumTitle, ShortensTheTextOrDropsTheTitle) {
  SpectrumTitle title;
  title.text_only = true;
  // Fits: the trailing line break goes.
  EXPECT_EQ(fit_spectrum_title(title, "Scan 12\r\n", 100, seven_per_char), "Scan 12");
  // "Retention index list" (20 characters, 140 pixels) in 100 pixels: cut to 14 characters.
  const auto cut = fit_spectrum_title(title, "Retention index list", 100, seven_per_char);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, "Retention ... ");
  EXPECT_LT(seven_per_char(*cut), 100);
  // A title that cannot keep 4 characters of its text is not drawn.
  title.text_only = false;
  title.hit_name = "A very long library name";
  title.match_factor = "900";
  EXPECT_FALSE(fit_spectrum_title(title, "Scan 12", 100, seven_per_char).has_value());
}

TEST(SnapTargets, TakesTheNearestNamedTimeTheEarlierOnTies) {
  DisplayState display;
  PlotView view;
  view.display = &display;
  view.pane_kind = kPaneChromatogram;
  view.named_times = {5.0, 7.0, 9.0};
  view.named_count = 3;
  view.target_times = {6.0, 8.6, 1.0, 20.0};
  view.target_count = 4;
  snap_targets(view);
  EXPECT_EQ(view.target_times, (std::vector<double>{5.0, 9.0, 5.0, 9.0}));

  view.target_times = {6.0};
  view.target_count = 1;
  view.named_count = 0;  // no named component: the target keeps its time
  snap_targets(view);
  EXPECT_EQ(view.target_times[0], 6.0);
  view.named_count = 3;
  display.target_only = 1;
  snap_targets(view);
  EXPECT_EQ(view.target_times[0], 6.0);
}

}  // namespace
