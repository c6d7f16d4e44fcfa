// A master view with its profile and two spectrum sub-views over one display state, linked as a
// data window links them, with nothing allocated: the chromatogram shows the TIC and the spectrum
// panes draw bars.
#pragma once

#include "main/display/views/view_records.h"

struct WiredViewSet {
  DisplayState display;
  PlotView master, profile, upper, lower;

  WiredViewSet() {
    for (PlotView* v : {&master, &profile, &upper, &lower}) {
      v->display = &display;
      v->master = &master;
    }
    master.pane_kind = kPaneChromatogram;
    profile.pane_kind = kPaneProfile;
    upper.pane_kind = kPaneUpperSpectrum;
    lower.pane_kind = kPaneLowerSpectrum;
    upper.bars = lower.bars = 1;
    master.profile_view = &profile;
    master.upper_view = &upper;
    master.lower_view = &lower;
    display.tic_chart = 1;
  }
  WiredViewSet(const WiredViewSet&) = delete;
  WiredViewSet& operator=(const WiredViewSet&) = delete;
};
