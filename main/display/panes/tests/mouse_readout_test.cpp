// Tests of the mouse read-out: positions to values, its texts and the place of its box.
#include "main/display/panes/mouse_readout.h"

#include <gtest/gtest.h>

namespace {

TEST(MzAtPosition, HalfAStepRoundsToTheNextMz) {
  DisplayState display;
  PlotView view;
  view.display = &display;
  view.plot_rect = {50, 10, 150, 110};  // 10 m/z over 100 pixels
  view.first_shown = 40;
  view.last_shown = 49;
  struct Case {
    int x, offset, mz;
  };
  // Ten pixels make one m/z. Column 54 lies 0.4 steps in and stays at 40, column 55 lies 0.5 in
  // and becomes 41, and column 149 at 9.9 rounds to 50, one past last_shown. The offset is added
  // afterwards, and 40 + 1990 is capped at 1999.
  const Case cases[] = {{50, 0, 40},  {54, 0, 40}, {55, 0, 41},
                        {149, 0, 50}, {55, 1, 42}, {50, 1990, 1999}};
  for (const Case& c : cases) {
    display.mz_offset = c.offset;
    EXPECT_EQ(mz_at_position(c.x, view), c.mz) << c.x << " offset " << c.offset;
  }
  // The shown range is now 39 - 40 + 1 = 0 m/z wide, which answers -1 instead of dividing by it.
  view.last_shown = 39;
  EXPECT_EQ(mz_at_position(50, view), -1);
}

TEST(PositionToAbundance, LinearBetweenTheRangeEnds) {
  PlotView view;
  view.plot_rect = {0, 0, 100, 200};
  view.y_low = 0;
  view.y_high = 1000;
  // Rows grow downwards, so the plot's top row is y_high and row 100 of 200 is half of 1000.
  EXPECT_DOUBLE_EQ(position_to_abundance(view, 0), 1000);
  EXPECT_DOUBLE_EQ(position_to_abundance(view, 100), 500);
  EXPECT_DOUBLE_EQ(position_to_abundance(view, 200), 0);
  // A plot without height answers 0 whatever the row.
  view.plot_rect.bottom = 0;
  EXPECT_DOUBLE_EQ(position_to_abundance(view, 50), 0);
}

TEST(ReadoutText, SpectrumAndChromatogramForms) {
  // The lower spectrum reads in percent of 1000, so 500 is 50.0 %, while the upper one shows the
  // abundance itself.
  EXPECT_EQ(spectrum_readout_text(kPaneLowerSpectrum, 45, 500, true), " 45 m/z, 50.0 % ");
  EXPECT_EQ(spectrum_readout_text(kPaneUpperSpectrum, 45, 500, true), " 45 m/z, 500 ab ");
  EXPECT_EQ(spectrum_readout_text(kPaneLowerSpectrum, 45, 500, false), " 45 m/z ");
  EXPECT_EQ(spectrum_readout_text(kPaneLowerSpectrum, 45, 0, true), " 45 m/z ");
  EXPECT_EQ(spectrum_readout_text(kPaneLowerSpectrum, -1, 500, true), " ");
  // Scan indices count from 0 and the text from 1, hence 99 reads as 100.
  EXPECT_EQ(chromatogram_readout_text(99, 5.25, 1234, true, true),
            " 100 scan, 5.250 min, 1234 ab ");
  EXPECT_EQ(chromatogram_readout_text(99, 5.25, 1234, false, true), " 100 scan ");
  EXPECT_EQ(chromatogram_readout_text(99, -1, 1234, true, true), " ");
  EXPECT_EQ(chromatogram_readout_text(99, 5.25, 1234, true, false), " ");
}

TEST(ReadoutBox, StaysInsideThePane) {
  const ViewRect pane{0, 100, 400, 300};
  const ViewRect frame{40, 120, 360, 280};
  struct Case {
    const char* name;
    ViewPoint cursor;
    bool on_top, left_button;
    ViewRect box;
  };
  // The box is 60 x 20 and starts 12 pixels right of and below the cursor. From (350, 295) it
  // would reach 422 by 327, outside the pane's 400 by 300, so it is moved back to end at 348 by
  // 298. With the button held it sits on the pane's bottom edge and keeps its column.
  const Case cases[] = {
      {"beside the cursor", {100, 150}, false, false, {112, 162, 172, 182}},
      {"near the bottom-right corner", {350, 295}, false, false, {288, 278, 348, 298}},
      {"left button held", {100, 150}, false, true, {112, 280, 172, 300}},
      {"on top", {100, 150}, true, false, {298, 100, 358, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewRect b = readout_box(pane, frame, c.cursor, 60, 20, c.on_top, c.left_button);
    EXPECT_EQ((std::array{b.left, b.top, b.right, b.bottom}),
              (std::array{c.box.left, c.box.top, c.box.right, c.box.bottom}));
    EXPECT_GE(b.left, pane.left);
    EXPECT_LE(b.right, pane.right);
    EXPECT_GE(b.top, pane.top);
    EXPECT_LE(b.bottom, pane.bottom);
  }
}

}  // namespace
