// Tests of the chromatogram traces and their scales, the profile pane's axes and traces, the
// spectrum pane's traces, and the time scale shared by the data windows.
#include "main/display/chromatogram/chromatogram_traces.h"

#include <gtest/gtest.h>

#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/views/tests/view_load_fixture.h"

namespace {

// Checks how loaded runs become traces, scales and time axes in the chromatogram, profile and
// spectrum panes. Some tests write a small synthetic run with write_run and load it through
// load_data_into_view, so the whole path from file to trace is covered. Others skip the file:
// timed_view allocates a master's traces and fills in a linear time axis, or the test sets spectra
// and ranges on a pane by hand. The tests then compare the view's fields with values worked out
// from these inputs. Tests of several windows share the state behind display_program, so the order
// of the sync_time_scale calls matters within them.
class ChromatogramTracesTest : public ViewLoadFixture {
 protected:
  // A run of one scan per abundance list entry, a second apart from minute 1: m/z 50 with the
  // given abundance (none for 0) and m/z 73 with 7.
  std::string write_run(const std::vector<int>& abundances, bool with_73 = false,
                        const std::string& folder = "RUN.D") {
    MsTestFile file;
    for (std::size_t s = 0; s < abundances.size(); ++s) {
      // Scan times are in milliseconds: 60000 is minute 1 and each scan adds a second.
      MsTestScan scan{static_cast<std::uint32_t>(60000 + 1000 * s), {}};
      // The pairs hold m/z times 20, so m/z 50 is written as 1000. Abundances have to fit 16 bits,
      // or the cast would wrap them.
      if (abundances[s] > 0)
        scan.pairs.push_back({50 * 20, static_cast<std::uint16_t>(abundances[s])});
      if (with_73) scan.pairs.push_back({73 * 20, 7});
      file.scans.push_back(scan);
    }
    return write_data(folder + "/DATA.MS", file.bytes());
  }

  // A master of `scans` points from minute `from` to `to`, with its time axis, in window `slot`.
  PlotView* timed_view(int slot, int scans, float from, float to) {
    // Slot 0 reuses the fixture's master; another slot gets a view set of its own, which gives the
    // tests a second window.
    PlotView* view = slot == 0 ? master : make_view_set(slot);
    view->header->scan_count = scans;
    view->header->first_scan_time = from;
    view->header->last_scan_time = to;
    // The allocation is given the header, so its scan count and times are filled in first.
    alloc_master_traces(view->parts->master_traces, view->header, 32, kAllocNew, *view);
    // At least two scans are needed, as the step divides by scans - 1. Twenty scans from 1 to 20
    // put scan k at minute k + 1.
    for (int k = 0; k < scans; ++k)
      view->traces->time_axis[k] = from + (to - from) * k / (scans - 1);
    // In order: first and last point, start and end time, then full scale, low and high for the
    // ions and the same three for the TIC.
    view->zoom[0] = {0, scans, from, to, 100, 0, 100, 100, 0, 100};
    return view;
  }
};

TEST_F(ChromatogramTracesTest, WithoutAnIonTheTicStandsAloneAtItsOwnScale) {
  struct Case {
    std::vector<int> abundances;
    float full_scale;
    const char* folder;
  };
  const Case cases[] = {
      {{100, 400, 250}, 400.0f, "RUN1.D"}, {{0, 0, 0}, 100.0f, "RUN2.D"},  // an empty run: 100
  };
  for (const Case& c : cases) {
    // Each case has its own folder, so the second load cannot pick up the first run.
    write_run(c.abundances, false, c.folder);
    ASSERT_EQ(load_data_into_view(1, master), 0);
    EXPECT_EQ(master->ion_table->traced_count, 0);
    EXPECT_EQ(master->traces->traces_in_use, 1);
    EXPECT_EQ(master->tic_maximum, c.full_scale);
    EXPECT_EQ(master->full_scale, c.full_scale);
    EXPECT_EQ(master->y_high, c.full_scale);
    EXPECT_EQ(master->y_low, 0.0f);
    EXPECT_EQ(master->zoom[0].tic_y_high, c.full_scale);
    EXPECT_EQ(master->zoom[0].full_scale, c.full_scale);
    // Level 0 stores the scan count 3 as its last point, while last_shown is the index 2 of the
    // last scan.
    EXPECT_EQ(master->zoom[0].last_point, 3);
    EXPECT_EQ(master->first_shown, 0);
    EXPECT_EQ(master->last_shown, 2);
    load_data_into_view(0, master);
  }
}

TEST_F(ChromatogramTracesTest, AnIonTraceSetsTheFullScaleAndTheTicItsMaximum) {
  write_run({100, 400, 250}, true);
  // Entry 1 is left unselected on purpose: traces are packed from entry 1 on, and source_entry
  // keeps the entry 2 the ion came from.
  master->ion_table->entries[2].selected_mz = 73;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(master->ion_table->traced_count, 1);
  EXPECT_EQ(master->ion_table->entries[1].trace_mz, 73);
  EXPECT_EQ(master->ion_table->entries[1].source_entry, 2);
  EXPECT_EQ(master->ion_table->entries[2].trace_mz, -1);
  EXPECT_EQ(master->full_scale, 7.0f);
  // The TIC adds both ions, 400 + 7 at the second scan, while the full scale follows the traced
  // ion's 7 alone.
  EXPECT_EQ(master->tic_maximum, 407.0f);
  EXPECT_EQ(trace_values(master, 1), (std::vector<float>{7, 7, 7}));
}

TEST_F(ChromatogramTracesTest, AZoomedRebuildFitsTheLevelToTheShownTraces) {
  // The highest abundance, 900, is in scan 3, outside the range 0 to 2 zoomed to below. A rescale
  // over the whole run would therefore give 900 in place of 400.
  write_run({100, 400, 250, 900, 50}, true);
  master->ion_table->entries[1].selected_mz = 73;
  master->ion_table->entries[2].selected_mz = 50;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(master->full_scale, 900.0f);
  master->zoom_level = 1;
  master->first_shown = 0;
  master->last_shown = 2;
  ASSERT_EQ(build_view_traces(1, master), 0);  // automatic rescale
  EXPECT_EQ(master->zoom[1].full_scale, 400.0f);
  EXPECT_EQ(master->zoom[1].y_high, 400.0f);
  // The TIC has its own maximum over the shown scans, 400 + 7.
  EXPECT_EQ(master->zoom[1].tic_y_high, 407.0f);
  EXPECT_EQ(master->y_high, 400.0f);

  master->display->automatic_rescale = 0;  // the range the user had stays
  // These values match no maximum of the data, so a rescale would show up in the checks.
  master->y_low = 20;
  master->y_high = 300;
  master->full_scale = 500;
  ASSERT_EQ(build_view_traces(0, master), 0);
  EXPECT_EQ(master->y_low, 20.0f);
  EXPECT_EQ(master->y_high, 300.0f);
  EXPECT_EQ(master->full_scale, 500.0f);
  EXPECT_EQ(master->zoom[1].full_scale, 500.0f);
}

TEST_F(ChromatogramTracesTest, ARunOfOneScanKeepsTheTimeStep) {
  write_run({100});
  // One scan has no interval to derive a step from, so the value set beforehand must survive the
  // load.
  master->x_step = 0.25;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  EXPECT_EQ(master->x_step, 0.25);
  EXPECT_EQ(master->x_start, master->header->first_scan_time);
  EXPECT_EQ(master->point_count, 1);
  write_run({100, 200, 300});
  load_data_into_view(0, master);
  ASSERT_EQ(load_data_into_view(1, master), 0);
  // Three scans a second apart give two seconds over two intervals, 1/60 minute. The tolerance
  // allows for times kept as float.
  EXPECT_NEAR(master->x_step, 1.0 / 60, 1e-6);
}

TEST_F(ChromatogramTracesTest, TheProfilePaneShowsAtMostAHundredPoints) {
  struct Case {
    int first, last;
    int last_shown;
  };
  // 151 scans are cut to 100 points, 21 scans give last point 20, and a range whose ends are equal
  // gets the full 100 points.
  for (const Case& c : {Case{10, 160, 99}, Case{10, 30, 20}, Case{10, 10, 99}}) {
    PlotView* profile = master->profile_view;
    profile->range_first_scan = c.first;
    profile->range_last_scan = c.last;
    profile->scan_step = 0.5;
    profile->component_time = 12.0;
    profile->component_scan = 20;
    set_profile_axes(profile);
    EXPECT_EQ(profile->last_shown, c.last_shown);
    EXPECT_EQ(profile->point_count, c.last_shown + 1);
    EXPECT_EQ(profile->x_offset, c.first);
    // The start is the time of scan 0 on the linear scale, 12.0 - 20 * 0.5 = 2.0, whatever the
    // range; x_offset carries the first scan.
    EXPECT_EQ(profile->x_start, 2.0);
  }
}

TEST_F(ChromatogramTracesTest, ProfileTracesComeFromTheScanSpectra) {
  PlotView* profile = master->profile_view;
  // The profile traces are read from the scan spectra, so the pool has to exist before it is
  // filled and the traces are built.
  ASSERT_EQ(alloc_spectrum_pool(kAllocNew, profile, 1), 1);
  for (int j = 0; j < 3; ++j) {
    profile->scan_spectra[j]->abundance[33] = 10.0f * (j + 1);
    profile->scan_spectra[j]->total = 100.0f + j;
  }
  IonTraceTable table;
  profile->ion_table = &table;
  profile->display = master->display;
  master->display->mz_offset = 40;
  profile->range_first_scan = 5;
  profile->range_last_scan = 7;
  master->model_slot = 33;
  ASSERT_EQ(share_view_axes(profile, master, 1), 0);
  EXPECT_EQ(table.entries[1].selected_mz, 33);  // no ion selected: the model slot
  // Slot 33 plus the m/z offset 40 gives 73.
  EXPECT_EQ(profile->traces->traces[1]->mz, 73);
  EXPECT_EQ(profile->traces->traces[1]->values[2], 30.0f);
  EXPECT_EQ(profile->traces->traces[0]->values[1], 101.0f);
  // The scale comes from the ion trace with 10, 20 and 30, not from the totals above 100.
  EXPECT_EQ(profile->full_scale, 30.0f);
}

// Point k of the profile stands for scan range first + k - 1 counted from 0, the first point too.
TEST_F(ChromatogramTracesTest, TheProfileTimeAxisStartsAtTheTimeOfItsFirstScan) {
  // The linear case has to run first, because timed_view leaves a time axis on the master.
  for (bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "the master's time axis" : "the linear scale");
    if (timed) timed_view(0, 20, 1.0f, 20.0f);  // scan k at minute k + 1
    PlotView* profile = master->profile_view;
    profile->range_first_scan = 5;
    profile->range_last_scan = 7;
    master->scan_step = 1.0;
    master->component_scan = 6;  // counted from 1: the scan at minute 6
    master->component_time = 6.0;
    share_view_axes(profile, master, 0);
    ASSERT_NE(profile->traces, nullptr);
    const float* axis = profile->traces->time_axis;
    // Point 0 is range scan 5, index 4 counted from 0, which stands at minute 5. The linear scale
    // agrees: 6.0 + (5 - 6) * 1.0 = 5.0.
    for (int k = 0; k <= 2; ++k) EXPECT_FLOAT_EQ(axis[k], 5.0f + k) << k;
    EXPECT_FLOAT_EQ(profile->zoom[0].time_from, 5.0f);
  }
}

TEST_F(ChromatogramTracesTest, SpectrumPaneTracesTakeThePaneAndComponentSpectra) {
  PlotView* lower = master->lower_view;
  lower->display = master->display;
  ASSERT_EQ(alloc_spectrum_pool(kAllocNew, lower, 0), 1);
  MzSpectrum own{};
  own.abundance[10] = 50;
  lower->source_spectra[1]->abundance[10] = 80;
  lower->source_spectra[2]->abundance[20] = 30;
  // Slot 20 lies outside the shown slots 0 to 15 but still gets its trace value.
  lower->show_component = 1;
  lower->first_shown = 0;
  lower->last_shown = 15;
  ASSERT_EQ(build_pane_traces(lower, &own), 0);
  EXPECT_EQ(lower->traces->traces[1]->values[10], 50);
  EXPECT_EQ(lower->traces->traces[2]->values[10], 80);
  EXPECT_EQ(lower->traces->traces[3]->values[20], 30);
  // The envelope takes the largest of the three traces in a slot, here 80 from the component over
  // the pane's own 50.
  EXPECT_EQ(lower->traces->traces[0]->values[10], 80);  // the envelope
  EXPECT_EQ(lower->full_scale, 80);
  EXPECT_EQ(lower->y_high, 80);  // m/z slots 0-15 shown
  const int styles[] = {0, 0, 2, 2};
  for (int t = 0; t < 4; ++t) EXPECT_EQ(lower->trace_styles[t], styles[t]);

  // With both switches set, the pane's own spectrum and the uncertain part are blank and
  // show_component is turned off.
  lower->component_only = 1;
  master->display->single_spectrum = 1;
  ASSERT_EQ(build_pane_traces(lower, &own), 0);
  EXPECT_EQ(lower->traces->traces[1]->values[10], 0);
  EXPECT_EQ(lower->traces->traces[3]->values[20], 0);
  EXPECT_EQ(lower->show_component, 0);
  EXPECT_EQ(lower->trace_styles[2], 0);
}

TEST_F(ChromatogramTracesTest, TheSameTimeScaleSpansEveryRunAndOffRestoresEach) {
  // The second run's 5 to 25 minutes lie inside the first run's 2 to 30, so the common range is
  // the first run's.
  PlotView* a = timed_view(0, 57, 2.0f, 30.0f);
  PlotView* b = timed_view(1, 41, 5.0f, 25.0f);
  display_program().same_time_scale = 1;
  sync_time_scale(a, 1);
  for (const PlotView* v : {a, b}) {
    EXPECT_EQ(v->zoom[0].time_from, 2.0);
    EXPECT_EQ(v->zoom[0].time_to, 30.0);
    EXPECT_EQ(v->same_time_scale, 1);
  }
  EXPECT_EQ(b->zoom[0].first_point, 0);  // the short run's ends are its first and last scan
  EXPECT_EQ(b->zoom[0].last_point, 40);

  // Mode 1 applies the flag as it stands; clearing it gives each window its own run's range again.
  display_program().same_time_scale = 0;
  sync_time_scale(a, 1);
  EXPECT_EQ(a->zoom[0].time_from, 2.0);
  EXPECT_EQ(a->zoom[0].time_to, 30.0);
  EXPECT_EQ(b->zoom[0].time_from, 5.0);
  EXPECT_EQ(b->zoom[0].time_to, 25.0);
  EXPECT_EQ(b->same_time_scale, 0);

  // Mode 0 toggles the flag, which was just cleared, and so sets it to 1.
  sync_time_scale(a, 0);
  EXPECT_EQ(display_program().same_time_scale, 1);
  b->zoom_level = 2;
  b->first_shown = 0;
  b->last_shown = 40;
  // One TIC value of 60 in otherwise unfilled traces makes the rescaled maximum easy to tell from
  // the preset 100.
  b->traces->traces[0]->values[5] = 60;
  b->traces->traces_in_use = 1;
  sync_time_scale(a, 3);  // the other windows store their zoom level
  EXPECT_EQ(b->zoom[2].tic_y_high, 60.0f);
  EXPECT_EQ(b->y_high, 60.0f);

  // A lambda without captures can count in a variable of static storage.
  static int repaints = 0;
  display_program().repaint = [](void*) { ++repaints; };
  // The addresses of the two integers serve as distinct window handles; their values are not used.
  int first = 0, second = 0;  // two data windows
  a->data_window = &first;
  b->data_window = &second;
  sync_time_scale(a, 2);
  EXPECT_EQ(repaints, 2);               // every data window of the table
  sync_time_scale(a->profile_view, 0);  // only a chromatogram pane toggles
  EXPECT_EQ(display_program().same_time_scale, 1);
}

TEST_F(ChromatogramTracesTest, MatchingZoomScalesShowsTheSamePartOfTheTargetsRange) {
  PlotView* source = timed_view(0, 10, 1.0f, 2.0f);
  PlotView* target = timed_view(1, 10, 1.0f, 2.0f);
  source->ion_table->traced_count = 1;
  target->ion_table->traced_count = 1;
  source->zoom_level = 2;
  // Low 50 and high 100 of a full scale of 200 are a quarter and a half, which become 10 and 20 of
  // the target's 40. The TIC's 500 of 1000 becomes 150 of 300.
  source->zoom[2] = {2, 5, 1.1, 1.5, 200, 50, 100, 1000, 0, 500};
  target->zoom[0] = {0, 10, 1.0, 2.0, 40, 0, 40, 300, 0, 300};
  match_zoom_scales(source, target);
  EXPECT_EQ(target->zoom[2].full_scale, 40.0f);
  EXPECT_EQ(target->zoom[2].y_low, 10.0f);
  EXPECT_EQ(target->zoom[2].y_high, 20.0f);
  EXPECT_EQ(target->zoom[2].tic_y_high, 150.0f);
  EXPECT_EQ(target->y_high, 20.0f);
  EXPECT_EQ(target->full_scale, 40.0f);

  target->zoom_level = 2;
  // A value that no rescale here would give, so it shows that the call left the range alone.
  target->y_high = 3;
  match_zoom_scales(source, target);  // equal levels below 6 change nothing
  EXPECT_EQ(target->y_high, 3.0f);
}

TEST_F(ChromatogramTracesTest, LinesMapTimesToPixelsAndBack) {
  // The ends are passed right to left and come back ordered, x1 being 2. Time 16 is halfway from 2
  // to 30 and so maps to 300, halfway from 100 to 500.
  LineSegment line = make_line(30.0, 500.0, 2.0, 100.0, 0);
  EXPECT_EQ(line.x1, 2.0);
  EXPECT_EQ(line.kind, kLineSloped);
  EXPECT_DOUBLE_EQ(line_value(line, 16.0), 300.0);
  EXPECT_DOUBLE_EQ(line_inverse(line, 300.0), 16.0);
  LineSegment vertical = make_line(3.0, 1.0, 3.0, 0.0, 0);
  EXPECT_EQ(vertical.kind, kLineVertical);
  EXPECT_EQ(vertical.y1, 0.0);
  // A vertical line has no single value at its x; line_value gives y1, the smaller end.
  EXPECT_EQ(line_value(vertical, 3.0), 0.0);

  PlotView* view = timed_view(0, 11, 1.0f, 2.0f);
  view->pane_kind = kPaneChromatogram;
  view->frame_rect = {100, 0, 600, 300};
  set_x_mapping(view);
  // One minute spans the frame's 500 pixels, so half a minute lies 250 right of its left edge 100.
  EXPECT_DOUBLE_EQ(time_to_pixel(1.5, view), 350.0);
  set_range_from_times(view, 1.25, 1.72);
  // Points are 0.1 minute apart, so 1.3 and 1.7 are the outermost ones between 1.25 and 1.72.
  EXPECT_EQ(view->first_shown, 3);
  EXPECT_EQ(view->last_shown, 7);
  EXPECT_EQ(nearest_time_index(view, 1.26), 3);
  // A time beyond the axis gives its last point.
  EXPECT_EQ(nearest_time_index(view, 9.0), 10);
  view->traces->time_axis[4] = 1.45f;  // the axis' own time wins over the linear scale
  view->x_start = 1.0;
  view->x_step = 0.1;
  EXPECT_FLOAT_EQ(point_time(view, 4), 1.45f);
  EXPECT_DOUBLE_EQ(point_time(view, 20), 3.0);  // beyond the axis: the linear scale
  // A spectrum pane has no time axis to map, so its mapping stays unset.
  view->lower_view->pane_kind = kPaneLowerSpectrum;
  set_x_mapping(view->lower_view);
  EXPECT_EQ(view->lower_view->x_mapping.kind, kLineNotSet);
}

}  // namespace
