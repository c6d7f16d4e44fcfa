// Scan times that a file leaves out, taken from the scans around them.
#include "outside/gateway/scan_times.h"

#include <cstddef>

bool FillMissingTimes(std::vector<double>& times, const std::vector<bool>& has_time) {
  std::vector<std::size_t> timed;
  for (std::size_t i = 0; i < has_time.size(); ++i)
    if (has_time[i]) timed.push_back(i);
  if (timed.empty()) return false;
  if (timed.size() == has_time.size()) return true;
  const std::size_t first = timed.front();
  const std::size_t last = timed.back();
  const double spacing =
      timed.size() > 1 ? (times[last] - times[first]) / static_cast<double>(last - first) : 0.0;
  std::size_t before = 0;  // position in `timed` of the nearest timed scan at or before i
  for (std::size_t i = 0; i < has_time.size(); ++i) {
    if (has_time[i]) continue;
    while (before + 1 < timed.size() && timed[before + 1] < i) ++before;
    if (i < first) {
      times[i] = times[first] - spacing * static_cast<double>(first - i);
    } else if (i > last) {
      times[i] = times[last] + spacing * static_cast<double>(i - last);
    } else {
      const std::size_t p = timed[before];
      const std::size_t n = timed[before + 1];
      times[i] = times[p] +
                 (times[n] - times[p]) * static_cast<double>(i - p) / static_cast<double>(n - p);
    }
  }
  return true;
}
