// Tests of the spectrum pane titles and of the target times snapped to named components.
#include "main/display/spectra/spectrum_title.h"

#include <gtest/gtest.h>

#include "main/display/chromatogram/target_marks.h"
#include "main/engine/context/analysis_context.h"

namespace {

// A fixed 7 pixels per character lets the expected widths be worked out by hand: in 100 pixels 14
// characters (98) fit and 15 (105) do not.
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
  // The braces fill SpectrumTitle in field order: name, match factor, selected hit, hit count,
  // text_only, printing, shows_extracted. The selected hit counts from 0, so 1 of 3 reads "2/3",
  // while a count of 1 gives no part at all. With text_only the name and the match factor are
  // ignored.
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
      // A pane without a text of its own: no colon stands before the extracted mark.
      {"no text, one hit",
       {"Hexane", "912", 0, 1, false, false, true},
       "",
       "| Hexane(MF=912) and | Extracted spectrum"},
      {"no text, second of three",
       {"Hexane", "880", 1, 3, false, false, false},
       "",
       "| Hexane(MF=880) 2/3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(build_spectrum_title(c.title, c.text), c.expected) << c.name;
}

// Each round of the fitting loop drops one character and writes "... " over the last four, so the
// dots of the round before are overwritten rather than piled up. From 20 characters the text goes
// to "Retention index... " (19), then "Retention inde... " (18), and stops at 14, since 98 is
// below 100.
TEST(SpectrumTitle, ShortensTheTextOrDropsTheTitle) {
  SpectrumTitle title;
  title.text_only = true;
  // Fits: the trailing line break goes.
  EXPECT_EQ(fit_spectrum_title(title, "Scan 12\r\n", 100, seven_per_char), "Scan 12");
  // "Retention index list" (20 characters, 140 pixels) in 100 pixels: cut to 14 characters.
  const auto cut = fit_spectrum_title(title, "Retention index list", 100, seven_per_char);
  // An assertion that ends the test, because the next lines dereference the optional.
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, "Retention ... ");
  EXPECT_LT(seven_per_char(*cut), 100);
  // A title that cannot keep 4 characters of its text is not drawn.
  title.text_only = false;
  // The part before the text alone is 36 characters or 252 pixels: the mark, the 24 characters of
  // the name, "(MF=900)" and the colon with its space. Only the text is ever shortened, so no cut
  // of it can reach 100 pixels.
  title.hit_name = "A very long library name";
  title.match_factor = "900";
  EXPECT_FALSE(fit_spectrum_title(title, "Scan 12", 100, seven_per_char).has_value());
}

TEST(WrapTitle, BreaksAtSpacesWithinTheWidth) {
  struct Case {
    const char* title;
    int width;
    std::vector<std::string> lines;
  };
  // At 7 pixels a character "| Scan 12 and" takes 91 of the 100 pixels and a further " |" would
  // make 105, so the mark moves to the next line; at 150 pixels it stays. The space at a break
  // belongs to neither line. A word wider than the area, here 84 pixels in 30, keeps a line of its
  // own and is not split, and an empty title gives no line.
  const Case cases[] = {
      {"Scan 5", 100, {"Scan 5"}},
      {"| Scan 12 and | Extracted spectrum", 100, {"| Scan 12 and", "| Extracted", "spectrum"}},
      {"| Scan 12 and | Extracted spectrum", 150, {"| Scan 12 and |", "Extracted spectrum"}},
      {"Overlongword x", 30, {"Overlongword", "x"}},
      {"", 100, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrap_title(c.title, c.width, seven_per_char), c.lines) << c.title << " " << c.width;
}

TEST(ScanPaneTitle, ByShowModeManualModeAndPrinting) {
  struct Case {
    const char* name;
    int show_mode, component_only, scan_mode, manual, button, printing;
    double manual_time;
    const char* title;
  };
  // Show mode 1 gives the scan alone, 0 the scan with the extracted spectrum, and 2 with
  // component_only the extracted spectrum alone. Scan mode takes the extracted part away and falls
  // back to the scan even for component only, except in manual mode, where "Manually" wins.
  // "Background " carries its own trailing space, hence the two spaces before "and".
  const Case cases[] = {
      {"own spectrum", 1, 0, 0, 0, 0, 0, 0, "| Scan 13 (2.500 min)"},
      {"own, printed", 1, 0, 0, 0, 0, 1, 0, "Scan 13 (2.500 min)"},
      {"both", 0, 0, 0, 0, 0, 0, 0, "| Scan 13 (2.500 min) and | Extracted spectrum (3.250 min)"},
      {"scan mode", 0, 0, 1, 0, 0, 0, 0, "| Scan 13 (2.500 min)"},
      {"manual", 0, 0, 0, 1, 0, 0, 0, "| Scan 13 (2.500 min) and Manually | Extracted spectrum"},
      {"manual with its time", 0, 0, 0, 1, 0, 0, 4.0,
       "| Scan 13 (2.500 min) and Manually | Extracted spectrum (4.000 min)"},
      {"background", 0, 0, 0, 1, 1, 0, 0, "| Background  and Manually | Extracted spectrum"},
      {"background, own", 1, 0, 0, 1, 1, 1, 0, "Background "},
      {"component only", 2, 1, 0, 0, 0, 0, 0, "| Extracted spectrum (3.250 min)"},
      {"manual component only", 2, 1, 1, 1, 0, 0, 0, "Manually | Extracted spectrum"},
      {"component only in scan mode", 2, 1, 1, 0, 0, 0, 0, "| Scan 13 (2.500 min)"},
  };
  for (const Case& c : cases) {
    // Both records are new for each case, so no switch of one case reaches the next.
    DisplayState display;
    PlotView view;
    view.display = &display;
    view.spectrum_show_mode = c.show_mode;
    view.component_only = c.component_only;
    display.scan_mode = c.scan_mode;
    display.manual_mode = c.manual;
    display.manual_button = c.button;
    view.printing = c.printing;
    // A manual time of 0 counts as not set: the title then has no time and does not borrow
    // component_time, which is 3.25 in each case.
    view.manual_time = c.manual_time;
    // The scan index starts at 0 and the title at 1, so 12 reads "Scan 13".
    view.current_scan = 12;
    view.current_scan_time = 2.5;
    view.component_time = 3.25;
    EXPECT_EQ(scan_pane_title(view), c.title) << c.name;
  }
}

TEST(LibraryPaneTitle, TakesTheMastersHitAndTheComponentOnlyText) {
  struct Case {
    const char* name;
    const char* hit;
    bool text_only, printing, show_component, manual;
    const char* title;      // the built library title of the text "C10H22"
    const char* component;  // the title while the pane shows the component only
  };
  // Next to a hit the extracted mark has no time, but alone it shows the component time with three
  // decimals. In manual mode the 12.345 is left out, as no manual time is set. An empty hit name
  // gives the bare text although text_only is false and a match factor is present.
  const Case cases[] = {
      {"hit on screen", "Decane", false, false, false, false, "| Decane(MF=912): C10H22",
       "| Extracted spectrum (12.345 min)"},
      {"printed with the component", "Decane", false, true, true, false,
       "Decane(MF=912): C10H22 and Extracted spectrum", "Extracted spectrum (12.345 min)"},
      {"text only", "Decane", true, false, false, true, "C10H22", "Manually | Extracted spectrum"},
      {"no hit read", "", false, false, false, false, "C10H22",
       "| Extracted spectrum (12.345 min)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisContext context;
    context.hit_match_factor = "912";
    DisplayState display;
    display.manual_mode = c.manual;
    // The hit name and the match factor are set on the master and its context alone, so a title
    // that shows them proves that the lower pane reads through its master pointer.
    PlotView master;
    master.context = &context;
    master.result.hit_name = c.hit;
    PlotView lower;
    lower.master = &master;
    lower.display = &display;
    lower.printing = c.printing;
    lower.show_component = c.show_component;
    lower.component_time = 12.345;
    EXPECT_EQ(build_spectrum_title(spectrum_title_of(lower, c.text_only), "C10H22"), c.title);
    EXPECT_EQ(library_pane_component_title(lower), c.component);
  }
}

// 6.0 lies 1.0 from both 5.0 and 7.0 and takes 5.0, the earlier in the list; 8.6 is 0.4 from 9.0.
// The targets 1.0 and 20.0 show that there is no greatest distance: they snap to the ends of the
// list however far away they are.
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
  // The named components are back, so 6.0 would become 5.0 again; the target-only switch alone
  // keeps it.
  view.named_count = 3;
  display.target_only = 1;
  snap_targets(view);
  EXPECT_EQ(view.target_times[0], 6.0);
}

}  // namespace
