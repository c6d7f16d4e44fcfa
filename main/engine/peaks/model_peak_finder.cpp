// Model-peak finding.
#include "main/engine/peaks/model_peak_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/engine/context/shell_services.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/peak_measurements.h"
#include "main/engine/support/message_sinks.h"

namespace {

// A code is 10 x block + bin. The five blocks hold the scans from two before the examined one to
// two after it, so the examined scan is block 2 and the scan just measured is block 4.
constexpr int kExaminedFirstCode = 20;  // codes 20..29 belong to the examined scan
constexpr int kNewestFirstCode = 40;    // codes of the newest scan's block
constexpr int kMaxIonModels = 5;
constexpr int kMaxCodeSpan = 20;
constexpr int kMaxCollectedIons = 2000;

// The thresholds of the sensitivity constants, in their order.
enum Threshold {
  kIonHeight = 0,
  kModelHeight = 1,
  kTicHeight = 2,
  kIonSharpness = 3,
  kTicSharpness = 4
};

// The scan rows and the settings that the measures and the grouping read.
struct ScanView {
  float* const* rows;
  const NoiseStatistics& noise;
  const AnalysisParameters& p;

  float value(int scan, int column) const { return ring_value(rows, scan, column, p.scan_count); }
  const float* row_of(int scan) const { return ring_row(rows, scan, p.scan_count); }
  double threshold(Threshold which) const { return p.sensitivity_constants[which]; }

  bool omitted(int mz) const {
    for (int i = 0; i < std::min(p.omitted_mz_count, kMaxOmittedMz); ++i)
      if (p.omitted_mz[i] == mz) return true;
    return false;
  }

  // Linear between this scan and the next. A negative offset reaches back with the same interval:
  // scans at 1.00 and 1.02 minutes with offset -0.2 give 0.996. The last scan borrows the interval
  // before it, and a run of one scan has none to add.
  double retention_time_at(int scan, double offset) const {
    if (p.retention_times == nullptr || scan < 0 || scan >= p.scan_count) return 0;
    double here = p.retention_times[scan];
    double next = scan + 1 < p.scan_count
                      ? p.retention_times[scan + 1]
                      : (scan > 0 ? 2 * here - p.retention_times[scan - 1] : here);
    return here + (next - here) * offset;
  }
};

// The measures of an examined scan: its TIC candidate and the ion peaks of its newest scan.
struct IonPeakMeasure : ScanView {
  // Leaves `tic` as the caller cleared it unless height and sharpness both pass, so a zero apex
  // abundance later means that the scan has no TIC candidate.
  void find_tic_candidate(int a, bool floor_to_minimum, bool ion_mode, TicCandidate& tic) const {
    if (omitted(0)) return;
    int bin = apex_bin(rows, a, kTicSlot, p);
    if (bin == kNoPeak) return;
    PeakHeight measured;
    double h = measure_peak_height(a, rows, kTicSlot, &measured, noise, p, 1.0, 1, floor_to_minimum,
                                   ion_mode);
    if (measured.window == 0) return;
    double t = threshold(kTicHeight);
    // A short window raises the height asked for: with a threshold of 5, a window of 4 asks for 10
    // and one of 16 for 6.25.
    double bound = (measured.window + 4) * t / measured.window;
    // Only a height between the plain threshold and the raised bound is measured again, with the
    // peak width in place of 1, and the bound is then made anew from the window of that second
    // measurement.
    if (h >= t && h < bound) {
      h = measure_peak_height(a, rows, kTicSlot, &measured, noise, p, 1.0, p.width,
                              floor_to_minimum, ion_mode);
      if (measured.window == 0) return;
      bound = (measured.window + 4) * t / measured.window;
    }
    double sharpness = peak_sharpness(value(a, kTicSlot), a, bin, rows, kTicSlot, measured.noise,
                                      noise.minimum_abundance, p);
    if (h >= bound && sharpness >= threshold(kTicSharpness))
      tic = {kExaminedFirstCode + bin, h, sharpness, value(a, kTicSlot)};
  }

  // Compares the mean of the three centre scans with the mean of the lower values around them.
  // Centre values 80, 100 and 90 give 90; surroundings of mean 25 with k = 2 and scale = 1.5 ask
  // for a lead above 5 x 1.5 x 2 = 15, and 65 passes. Too narrow a width, or a scan too near the
  // start of the run, passes untested.
  bool stands_above_surroundings(int c, int s, int half, double k, double scale) const {
    if (half < 2 || s < half) return true;
    double apex = value(s, c);
    double total = 0, sum = 0;
    int count = 0;
    for (int offset = -half; offset <= half; ++offset) {
      double v = value(s + offset, c);
      if (std::abs(offset) <= 1) {
        total += v;
      } else if (v < apex) {
        // Values as high as the apex stay out of the mean. When no lower value is left there is
        // nothing to compare with, and the ion is refused.
        sum += v;
        ++count;
      }
    }
    if (count == 0) return false;
    double mean = sum / count;
    return std::sqrt(mean) * scale * k < total / 3 - mean;
  }

  // The neighbouring scan (s - 1, else s + 1) in which the m/z is absent, or -1.
  int absent_neighbour(int c, int s) const {
    if (value(s - 1, c) == 0) return s - 1;
    if (value(s + 1, c) == 0) return s + 1;
    return -1;
  }

  // Looks at the m/z on both sides in a neighbouring scan that lacks this ion. For an abundance of
  // 100, more than 500 there in total marks the ion as spill. The first scan is exempt, and an m/z
  // without room on both sides in the workspace counts as spill.
  bool is_mass_spill(int c, int s) const {
    if (s == 0) return false;
    if (c > kWorkspaceMz - 1 || c < 2) return true;
    int neighbour = absent_neighbour(c, s);
    if (neighbour < 0) return false;
    double above = c + 1 < p.max_mz ? value(neighbour, c + 1) : 0;
    return above + value(neighbour, c - 1) > 5 * value(s, c);
  }

  // An ion absent from a neighbouring scan must exceed 1 % of that scan's TIC: beside a TIC of
  // 50000, an abundance of 400 is minor and 600 is not. An ion present in both neighbours is never
  // minor here.
  bool is_minor_ion(int s, int c) const {
    if (s == 0) return false;
    int neighbour = absent_neighbour(c, s);
    if (neighbour < 0) return false;
    double tic = value(neighbour, kTicSlot);
    return tic != 0 && value(s, c) <= 0.01 * tic;
  }

  void measure(int a, ScanIonPeaks& out) const {
    out.tic = {};
    out.peaks.clear();
    // The TIC is examined at scan a but the ions two scans ahead. Their codes start at 40 and fall
    // by 10 a call, so they reach 20..29 when their own scan is the examined one, with two scans
    // known on each side.
    const int s = a + 2;
    const bool ion_mode = p.ion_count_factor != 0 && value(a, kTicSlot) >= p.ion_count;
    const bool floor_to_minimum = noise.high_defect_percent > 25 && noise.merged_percent > 10;
    find_tic_candidate(a, floor_to_minimum, ion_mode, out.tic);

    int highest = noise.highest_mz - (p.data_file_type == kTypeXcalibur ? 2 : 0);
    // The m/z later indexes the workspace's marks, so it must stay below kWorkspaceMz whatever the
    // data's highest m/z is.
    int last = std::min({highest, p.max_mz - 1, kWorkspaceMz - 1});
    const double floor = noise.abundance_factor >= 1
                             ? noise.minimum_abundance * noise.abundance_factor
                             : noise.minimum_abundance;
    auto try_mz = [&](int c) {
      int bin = apex_bin(rows, s, c, p);
      if (bin == kNoPeak || omitted(c)) return;
      // The demand grows with the share of high mass defects: 30 percent scales it by 1.5, 40
      // percent by 2. In ion mode this test gives way to is_minor_ion.
      if (noise.high_defect_percent > 20 && !ion_mode &&
          !stands_above_surroundings(c, s, p.width, noise.noise_factor,
                                     noise.high_defect_percent / 20.0))
        return;
      if (ion_mode && is_minor_ion(s, c)) return;
      double occurrence = 0;
      double onset = ion_rates_at(s, noise, c, &occurrence);
      double local_noise = std::sqrt(onset);
      // The ion's occurrence raises the height and sharpness thresholds alike: an occurrence of
      // 0.5 asks for half as much again.
      double rate = occurrence + 1;
      double needed = rate * threshold(kIonHeight);
      PeakHeight measured;
      double h = measure_peak_height(s, rows, c, &measured, noise, p, local_noise, 1,
                                     floor_to_minimum, ion_mode);
      if (measured.window == 0) return;
      needed *= (measured.window + 4.0) / measured.window;
      // As for the TIC, a height that passes the plain threshold but not the window's bound gets a
      // second measurement with the peak width.
      if (rate * threshold(kIonHeight) < h && h < needed) {
        h = measure_peak_height(s, rows, c, &measured, noise, p, local_noise, p.width,
                                floor_to_minimum, ion_mode);
        if (measured.window == 0) return;
        needed *= (measured.window + 4.0) / measured.window;
      }
      if (h < needed) return;
      double abundance = value(s, c);
      double sharpness = peak_sharpness(abundance, s, bin, rows, c, measured.noise, floor, p);
      double sharp_needed = rate * threshold(kIonSharpness);
      if (sharp_needed > sharpness) return;
      if (is_mass_spill(c, s)) return;
      // Height and sharpness are kept as the excess over what was needed, so the sums per code
      // weigh how clearly the ions passed and not their raw size.
      out.peaks.push_back({c, bin, abundance, h - needed, sharpness - sharp_needed});
    };
    // Outside the first scan apex_bin finds no peak where the m/z is absent (0), and most m/z of
    // a scan are: only the m/z present in the scan are tried there.
    const int first = std::max(p.low_mz, 2);
    if (s == 0) {
      for (int c = first; c <= last; ++c) try_mz(c);
    } else if (const float* centre = row_of(s); centre != nullptr) {
      for_each_nonzero(centre, first, last + 1, [&](int c, float) { try_mz(c); });
    }
  }
};

// The grouping of the measured ion peaks into models, in the workspace of the last five scans.
struct Finder : ScanView {
  ModelPeakWorkspace& work;

  // Every block moves one scan older, which lowers its codes by 10; the newest starts empty.
  void shift_blocks() {
    // The five blocks form a ring: the block that was oldest becomes the newest without copying.
    // Clearing its marks is enough, as the excesses are read only where a mark is set.
    work.oldest = (work.oldest + 1) % kCodeBlocks;
    ModelPeakWorkspace::Block& newest = work.block(kCodeBlocks - 1);
    std::memset(newest.bin_mark, 0, sizeof newest.bin_mark);
    for (double* accumulator :
         {work.abundance_sum, work.ion_count, work.sharpness_sum, work.height_sum}) {
      // The sums are flat arrays by code, so they do have to move: the sum at code 43 goes to 33,
      // the ten oldest fall out and the ten newest start at zero. The ranges overlap, hence
      // memmove.
      std::memmove(accumulator, accumulator + 10, sizeof(double) * 40);
      std::fill(accumulator + 40, accumulator + kCodeCount, 0.0);
    }
  }

  // The measures of the examined scan become the newest block and its TIC candidate.
  void take_ion_peaks(const ScanIonPeaks& measured) {
    // The shift must come before any write, since it empties the block and the codes filled below.
    shift_blocks();
    work.tic = measured.tic;
    ModelPeakWorkspace::Block& newest = work.block(kCodeBlocks - 1);
    for (const ScanIonPeaks::Peak& peak : measured.peaks) {
      const int c = peak.mz;
      const int code = kNewestFirstCode + peak.bin;
      // The mark is the bin plus one, so that 0 can mean no peak: bin 3 is stored as 4 and has
      // code 43 now and 23 two calls later.
      newest.bin_mark[c] = static_cast<std::int8_t>(peak.bin + 1);
      newest.height_excess[c] = static_cast<float>(peak.height_excess);
      newest.sharpness_excess[c] = static_cast<float>(peak.sharpness_excess);
      work.abundance_sum[code] += peak.abundance;
      work.ion_count[code] += 1;
      work.sharpness_sum[code] += peak.sharpness_excess;
      work.height_sum[code] += peak.height_excess;
    }
  }

  struct Ion {
    int mz;
    double sharpness;
    int apex_scan;
    double height;
    double score = 0;  // the sort key
  };

  void sum_ion_profile(const std::vector<Ion>& ions, int a, int half, float* profile) const {
    for (int i = 0; i <= 2 * half; ++i) {
      double sum = 0;
      for (const Ion& ion : ions) sum += value(a + i - half, ion.mz);
      profile[i] = static_cast<float>(sum);
    }
  }

  // Drops the ions whose apex holds too small a share of their own area, that is, those broader
  // than the best ion. If the best ion has 0.4 at the apex, the others need more than 0.3. The
  // first ion always stays, and the result tells the caller whether the summed profile has
  // changed.
  bool prune_model_ions(std::vector<Ion>& ions, int apex, int left, int right) const {
    if (ions.size() < 2) return false;
    auto ratio = [&](int mz) {
      double sum = 0;
      for (int scan = apex - left; scan <= apex + right; ++scan) sum += value(scan, mz);
      return sum > 0 ? value(apex, mz) / sum : 0.0;
    };
    const double first = ratio(ions.front().mz);
    auto dropped = std::remove_if(ions.begin() + 1, ions.end(),
                                  [&](const Ion& ion) { return !(ratio(ion.mz) > 0.75 * first); });
    const bool shrank = dropped != ions.end();
    ions.erase(dropped, ions.end());
    return shrank;
  }

  // Most m/z hold an ion peak in none of the five scans: their marks are tested eight at a time.
  static constexpr int kMarkRun = 8;
  // With a whole number of runs, an eight-byte read that starts at a multiple of eight below
  // kWorkspaceMz also ends within it.
  static_assert(kWorkspaceMz % kMarkRun == 0);
  static bool any_marked(const ModelPeakWorkspace::Block* const* blocks, int mz) {
    std::uint64_t marks = 0;
    for (int k = 0; k < kCodeBlocks; ++k) {
      std::uint64_t word;
      std::memcpy(&word, blocks[k]->bin_mark + mz, sizeof word);
      marks |= word;
    }
    return marks != 0;
  }

  // Makes one model of the ions whose codes lie within `span` of `code`: collects them, orders
  // them by score, keeps the best and prunes them against their summed profile. `model` is written
  // only on success, so the caller can use the same place again after false.
  bool collect_model_ions(int a, int code, int span, ModelPeak* model) {
    std::vector<Ion> ions;  // the one allocation of a call
    ions.reserve(kMaxCollectedIons);
    double sharpness_total = 0, height_total = 0;
    const ModelPeakWorkspace::Block* blocks[kCodeBlocks];
    for (int k = 0; k < kCodeBlocks; ++k) blocks[k] = &work.block(k);
    const int end = std::min(p.max_mz, kWorkspaceMz);
    for (int mz = 0; mz < end && static_cast<int>(ions.size()) < kMaxCollectedIons; ++mz) {
      // A run is skipped only when it lies wholly below `end`. The loop's own increment completes
      // the step: from 16 to 23, then 24.
      if (mz % kMarkRun == 0 && mz + kMarkRun <= end && !any_marked(blocks, mz)) {
        mz += kMarkRun - 1;
        continue;
      }
      for (int k = 0; k < kCodeBlocks; ++k) {
        const ModelPeakWorkspace::Block& block = *blocks[k];
        if (block.bin_mark[mz] == 0) continue;
        int c = 10 * k + block.bin_mark[mz] - 1;  // code 0 (block 0, bin 0) counts as no peak
        // Code 24 with a span of 2 takes the codes 22 to 26, so ions that peak in a neighbouring
        // scan can join.
        if (c == 0 || c < code - span || c > code + span) continue;
        ions.push_back({mz, block.sharpness_excess[mz], ion_apex_scan(rows, a, mz, p.scan_count),
                        block.height_excess[mz]});
        sharpness_total += block.sharpness_excess[mz];
        height_total += block.height_excess[mz];
        // An m/z joins a model once, with the oldest of its peaks in range.
        break;
      }
    }
    if (ions.empty() || height_total < threshold(kModelHeight)) return false;
    // Best first; equal scores keep ascending m/z, the order collected. std::sort, unlike
    // std::stable_sort, needs no buffer.
    for (Ion& ion : ions) ion.score = ion.sharpness + std::sqrt(std::max(ion.height, 0.0));
    std::sort(ions.begin(), ions.end(), [](const Ion& x, const Ion& y) {
      return x.score > y.score || (x.score == y.score && x.mz < y.mz);
    });
    if (ions.size() > kMaxModelIons) ions.resize(kMaxModelIons);

    // The cap keeps the 2 x half + 1 summed values within the array, whose size is 2 x
    // kMaxPeakWidth + 3.
    const int half = std::min(p.width, kMaxPeakWidth) + 1;
    const int length = 2 * half - 1;  // the profile after re-centring, its apex at index width
    float profile[2 * kMaxPeakWidth + 3];
    // Dropping an ion changes the summed profile and with it the extents, so both are made again
    // until no ion drops. This ends, as each further turn has lost at least one ion and the first
    // is never lost.
    for (;;) {
      sum_ion_profile(ions, a, half, profile);
      int apex = recentre_profile(a, profile, half, length);
      PeakExtents extents;
      measure_profile_extents(profile, length, apex, p, noise, &extents);
      if (!prune_model_ions(ions, apex, extents.left, extents.right)) break;
    }

    *model = ModelPeak{};
    // The best ion gives the apex scan, which may be a neighbour of a, while the retention time is
    // counted from a itself: code 23 has bin 3 and lies 0.2 of a scan interval before it.
    model->apex_scan = ions.front().apex_scan;
    model->apex_bin = code % 10;
    model->kind = kModelIons;
    // The totals cover every ion collected, also those cut or pruned from the list since.
    model->sharpness = sharpness_total;
    model->height = height_total;
    model->retention_time = retention_time_at(a, (model->apex_bin - 5) / 10.0);
    model->retention_index = retention_index_at(model->retention_time, p);
    model->ion_count = static_cast<std::int32_t>(ions.size());
    for (std::size_t i = 0; i < ions.size(); ++i)
      model->ions[i] = static_cast<std::int16_t>(ions[i].mz);
    return true;
  }

  void tic_model(int a, ModelPeak* model) const {
    *model = ModelPeak{};
    model->ions[0] = kTicSlot;
    model->ion_count = 1;
    model->apex_scan = a;
    // The candidate's code is 20 + bin, so the remainder is the bin.
    model->apex_bin = work.tic.code % 10;
    model->kind = kModelTic;
    model->sharpness = work.tic.sharpness;
    model->height = work.tic.height;
    model->retention_time = retention_time_at(a, (model->apex_bin - 5) / 10.0);
    model->retention_index = retention_index_at(model->retention_time, p);
  }

  // Whether the scan's row may hold a saturated value at an m/z from 2 up to `limit`: never false
  // where it holds one. Eight values are tested at a time, as four words of two: adding
  // 2^31 - (the bits of the saturated value) to a value's magnitude bits carries into its top bit
  // exactly where the magnitude reaches the saturated value's, and no lane carries into the next.
  // A negative value, an infinity or a NaN of that magnitude passes as well; the m/z loop that
  // follows tests each value itself.
  static bool may_hold_saturated(const float* row, int limit) {
    if (row == nullptr) return false;
    constexpr std::uint64_t kMagnitudeBits = 0x7fffffff7fffffffu;
    constexpr std::uint64_t kTopBits = 0x8000000080000000u;
    constexpr std::uint64_t kCarryAtSaturated = 0x35388c0035388c00u;  // 2^31 - 0x4ac77400 a lane
    static_assert(std::bit_cast<std::uint32_t>(kSaturatedAbundance) == 0x4ac77400u);
    auto carry = [&](int at) {
      std::uint64_t word;
      std::memcpy(&word, row + at, sizeof word);
      return (word & kMagnitudeBits) + kCarryAtSaturated;
    };
    constexpr int kBlock = 8;
    int mz = 2;
    for (; mz + kBlock <= limit; mz += kBlock)
      if (((carry(mz) | carry(mz + 2) | carry(mz + 4) | carry(mz + 6)) & kTopBits) != 0)
        return true;
    // The fewer than eight values left are tested singly, so that nothing at or past `limit` is
    // read.
    for (; mz < limit; ++mz)
      if (is_saturated(row[mz])) return true;
    return false;
  }

  bool saturation_model(int a, ModelPeak* model) const {
    if (a <= 0) return false;
    const int limit = std::min(p.max_mz, kWorkspaceMz);
    // A model needs a saturated neighbour, and scans seldom hold one: the rows are looked
    // through once before the m/z are tried one by one.
    if (!may_hold_saturated(row_of(a - 1), limit) && !may_hold_saturated(row_of(a + 1), limit))
      return false;
    // Goes from the highest m/z down and stops at the first that fits, so a scan gives at most one
    // saturation model.
    for (int i = limit - 1; i >= 2; --i) {
      double before = value(a - 1, i), v = value(a, i), after = value(a + 1, i);
      // The ion must itself be unsaturated beside a saturated scan and stand above at least one of
      // its two neighbours.
      if (!(is_saturated(before) || is_saturated(after)) || is_saturated(v) ||
          !(v > before || v > after))
        continue;
      *model = ModelPeak{};
      model->ions[0] = static_cast<std::int16_t>(i);
      model->ion_count = 1;
      model->apex_scan = a;
      model->apex_bin = 0;
      model->kind = kModelSaturation;
      model->retention_time = retention_time_at(a, 0.5);
      model->retention_index = retention_index_at(model->retention_time, p);
      // No peak is measured for this model: the square root of the abundance times the noise
      // factor serves as both height and sharpness.
      model->height = std::sqrt(v) * noise.noise_factor;
      model->sharpness = model->height;
      return true;
    }
    return false;
  }
};

}  // namespace

// Gives how many codes to each side a model at `code` takes in, or 0 when the code forms none
// because it is empty or a larger sharpness sum lies too near. Works on the sums alone, so the
// scan's ion peaks must have been taken in first.
int model_code_span(const ModelPeakWorkspace& workspace, int code,
                    const AnalysisParameters& parameters) {
  const double* sharpness = workspace.sharpness_sum;
  auto at = [&](int index) { return index >= 0 && index < kCodeCount ? sharpness[index] : 0.0; };
  const int e = parameters.resolution_level == 2 ? 1 : parameters.resolution_half_window;
  const double a = at(code);
  if (a == 0) return 0;
  double sum = 0;
  for (int i = -e; i <= e; ++i) {
    // Only a larger sum refuses the code; an equal one beside it does not.
    if (at(code + i) > a) return 0;
    sum += at(code + i);
  }
  // Capped before the conversion: over a faint code the quotient exceeds any int.
  const double quotient = std::min(parameters.resolution_constant / sum + 0.5, 1.0 * kMaxCodeSpan);
  // The sharper the sum, the narrower the span: a constant of 100 over a sum of 12.5 gives 8.5,
  // cut to 8. It never falls below e.
  int span = std::max(static_cast<int>(quotient), e);
  if (span == e) return e;
  span = std::min(span, kMaxCodeSpan);
  // The result comes from this span; the widening below only extends the search for larger sums.
  const int h = span;
  if (span < kMaxCodeSpan) {
    int larger_maxima = 0;
    for (int i = -19; i <= 19; ++i) {
      if (std::abs(i) <= e) continue;
      double v = at(code + i);
      if (v > a && v > at(code + i - 1) && v > at(code + i + 1)) ++larger_maxima;
    }
    if (larger_maxima == 0) return std::max(e, h / 2);
    // Larger maxima among the 38 - 2e codes looked at widen the search. With e = 1, a span of 8
    // and two such maxima, the exponent is 4 / 36 + 1 = 1.11 and the span becomes 10, while the
    // result stays 8 / 2 = 4.
    double exponent = 2.0 * larger_maxima / (38 - 2 * e) + 1;
    span = static_cast<int>(std::pow(span, exponent) + 0.5);
    span = std::min(std::max(span, e), kMaxCodeSpan);
  }
  // Any larger sum within the widened span takes precedence, and this code forms no model.
  for (int i = 1; i <= span; ++i)
    if (at(code + i) > a || at(code - i) > a) return 0;
  return std::max(e, h / 2);
}

int ion_apex_scan(float* const* rows, int scan, int mz, int scan_count) {
  const float here = ring_value(rows, scan, mz, scan_count);
  int apex = scan;
  if (ring_value(rows, scan + 1, mz, scan_count) > here) apex = scan + 1;
  // Tested last, so the earlier scan wins when both neighbours are higher, whichever of them is
  // the highest: 50, 40, 60 gives scan - 1.
  if (scan > 0 && ring_value(rows, scan - 1, mz, scan_count) > here) apex = scan - 1;
  return apex;
}

void measure_scan_ion_peaks(float* const* rows, int scan, const NoiseStatistics& noise,
                            const AnalysisParameters& parameters, ScanIonPeaks& out) {
  const IonPeakMeasure measure{{rows, noise, parameters}};
  measure.measure(scan, out);
}

// Each call takes in the ion peaks of scan + 2 and moves the older ones down a block, so the scans
// must come one by one in ascending order. The workspace outlives the call and `first_call` resets
// it for a new run. New models are appended after the `count` already in the table, and the new
// count is returned.
int find_model_peak(float* const* rows, int scan, int count, ModelPeak* models,
                    const NoiseStatistics& noise, const AnalysisParameters& parameters,
                    int first_call, const ScanIonPeaks* measured) {
  if (scan >= parameters.scan_count) return count;
  pump_messages();  // once a scan: a scan's measurements take far less than the pump interval
  ModelPeakWorkspace& work = engine_model_workspace();
  if (first_call) work = ModelPeakWorkspace{};
  if (measured == nullptr) {
    measure_scan_ion_peaks(rows, scan, noise, parameters, work.measured);
    measured = &work.measured;
  }
  Finder finder{{rows, noise, parameters}, work};
  ModelPeak candidates[kMaxCandidates];
  finder.take_ion_peaks(*measured);
  // Calls with a negative scan only fill the workspace: scan -2 brings in the ions of scan 0.
  if (scan < 0) return count;

  int formed = 0;
  // The limit is tested before a code and not within it: with four formed, one code can add an ion
  // model and the TIC model, and the saturation model can follow, which makes seven candidates.
  for (int code = kExaminedFirstCode; code < kExaminedFirstCode + 10 && formed < kMaxIonModels;
       ++code) {
    int span = model_code_span(work, code, parameters);
    if (span > 0 && finder.collect_model_ions(scan, code, span, &candidates[formed])) ++formed;
    if (code == work.tic.code && work.tic.apex_tic != 0)
      finder.tic_model(scan, &candidates[formed++]);
  }
  if (finder.saturation_model(scan, &candidates[formed])) ++formed;

  for (int i = 0; i < formed; ++i) {
    // A full table reports the error and drops this scan's remaining candidates; the models
    // already held stay.
    if (count >= kMaxModelPeaks) {
      report_error_message("Too many model peaks");
      break;
    }
    models[count] = candidates[i];
    // Set here for every kind of model, as the functions that form them leave model_mz at 0.
    models[count].model_mz = candidates[i].ions[0];
    ++count;
  }
  return count;
}
