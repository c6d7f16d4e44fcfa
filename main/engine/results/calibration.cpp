// The calibration file, RI interpolation and the RIs from a new calibration or internal standards.
#include "main/engine/results/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "main/engine/search/search_hit_list.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/tagged_lines.h"
#include "main/engine/support/text_rewrite.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// The second condition for an |RD tag in apply_new_calibration and for a standard to become a
// calibration point: both need a library RI above this value.
constexpr double kLeastLibraryRi = 0.0001;     // a library RI at or below it is none
constexpr double kLeastCalibrationRi = 1;      // calibration compounds need a library RI above it
constexpr double kLeastCalibrationRt = 0.001;  // and a retention time above it (minutes)
constexpr double kClearlyBetterMatch = 10;  // match-factor lead that decides between two compounds

// Of two calibration compounds in falling RI order, whether the later one stays.
bool later_stays(const BestHit& earlier, const BestHit& later) {
  // The match factor decides only when one compound leads by more than 10. At 92 against 80 the
  // better match wins whatever its signal; at 88 against 80 the signal-to-noise ratio decides, and
  // a tie there keeps the earlier one.
  if (later.match_factor - earlier.match_factor > kClearlyBetterMatch) return true;
  if (earlier.match_factor - later.match_factor > kClearlyBetterMatch) return false;
  return earlier.signal_to_noise < later.signal_to_noise;
}

}  // namespace

double interpolate_ri(double t, const std::vector<CalibrationPoint>& table) {
  const std::size_t n = table.size();
  if (n == 0) return 0;
  if (n == 1) {
    const CalibrationPoint& only = table[0];
    // The time is the divisor, so a single point at time 0 gives 0 instead of a division by zero.
    return only.retention_time > 0 ? t * only.retention_index / only.retention_time : 0;
  }
  // Picks the segment by its right-hand point. The search stops at the last point, so later times
  // use the last two points, and times before the first use the first two. With (0, 0), (5, 800)
  // and (10, 1000), a time of 7.5 gives 900 and 12 gives 1080.
  std::size_t after = 1;
  while (after < n - 1 && table[after].retention_time <= t) ++after;
  const CalibrationPoint& a = table[after - 1];
  const CalibrationPoint& b = table[after];
  // Two points at the same time have no slope between them; the result is then 0, the same as for
  // an empty table.
  if (b.retention_time == a.retention_time) return 0;
  return a.retention_index + (t - a.retention_time) / (b.retention_time - a.retention_time) *
                                 (b.retention_index - a.retention_index);
}

bool compare_calibration_points(const CalibrationPoint& a, const CalibrationPoint& b) {
  return a.retention_time < b.retention_time;
}

std::vector<CalibrationPoint> finishing_table(std::vector<CalibrationPoint> points) {
  // Added to a non-empty list, the origin makes at least two points, so interpolate_ri always has
  // a segment to work with, and times before the first compound lie on a line from the origin.
  points.push_back(CalibrationPoint{});
  std::stable_sort(points.begin(), points.end(), compare_calibration_points);
  return points;
}

int write_calibration_file(const char* path, const std::vector<BestHit>& hits) {
  if (path == nullptr || path[0] == '\0') return kErrorCalibrationFileMissing;
  // These point into `hits`, which must stay unchanged until the text is built. Their order is
  // that of `hits`; nothing here sorts them by time.
  std::vector<const BestHit*> candidates;
  for (const BestHit& hit : hits)
    if (hit.calibration_compound) candidates.push_back(&hit);
  // Each round removes one compound and starts again from the front, because the removal makes new
  // neighbours that may fall in turn. Every round shortens the list, so the loop ends, and what
  // remains never falls in RI. For 800, 1200, 1000 only the last pair is judged, and one of the
  // two goes.
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
      const BestHit& earlier = *candidates[i];
      const BestHit& later = *candidates[i + 1];
      // Equal RIs are not falling, so both compounds stay.
      if (earlier.library_ri <= later.library_ri) continue;
      candidates.erase(candidates.begin() +
                       static_cast<long>(later_stays(earlier, later) ? i : i + 1));
      changed = true;
      break;
    }
  }
  // The new calibration replaces the old file only when it is whole.
  std::string text;
  int written = 0;
  // These limits apply after the neighbours are settled, so a compound left out here has still
  // taken part in the comparisons above.
  for (const BestHit* hit : candidates) {
    if (hit->library_ri <= kLeastCalibrationRi || hit->retention_time <= kLeastCalibrationRt)
      continue;
    // read_new_calibration depends on this layout: the time comes first and the RI follows the
    // first blank.
    text += platform::format_c("%.3f %.1f %.0f %.0f ", hit->retention_time, hit->library_ri,
                               hit->match_factor, hit->signal_to_noise);
    text += hit_name(hit->name_line);
    text += "\r\n";
    ++written;
  }
  // With no compound left the text is empty and the count is 0, which differs from the error code
  // for a failed write.
  return platform::replace_file_contents(path, text) ? written : kErrorCalibrationFileMissing;
}

std::vector<CalibrationPoint> read_new_calibration(const char* path, int max_lines) {
  std::vector<CalibrationPoint> points;
  std::ifstream file;
  platform::open_regular_file(path != nullptr ? path : "", file);
  std::string line;
  // The limit counts lines read, not points kept, so a line that is left out still uses up one of
  // them.
  for (int read = 0; read < std::min(max_lines, kMaxCalibrationPoints) && std::getline(file, line);
       ++read) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double retention_time = platform::atof_c(line.c_str());
    // Written as a negation so that a time that is not a number also ends the reading.
    if (!(retention_time > 0)) break;
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    // strtol stops at the decimal point, so an RI written as 1234.5 comes back as 1234.
    long whole = std::strtol(line.c_str() + blank + 1, nullptr, 10);
    if (whole == 0) continue;
    points.push_back({retention_time, static_cast<double>(whole)});
  }
  return points;
}

double ri_penalty(const AnalysisParameters& p, double retention_index, double library_ri) {
  RetentionBlock block = run_retention_block(p, retention_index, 0);
  // `block` is a local copy, so the change of mode does not reach the run's settings.
  block.rt_mode = 0;  // always judged by RI
  return retention_penalty(block, library_ri, 0, 0);
}

void apply_new_calibration(const AnalysisParameters& p, std::vector<BestHit>& hits, int count) {
  // Keeps the index below inside `hits`; the same number then limits the lines read from the file.
  count = std::min(count, static_cast<int>(hits.size()));
  std::vector<CalibrationPoint> points = read_new_calibration(p.calibration_path, count);
  if (points.empty()) return;
  std::vector<CalibrationPoint> table = finishing_table(std::move(points));
  for (int i = 0; i < count; ++i) {
    BestHit& hit = hits[i];
    if (!has_tag(hit.component_line, "RT")) continue;
    double ri = interpolate_ri(tag_number(hit.component_line, "RT"), table);
    std::optional<std::string_view> old_ri = tag_value(hit.component_line, "RI");
    // A hit that already has an RI gets only the new number. Its score line stays as it is, so no
    // second penalty is added to FN.
    if (old_ri) {
      std::size_t number = old_ri->find_first_not_of("0123456789.");
      // Copies whatever follows the digits into a string of its own, since `old_ri` is a view into
      // the line that is about to be replaced.
      std::string rest(number == std::string_view::npos ? "" : old_ri->substr(number));
      hit.component_line =
          replace_field_value(hit.component_line, "RI", platform::format_c("%.2f", ri) + rest);
      continue;
    }
    double library_ri = tag_number(hit.score_line, "EI");
    std::string tail = platform::format_c("|RI%.1f", ri);
    if (library_ri > kLeastLibraryRi) tail += platform::format_c("|RD%.1f", ri - library_ri);
    hit.component_line += tail;
    double penalty = ri_penalty(p, ri, library_ri);
    // FN loses its decimals before the penalty is added: 85.7 with a penalty of -3.4 gives 81.6,
    // written as 82.
    double factor = std::trunc(tag_number(hit.score_line, "FN")) + penalty;
    hit.score_line = replace_field_value(hit.score_line, "FN", platform::format_c("%.0f", factor)) +
                     platform::format_c("|RP%.1f", penalty);
  }
}

int apply_internal_standard_ri(const AnalysisParameters& p, const std::vector<BestHit>& hits) {
  std::vector<CalibrationPoint> points;
  for (const BestHit& hit : hits) {
    if (static_cast<int>(points.size()) == kMaxCalibrationPoints) break;
    // has_tag makes sure that a line without LT cannot match through the number tag_number returns
    // for a missing tag.
    if (tag_number(hit.score_line, "LT") != kStandardsSlot || !has_tag(hit.score_line, "LT"))
      continue;
    double library_ri = tag_number(hit.score_line, "EI");
    if (library_ri > kLeastLibraryRi)
      points.push_back({tag_number(hit.component_line, "RT"), library_ri});
  }
  if (points.empty()) return 0;
  std::vector<CalibrationPoint> table = finishing_table(std::move(points));
  // Carried from one call of the lambda to the next: an |SC line sets the time for the |CO lines
  // after it, so the lines must be visited in file order.
  double current_time = 0;
  RewriteResult result =
      rewrite_text_lines(p.res_path, [&](std::string_view line) -> std::optional<std::string> {
        if (starts_with_text(line, "|SC")) {
          // Returning no line makes the whole rewrite fail, so the file is not left with only some
          // of its hits changed.
          if (!has_tag(line, "RT")) return std::nullopt;
          current_time = tag_number(line, "RT");
          return std::string(line);
        }
        // Hit lines that come before any scan time are copied unchanged, as are all other kinds of
        // line.
        if (!starts_with_text(line, "|CO") || current_time == 0) return std::string(line);
        if (!has_tag(line, "EI")) return std::nullopt;
        double library_ri = tag_number(line, "EI");
        double ri = interpolate_ri(current_time, table);
        double penalty = ri_penalty(p, ri, library_ri);
        std::string edited = replace_field_value(
            line, "FN", platform::format_c("%.0f", tag_number(line, "FN") + penalty));
        if (library_ri != 0) edited += platform::format_c("|RD%.1f", ri - library_ri);
        edited += platform::format_c("|RI%.1f|RP%.1f", ri, penalty);
        return edited;
      });
  if (result == RewriteResult::kNotWritten)
    report_error_message("Cannot rewrite results file with internal-standard RIs");
  // The added origin is counted as well: three standards return 4.
  return static_cast<int>(table.size());
}
