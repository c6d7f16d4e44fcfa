// The target marks of the chromatogram's mark strip.
#pragma once

#include "main/display/view_records.h"

constexpr int kMostNamedComponents = 8000;
constexpr int kMostTargets = 8000;

// Each target's time becomes the time of the named component nearest to it, the earlier in the
// list on equal distance; only for a chromatogram outside target-only mode.
void snap_targets(PlotView& view);
