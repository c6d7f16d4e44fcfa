// The components' elution profiles drawn over the chromatogram and the profile pane.
#pragma once

#include "main/display/views/view_records.h"

class QPainter;

// Component profiles of 100 points or more inside the shown range are not drawn.
constexpr int kMostProfilePoints = 100;
// In manual mode these components take the pens of the traces.
constexpr int kManualTracePenFirst = 5;
constexpr int kManualTracePenLast = 9;

// The pane points of component `c`'s profile inside the shown range: the chromatogram counts the
// component's scans, the profile pane its profile values from point 0. False when nothing of it
// is shown or the part holds 100 points or more.
bool component_profile_span(const PlotView& view, const ComponentEntry& c, int& from, int& to);

// Fills the component's scan times from the pane's time axis and draws its profile over the
// visible part through the y mapping, in the painter's pen. False when nothing was drawn.
bool draw_component_profile(QPainter& painter, PlotView& view, int component, double y_slope,
                            double y_intercept, double log_offset);

// With `all`, every shown component whose retention time differs from the one drawn before it,
// then the current component when it is shown, in the pen of the TIC and component colour
// through the y mapping. The number drawn.
int draw_component_profiles(QPainter& painter, PlotView& view, bool all, double y_slope,
                            double y_intercept, double log_offset);

// What a chromatogram or profile pane shows of the components outside manual mode: the
// chromatogram with its component lines on every component's profile (only the current one while
// "Show Only Current Component" is on), the profile pane with "Show Component" on the current
// component's profile.
// The y mapping is the one the pane's TIC is drawn with.
void draw_pane_component_profiles(QPainter& painter, PlotView& view, double y_slope,
                                  double y_intercept, double log_offset);
