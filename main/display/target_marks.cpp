// The target marks of the chromatogram's mark strip.
#include "main/display/target_marks.h"

#include <cmath>

void snap_targets(PlotView& view) {
  if (view.pane_kind != kPaneChromatogram) return;
  if (view.display != nullptr && view.display->target_only) return;
  const int named = view.named_count;
  const int targets = view.target_count;
  if (named <= 0 || named > kMostNamedComponents || targets < 0 || targets > kMostTargets) return;
  // The counts are kept apart from the vectors, so a count larger than its vector would index past
  // the end.
  if (static_cast<int>(view.named_times.size()) < named ||
      static_cast<int>(view.target_times.size()) < targets)
    return;
  for (int t = 0; t < targets; ++t) {
    // The time is written only after the search, so each distance is measured from the original
    // target.
    double& time = view.target_times[t];
    int nearest = 0;
    for (int c = 1; c < named; ++c)
      if (std::abs(view.named_times[c] - time) < std::abs(view.named_times[nearest] - time))
        nearest = c;
    time = view.named_times[nearest];
  }
}
