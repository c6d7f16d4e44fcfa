// The QA/QC findings of a run.
#include "main/engine/results/qa_findings.h"

#include <algorithm>

#include "platform/c_locale.h"

namespace {

// Writes a run's QA/QC block as text, reading the parameters and the noise statistics and changing
// neither. The public writer calls one helper per topic in a fixed order, mass range, noise, scan
// sets and solvent tailing, and then adds the column bleed lines itself. The helpers share only
// the output, so their call order is the order of the report. Most findings appear only when their
// condition holds, while the background levels are written for every run.
constexpr double kReachedBeforeRun = 0.00001;  // tailing times below it were reached before the run
constexpr double kHighNoiseFactor = 2;
constexpr double kLowNoiseFactor = 0.5;
constexpr int kTooManyDefectsPercent = 20;
constexpr int kTooManyMergedPercent = 10;
// Entry i is the S/N level whose time is tailing_times[i]; the levels must stay in descending
// order, because the tailing report treats neighbouring entries as the next higher and lower
// level.
constexpr int kSolventLevels[kTailingLevels] = {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};

const char* instrument_name(int type) {
  static const char* const names[] = {"Quadrupole", "Ion Trap", "Magnetic Sector",
                                      "Selected Ion Monitor"};
  // A type outside the table gives null, and the caller then leaves the instrument line out; an
  // unknown scan direction is handled the same way.
  return type >= 0 && type <= 3 ? names[type] : nullptr;
}

const char* scan_direction_name(int code) {
  switch (code) {
    case -1:
      return "High to Low";
    case 0:
      return "None";
    case 1:
      return "Low to High";
    default:
      return nullptr;
  }
}

void write_mass_range(ResultText& out, const AnalysisParameters& p, const NoiseStatistics& n) {
  if (n.lowest_mz != p.low_mz)
    out.print("Lowest m/z detected = %d, low m/z setting = %d\n", n.lowest_mz, p.low_mz);
  if (const char* name = instrument_name(p.instrument_type))
    out.print("Instrument type: %s\n", name);
  if (const char* name = scan_direction_name(p.scan_direction_code))
    out.print("Scan Direction %s\n", name);
  if (p.scan_sets_dropped)
    out.put(
        "WARNING: Maximum mass in scan set>max mass in datafile. Mass autoranged from data "
        "file.\n");
  // Only data above the setting earns the prefix: 600 detected with a setting of 550 is a warning
  // and also triggers the unused-peaks line, while 500 detected prints a plain difference.
  if (n.highest_mz != p.max_mz)
    out.print("%sHighest m/z detected = %d, high m/z setting = %d\n",
              n.highest_mz > p.max_mz ? "WARNING: " : "", n.highest_mz, p.max_mz);
  if (p.low_mz > n.lowest_mz)
    out.print("Peaks from m/z %d to %d were not used\n", n.lowest_mz - 1, p.low_mz);
  if (p.max_mz < n.highest_mz)
    out.print("Peaks from m/z %d to %d were not used\n", n.highest_mz, p.max_mz);
}

void write_noise_findings(ResultText& out, const AnalysisParameters& p, const NoiseStatistics& n) {
  // The noise level is judged only when the threshold setting is 0. The test uses the factor x and
  // the text shows the ratio: x = 3 with a unit of 2 and a minimum abundance of 4 counts as high
  // and prints 1.5. Factors from 0.5 to 2 print nothing.
  if (p.threshold == 0) {
    const double x = n.abundance_factor;
    // A run without a minimum abundance has no ratio to show.
    const double ratio = n.minimum_abundance > 0 ? x * n.abundance_unit / n.minimum_abundance : 0;
    if (x > kHighNoiseFactor)
      out.print("High noise level. Median Signal(Noise Level)/Threshold=%.1f.\n", ratio);
    else if (x < kLowNoiseFactor)
      out.print("Very low noise level. Median Signal (Noise Level)/Threshold=%.1f.\n", ratio);
  }
  // At most one detector finding is printed, and the defect share goes first: 25% defects with 15%
  // merged peaks reports only the defects. Exactly 20% or 10% is still accepted.
  if (n.high_defect_percent > kTooManyDefectsPercent)
    out.print("Too many non-integral m/z peaks (%d%%). Electron multiplier/tuning problem?\n",
              n.high_defect_percent);
  else if (n.merged_percent > kTooManyMergedPercent)
    out.print("Too many multiple m/z peaks (%d%%). Electron multiplier problem?\n",
              n.merged_percent);
  out.put("Background (low vs. high retention time):\n");
  out.print("  median low RT S/N=%.0f, high RT S/N=%.0f\n", n.tic_level_start, n.tic_level_end);
}

void write_scan_sets(ResultText& out, const AnalysisParameters& p) {
  if (p.auto_mz_range) return;
  // The clamp keeps the loop inside the `sets` array whatever count the parameters carry.
  const int count = std::clamp(p.scan_set_count, 0, kMaxScanSets);
  const double run_end = p.scan_count * p.scan_interval;
  for (int i = 0; i < count; ++i) {
    const ScanSet& set = p.scan_sets.sets[i];
    // The first set is tested before the last one, so a single set gets the "start of run"
    // wording. It is said to last until the end of the run only when the run stops before the set
    // does.
    if (i == 0 && run_end < set.end_time)
      out.print("From start of run until end of run, m/z scanned from %0.0f to %0.0f\n", set.low_mz,
                set.high_mz);
    else if (i == 0)
      out.print("From start of run until %0.2f min, m/z scanned from %0.0f to %0.0f\n",
                set.end_time, set.low_mz, set.high_mz);
    else if (i == count - 1)
      out.print("From %0.2f until end, m/z scanned from %0.0f to %0.0f\n", set.start_time,
                set.low_mz, set.high_mz);
    else
      out.print("From %0.2f until %0.2f min, m/z scanned from %0.0f to %0.0f\n", set.start_time,
                set.end_time, set.low_mz, set.high_mz);
  }
}

void write_solvent_tailing(ResultText& out, const AnalysisParameters& p, const NoiseStatistics& n) {
  if (p.solvent_tailing_mz == 0) return;
  out.print("Solvent Tailing (m/z %d). Run begins at %.2f min. Solvent falls below:\n",
            p.solvent_tailing_mz, p.first_retention_time);
  const double* times = n.tailing_times;
  // Finds the first level not already reached before the run; a level that is never reached
  // (negative time) ends the search too. If all were reached before the run, the initial value
  // stands and only the lowest level is printed.
  int first_after_run = kTailingLevels;
  for (int i = 0; i < kTailingLevels; ++i) {
    if (!(times[i] >= 0 && times[i] < kReachedBeforeRun)) {
      first_after_run = i;
      break;
    }
  }
  // Steps back one level so that the report opens with the last one passed before the run. Times
  // 0, 0, 0, 1.2, 3.5 and then negative give first = 2 and last = 5: S/N 200 before run, 100 at
  // 1.20, 50 at 3.50 and 20 never.
  const int first = std::max(first_after_run - 1, 0);
  int last_reached = -1;
  for (int i = 0; i < kTailingLevels; ++i)
    if (times[i] >= 0) last_reached = i;
  const int last = std::max(std::min(last_reached + 1, kTailingLevels - 1), first);
  for (int i = first; i <= last; ++i)
    out.print("  S/N=%d %s\n", kSolventLevels[i], solvent_time_text(times[i]).c_str());
}

}  // namespace

std::string solvent_time_text(double time) {
  // Negative times must be caught first, since they are also below the before-run limit.
  if (time < 0) return "never";
  if (time >= kReachedBeforeRun) return platform::format_c("at %.2f min.", time);
  return "before run";
}

void write_qaqc_report(ResultText& out, const AnalysisParameters& p,
                       const AnalysisContext& context) {
  const NoiseStatistics& n = context.noise;
  out.put("\nQA/QC:\n");
  write_mass_range(out, p, n);
  write_noise_findings(out, p, n);
  write_scan_sets(out, p);
  write_solvent_tailing(out, p, n);
  // An m/z of 0 means that no column bleed ion was set, and the section is left out.
  if (p.column_bleed_mz != 0) {
    out.print("Column Bleed (m/z %d):\n", p.column_bleed_mz);
    out.print("  median low RT S/N=%.0f, high RT S/N=%.0f\n", n.bleed_level_start,
              n.bleed_level_end);
  }
}
