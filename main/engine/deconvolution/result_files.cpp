// Writers of the .RES and .ELU texts.
#include "main/engine/deconvolution/result_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "main/engine/input/scan_rows.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/number_text.h"
#include "main/engine/support/result_text.h"
#include "platform/c_locale.h"

namespace {

// The most characters of a significant text in the component file and in the hit file.
constexpr std::size_t kEluSignificantChars = 19;
constexpr std::size_t kResSignificantChars = 259;
constexpr int kSeparatorLength = 68;
// The texts are held further by kMaxComponentModels, the size of model_mz, so with that at 3 a
// block text names at most three m/z whatever this limit allows.
constexpr int kMaxModelTextMz = 5;

// A tag and its number.
void tag_integer(std::string& text, std::string_view tag, long long value) {
  text += tag;
  append_integer(text, value);
}
void tag_fixed(std::string& text, std::string_view tag, double value, int decimals) {
  text += tag;
  append_fixed(text, value, decimals);
}


bool is_tic_model(const ModelPeak& key) {
  return key.kind == kModelTic;
}

// "4.2", ">12" or "???", with " scans" appended when asked.
void append_width_text(std::string& text, const ResolvedComponent& c, bool with_unit) {
  // A width this small counts as unknown, and the early return leaves out the unit too.
  if (c.width <= 0.01) {
    text += "???";
    return;
  }
  // A zero width_flag marks the width as a lower bound, printed without decimals: 12.3 becomes
  // ">12", while a flagged 4.2 stays "4.2".
  if (!c.width_flag) text += '>';
  append_fixed(text, c.width, c.width_flag ? 1 : 0);
  if (with_unit) text += " scans";
}

// "TIC-MODY:91(%12.5)" or "2-MODN:91(%80.0)-105".
void append_record_model_text(std::string& text, const ResolvedComponent& c, const ModelPeak& key,
                              char letter) {
  const bool tic = is_tic_model(key);
  if (tic) {
    text += "TIC";
  } else {
    append_integer(text, c.model_count);
  }
  text += "-MOD";
  text += letter;
  text += ':';
  // A TIC model is described by the component's own base m/z and largest_fraction, an ion model by
  // its first model m/z and key_share. Both shares are fractions, so 0.125 prints as 12.5.
  append_integer(text, tic ? c.base_mz : c.model_mz[0]);
  text += "(%";
  append_fixed(text, 100 * (tic ? c.largest_fraction : c.key_share), 1);
  text += ')';
  if (tic) return;
  // The first model m/z is already written before the share. The second bound keeps the read
  // inside model_mz when model_count exceeds the array; the count printed in front of "-MOD" is
  // not capped.
  for (int k = 1; k < c.model_count && k < kMaxComponentModels; ++k) {
    text += '-';
    append_integer(text, c.model_mz[k]);
  }
}

// Gives the key's m/z with the other models in brackets: models 91, 105 and 120 give "91 m/z (105
// 120)", and a single model gives just "91 m/z".
std::string block_model_text(const ResolvedComponent& c, const ModelPeak& key) {
  if (is_tic_model(key)) return "TIC";
  std::string text = platform::format_c("%d m/z", c.model_mz[0]);
  int count = std::min(c.model_count, kMaxModelTextMz);
  if (count >= 2) {
    text += platform::format_c(" (%d", c.model_mz[1]);
    for (int k = 2; k < count && k < kMaxComponentModels; ++k)
      text += platform::format_c(" %d", c.model_mz[k]);
    text += ")";
  }
  return text;
}

void append_model_ions_text(std::string& text, const ModelPeak& key) {
  text += "|MO";
  // The count is printed as stored, while the list after it stops at kMaxModelIons, the size of
  // the ions array.
  append_integer(text, key.ion_count);
  text += ':';
  for (int i = 0; i < key.ion_count && i < kMaxModelIons; ++i) {
    text += ' ';
    append_integer(text, key.ions[i]);
  }
}

// A CAS number stored as a plain number n is written n/1000-(n mod 1000)/10-n mod 10.
std::string cas_text(const char* cas) {
  // Text that does not start with a digit, or that already has hyphens, passes through unchanged;
  // a null pointer gives an empty text.
  if (cas == nullptr || !std::isdigit(static_cast<unsigned char>(cas[0])) ||
      std::strchr(cas, '-') != nullptr)
    return cas != nullptr ? cas : "";
  // For 50000 the parts are 50, 0 and 0, giving "50-00-0"; the middle part is padded to two digits
  // so that its leading zeros survive.
  long long n = std::atoll(cas);
  return platform::format_c("%lld-%02lld-%01lld", n / 1000, (n % 1000) / 10, n % 10);
}

// The index of the first entry with this m/z, whatever its flag, or -1; callers must test for -1
// before indexing.
int entry_of(const ResolvedComponent& c, int mz) {
  for (int i = 0; i < c.entry_count; ++i)
    if (c.mz[i] == mz) return i;
  return -1;
}

// Flagged entries are left out, above all the 'U' ones, whose abundance holds a noise level rather
// than a signal.
double clean_sum(const ResolvedComponent& c) {
  double sum = 0;
  for (int i = 0; i < c.entry_count; ++i)
    if (c.flag[i] == 0) sum += c.abundance[i];
  return sum;
}

// An abundance on the scale where `largest` is 999, rounded. The product is taken in float, as
// the .ELU has always been written, unless that overflows near the float limit; the result is held
// within the int range, as a flagged entry may lie far above the largest clean one.
int scaled_to_999(float abundance, double largest) {
  // The product overflows float to infinity for abundances above about 3.4e35; only then is it
  // taken again in double. `largest` must not be zero, which the record writer ensures by passing
  // 1 in its place.
  const float product = abundance * 999;
  const double scaled = (std::isfinite(product) ? product : abundance * 999.0) / largest + 0.5;
  // The cast truncates, so the 0.5 added above does the rounding: 500 against a largest of 2000
  // gives 249.75 + 0.5 and so 250. The limit has to be applied before the cast, because converting
  // a double beyond the int range is undefined.
  return static_cast<int>(std::min(scaled, static_cast<double>(std::numeric_limits<int>::max())));
}

// A null row stands for a scan outside the run: its heading is still written, with time 0 and "Num
// Peaks: 0", so the number of spectra matches the count announced before them.
void write_scan_spectrum(ResultText& out, int scan, const float* row, const ResolvedComponent& c,
                         const AnalysisParameters& p) {
  double time = p.retention_times != nullptr && scan >= 0 && scan < p.scan_count
                    ? p.retention_times[scan]
                    : 0;
  std::string text = "Scan #";
  append_integer(text, scan + 1);
  text += " RT=";
  append_fixed(text, time, 3);
  text += " Base m/z=";
  // The base m/z and its abundance are the component's, so they repeat in each scan's heading and
  // need not be the largest peak of this row.
  append_integer(text, c.base_mz);
  text += ", ";
  append_fixed(text, c.largest_abundance, 0);
  // The count stands before the peaks in the text, so it takes a pass of its own; its range and
  // zero test must stay the same as those of the writing loop below.
  int peaks = 0;
  for (int mz = std::max(p.low_mz, 0); mz < p.max_mz; ++mz)
    if (row != nullptr && row[mz] != 0) ++peaks;
  text += "\nNum Peaks: ";
  append_integer(text, peaks);
  text += '\n';
  int written = 0;
  for (int mz = std::max(p.low_mz, 0); mz < p.max_mz && row != nullptr; ++mz) {
    if (row[mz] == 0) continue;
    // Breaking before the sixth, eleventh and so on, rather than after each fifth, leaves no empty
    // line when the count is a multiple of five.
    if (written > 0 && written % 5 == 0) text += '\n';
    append_integer(text, mz, 4);
    text += ' ';
    append_fixed(text, row[mz], 0, 9);
    text += ';';
    ++written;
  }
  text += "\n\n";
  out.put(text);
}

// The component record, its lines ended CR LF.
void append_elu_record(std::string& t, ResolvedComponent& c, int hit_count, const ModelPeak& key,
                       int number, const NoiseStatistics& noise) {
  // A component without a clean abundance is scaled against 1, which keeps the divisions by
  // `largest` below defined.
  const double largest = c.largest_abundance != 0 ? c.largest_abundance : 1.0;
  tag_integer(t, "NAME: |SC", c.apex_scan + 1);
  tag_integer(t, "|CN", number);
  t += "|MP";
  append_record_model_text(t, c, key, hit_count > 0 ? 'Y' : 'N');
  tag_fixed(t, "|AM", c.largest_abundance, 0);
  t += "|PC";
  append_significant(t, c.signal_fraction * 100, 2, kEluSignificantChars);
  tag_fixed(t, "|SN", c.signal_to_noise, 0);
  t += "|WD";
  append_width_text(t, c, false);
  tag_fixed(t, "|TA", c.tailing, 1);
  tag_fixed(t, "|TR", c.sharpness, 1);
  tag_integer(t, "|FR", c.apex_scan - c.left_extent);
  tag_integer(t, "-", c.apex_scan + c.right_extent);
  tag_fixed(t, "|RT", c.retention_time, 4);
  t += "|MN";
  append_significant(t, 100 * c.noise_level / largest, 2, kEluSignificantChars);
  t += "|RA";
  append_significant(t, c.area, 3, kEluSignificantChars);
  tag_fixed(t, "|IS", profile_area(c), 0);
  // The area is a percentage of the run's summed abundance, so this turns it back into an
  // abundance: 0.5 of a total of 2000000 gives 10000.
  tag_fixed(t, "|XN", c.area * noise.total_abundance / 100, 0);
  if (c.settle_area > c.area) {
    t += "|RB";
    append_significant(t, c.settle_area, 3, kEluSignificantChars);
  }
  if (c.retention_index > 0) tag_fixed(t, "|RI", c.retention_index, 1);
  if (!is_tic_model(key)) append_model_ions_text(t, key);
  tag_integer(t, "|EW", c.extension[0]);
  tag_integer(t, "-", c.extension[1]);
  // Both sums skip the 'U' entries, so the fraction compares the clean abundance with that of the
  // entries listed below. Clean entries of 900 beside flagged ones of 300 give 0.75.
  double clean = 0, counted = 0;
  for (int i = 0; i < c.entry_count; ++i) {
    if (c.flag[i] == kFlagNotInComponent) continue;
    counted += c.abundance[i];
    if (c.flag[i] == 0) clean += c.abundance[i];
  }
  // Stored in the component as well as printed: write_search_hits prints the field before it
  // appends a record of its own, so it shows the value already there.
  c.clean_fraction = counted != 0 ? clean / counted : 0;
  tag_fixed(t, "|FG", c.clean_fraction, 3);
  tag_fixed(t, "|TN", clean / largest, 3);
  t += "\r\nRE\r\n";

  // The window holds the apex besides its two sides, hence the 1: extents 5 and 6 make 12 points.
  // Points beyond the profile array are not written.
  int points = std::min(c.left_extent + c.right_extent + 1, kComponentProfileLength);
  for (int i = 0; i < points; ++i) {
    if (i > 0 && i % 5 == 0) t += "\r\n";
    append_fixed(t, c.profile[i], 0);
    t += ' ';
  }
  t += "\r\n";

  // This test must match the one in the writing loop, or the announced number differs from the
  // entries that follow.
  int listed = 0;
  for (int i = 0; i < c.entry_count; ++i)
    if (c.flag[i] != kFlagNotInComponent) ++listed;
  tag_integer(t, "NUM PEAKS: ", listed);
  int written = 0;
  // Clean entries come first and flagged ones after them, each group in the component's order;
  // `written` runs on through both, so the lines of five do not restart between the groups.
  for (bool clean_pass : {true, false}) {
    for (int i = 0; i < c.entry_count; ++i) {
      const char flag = c.flag[i];
      if (flag == kFlagNotInComponent || (flag == 0) != clean_pass) continue;
      // True for the first entry too, which is what ends the NUM PEAKS line.
      if (written % 5 == 0) t += "\r\n";
      tag_integer(t, "(", c.mz[i]);
      tag_integer(t, ",", scaled_to_999(c.abundance[i], largest));
      t += ' ';
      // A clean entry reads "(91,999 )", a flagged one "(105,120 B0.4)": the blank is written
      // either way.
      if (flag != 0) {
        t += flag;
        append_fixed(t, c.flag_value[i], 1);
      }
      t += ')';
      ++written;
    }
  }
  t += "\r\n\r\n";
}

}  // namespace

double profile_area(const ResolvedComponent& component) {
  double sum = 0;
  // Uses the same cap as the profile lines of the record, so the sum covers exactly the points
  // printed there.
  int n = std::min(component.left_extent + component.right_extent + 1, kComponentProfileLength);
  for (int i = 0; i < n; ++i) sum += component.profile[i];
  return sum;
}

void append_significant(std::string& text, double value, int digits, std::size_t most) {
  const std::size_t start = text.size();
  append_fixed(text, value, 6);
  int counted = 0;
  bool counting = false, passed_point = false;
  std::size_t end = start;
  for (; end < text.size(); ++end) {
    const char ch = text[end];
    // Cutting waits for the decimal point, since stopping earlier would change the size of the
    // number.
    if (counted >= digits && passed_point) break;
    if (ch == '.') {
      passed_point = true;
    } else if (ch != '-') {
      // Leading zeros do not count as significant; once a non-zero digit is met, later zeros do.
      if (!counting && ch != '0') counting = true;
      if (counting) ++counted;
    }
  }
  // When the digits ran out before the decimals began, the text ends in a bare point, which is
  // dropped.
  if (end > start && text[end - 1] == '.') --end;
  // Only what this call appended is shortened; the text before `start` stays.
  text.resize(std::min(end, start + most));
}

// Gives 1 when written and 0 when not, unlike write_noise_line and write_search_hits, which give 0
// for success and -10 for failure.
int write_run_header(const AnalysisParameters& p, const char* header_text,
                     const AnalysisContext& context) {
  ResultText out(p.res_path, "w");
  if (!out.is_open()) return 0;
  const AnalysisSettings& s = context.settings;
  // For these two types the |FL field names context.extern_ri_path instead of the library path.
  const bool calibration_type = p.analysis_type == 4 || p.analysis_type == 5;
  const char* library = calibration_type ? context.extern_ri_path : context.lib_path;
  out.print("STATE:|F%.0f|W%d|S%d|L%d%s|M%d|D%d|TY%d|RE%d|DL%d|PS%d|RN%d|FL%s", p.min_match_factor,
            p.sensitivity, p.width, p.low_mz, s.low_mz_auto ? " (auto)" : "", p.max_mz,
            p.scan_direction_code, p.analysis_type, s.resolution, p.deconvolution_level,
            p.peak_shape, p.ri_number, library);
  out.print("|mI%d|sH%d|dL%d|sS%d|tH%d|rB%d", p.multiple_identifications, p.show_best,
            p.deconvolution_level, p.show_standards, p.threshold, p.show_best);
  // The retention settings follow one of two forms: the index form needs retention_window without
  // rt_mode, while rt_mode alone is enough for the time form.
  if (p.retention_window && !p.rt_mode)
    out.print("|RI%d,%d,%d,%d,%d", p.ri_min_abs, p.ri_min_pct, p.ri_max, p.ri_penalty, p.ri_level);
  if (p.rt_mode) out.print("|RT%0.3f,%d,%d,%d", p.rt_window, p.ri_level, p.ri_max, p.ri_penalty);
  out.put("\n");
  out.print("|HD%s|FI%s", header_text != nullptr ? header_text : "", context.data_path);
  const int type = p.analysis_type;
  if (context.calib_lib_path[0] != '\0' && (type == 1 || type == 3 || type == 4 || type == 5))
    out.print("|CA%s", context.calib_lib_path);
  if (context.intern_ri_path[0] != '\0' && (type == 2 || type == 3))
    out.print("|IN%s", context.intern_ri_path);
  out.put("\n");
  return out.close() ? 1 : 0;
}

int write_noise_line(const char* res_path, const NoiseStatistics& n, int data_file_type) {
  ResultText out(res_path, "a");
  if (!out.is_open()) return -10;
  out.print("NOISE: K=%.2f %%1=%d MinAb=%.0f LoHi=%d:%d Xnz=%.0f pk/u=%0.3f SumAb=%.2e Nulls=%d",
            n.noise_factor, n.spike_percent, n.minimum_abundance, n.lowest_mz, n.highest_mz,
            n.abundance_factor * n.abundance_unit, n.peaks_per_unit, n.total_abundance,
            n.empty_scans);
  if (data_file_type == 0 || data_file_type == 10)
    out.print(" %%Bad=%d Uncrt=%d S=%d", n.merged_percent, n.high_defect_percent,
              n.saturated_values);
  out.put("\n");
  out.put(std::string(kPlaceholderLength, ' ') + "\n");
  out.put("\n");
  return out.close() ? 0 : -10;
}

int write_elu_component(std::FILE* file, ResolvedComponent& c, int hit_count, const ModelPeak& key,
                        int number, const NoiseStatistics& noise) {
  // No file and a failed write both give 0, which is never a number taken from the counter's start
  // at 1, so the caller can tell them from success only by a non-zero result.
  if (file == nullptr) return 0;
  int& counter = engine_component_counter();
  // A number of 0 asks for the next one from the program-wide counter, which restarts at 1 on an
  // empty file. A caller that gives its own number leaves the counter alone, as when a numbered
  // component is written again among its hits.
  if (number == 0) {
    // The file is written at its end, so its position is its size: telling it writes nothing
    // buffered.
    if (std::ftell(file) == 0) counter = 1;
    number = counter++;
  }
  std::string record;
  append_elu_record(record, c, hit_count, key, number, noise);
  // The record is built whole and written in one call, so a short write is seen at once. Success
  // means the stream took the record; it may still be buffered.
  const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  return written && std::ferror(file) == 0 ? number : 0;
}

int write_search_hits(const char* res_path, ResolvedComponent& c, std::span<const SearchHit> hits,
                      float* const* rows, const AnalysisParameters& p, int number,
                      const ModelPeak& key, const NoiseStatistics& noise) {
  ResultText out(res_path, "a+");
  if (!out.is_open()) {
    report_error_message("Cannot open output file for HITS");
    return -10;
  }
  const double largest = c.largest_abundance != 0 ? c.largest_abundance : 1.0;
  const double k = noise.noise_factor;
  const int hit_count = static_cast<int>(hits.size());
  std::string t(kSeparatorLength, '*');
  tag_integer(t, "\n|SC", c.apex_scan + 1);
  tag_fixed(t, "|RT", c.retention_time, 4);
  t += "|MP" + block_model_text(c, key) + "|PC";
  append_significant(t, c.signal_fraction * 100, 2, kResSignificantChars);
  tag_integer(t, "%|MA", c.model_abundance);
  tag_integer(t, "|CN", number);
  if (c.retention_index > 0) tag_fixed(t, "|RI", c.retention_index, 1);
  tag_integer(t, "|EW", c.extension[0]);
  tag_integer(t, "-", c.extension[1]);
  t += "|MN";
  append_significant(t, 100 * c.noise_level / largest, 2, kResSignificantChars);
  tag_fixed(t, "%|MX", c.largest_abundance, 0);
  // The sum is read from the first hit only, hence the guard for an empty list.
  tag_fixed(t, "|TO", hit_count > 0 ? hits[0].spectrum_clean_sum : 0, 0);
  tag_integer(t, "|NH", hit_count);
  tag_fixed(t, "|AM", c.largest_abundance, 0);
  tag_fixed(t, "|SN", c.signal_to_noise, 0);
  t += "|WD";
  append_width_text(t, c, true);
  tag_fixed(t, "|TA", c.tailing, 1);
  t += "|RA";
  append_significant(t, c.area, 3, kResSignificantChars);
  tag_fixed(t, "%|IS", profile_area(c), 0);
  tag_fixed(t, "|SA", noise.total_abundance, 0);
  tag_fixed(t, "|XN", c.area * noise.total_abundance / 100, 0);
  tag_fixed(t, "|FG", c.clean_fraction, 3);
  if (c.settle_area > c.area) {
    t += "|RB";
    append_significant(t, c.settle_area, 3, kResSignificantChars);
    t += '%';
  }
  t += '\n';

  const double component_clean = clean_sum(c);
  const int type = p.analysis_type;
  for (const SearchHit& hit : hits) {
    tag_integer(t, "|CO|LI", hit.library_index);
    tag_fixed(t, "|FN", hit.net_factor, 0);
    tag_fixed(t, "|FM", hit.weighted_factor, 0);
    tag_fixed(t, "|Fm", hit.simple_factor, 0);
    tag_fixed(t, "|FR", hit.reverse_factor, 0);
    tag_fixed(t, "|EI", hit.library_retention_index, 2);
    tag_integer(t, "|LT", hit.library);
    tag_integer(t, "|LO", hit.log);
    tag_integer(t, "|CC", hit.calib);
    if (!is_tic_model(key)) append_model_ions_text(t, key);
    // An rsn_mz of 0 leaves these fields out. With noise factor 2, an abundance of 400 gives |SV
    // 20 / 2 = 10.0, and within a clean sum of 8000 it gives |SF 5.000. An m/z the component lacks
    // gives 0 for both, a flagged one 0 for |SF alone.
    if (hit.rsn_mz != 0) {
      int entry = entry_of(c, hit.rsn_mz);
      double sv = entry >= 0 && k != 0 ? std::sqrt(std::max<double>(c.abundance[entry], 0)) / k : 0;
      double sf = entry >= 0 && component_clean != 0 && c.flag[entry] == 0
                      ? 100 * c.abundance[entry] / component_clean
                      : 0;
      tag_integer(t, "|SM", hit.rsn_mz);
      tag_fixed(t, "|SV", sv, 1);
      tag_fixed(t, "|SF", sf, 3);
    }
    if (p.retention_window && type != 2) tag_fixed(t, "|RP", hit.retention_penalty, 1);
    if (hit.peak_adjustment != 0) tag_fixed(t, "|PF", hit.peak_adjustment, 0);
    if (hit.library_retention_time > 0.001) tag_fixed(t, "|ET", hit.library_retention_time, 2);
    // The differences are component minus library, so a positive one means the component elutes
    // later. Library values up to 0.001 count as missing, and types 2 and 4 print no difference.
    if (hit.library_retention_index > 0.001 && c.retention_index != 0 && type != 4 && type != 2)
      tag_fixed(t, "|RD", c.retention_index - hit.library_retention_index, 1);
    if (hit.library_retention_time > 0.001 && type != 4 && type != 2)
      tag_fixed(t, "|XD", c.retention_time - hit.library_retention_time, 3);
    if (hit.rc != 0) tag_fixed(t, "|CT", hit.rc, 6);
    if (hit.rf != 0) tag_fixed(t, "|RF", hit.rf, 6);
    tag_fixed(t, "|WF", hit.mixture_term, 1);
    tag_fixed(t, "|RC", hit.reverse_term, 1);
    tag_fixed(t, "|FP", hit.peak_count_term, 1);
    tag_fixed(t, "|PU", hit.purity_term, 1);
    tag_fixed(t, "|TF", hit.noise_term, 1);
    tag_fixed(t, "|CS", hit.spread_term, 1);
    tag_fixed(t, "|AP", hit.model_count_term, 1);
    tag_fixed(t, "|FC", hit.noise_weight_term, 1);
    t += "\n|CA" + cas_text(hit.cas_number) + "|FO" + hit.formula + "|NA" + hit.name + "\n\n";
  }
  t += "EXTRACTED SPECTRUM\n";
  // The text gathered so far has to go out before the record, which is written straight to the
  // file behind `out`.
  out.put(t);

  // The hit count is raised to at least 1 so that the model text of this copy reads "MODY".
  write_elu_component(out.file(), c, std::max(hit_count, 1), key, number, noise);
  // Not capped as the profile is: it must equal the number of spectra the loop below writes, scans
  // outside the run included.
  int points = c.left_extent + c.right_extent + 1;
  double apex_time = p.retention_times != nullptr && c.apex_scan < p.scan_count
                         ? p.retention_times[c.apex_scan]
                         : 0;
  // At the last scan there is no next time, so the interval printed is 0.
  double next_time = p.retention_times != nullptr && c.apex_scan + 1 < p.scan_count
                         ? p.retention_times[c.apex_scan + 1]
                         : apex_time;
  t.clear();
  tag_integer(t, "SCAN SPECTRA(", points);
  tag_integer(t, ")\nCENTER=", c.apex_scan + 1);
  tag_fixed(t, "(RT=", apex_time, 3);
  tag_fixed(t, ", INTERVAL=", next_time - apex_time, 5);
  tag_integer(t, "); FIRST=", c.left_extent);
  tag_integer(t, " LAST=", c.right_extent);
  t += '\n';
  out.put(t);
  for (int scan = c.apex_scan - c.left_extent; scan <= c.apex_scan + c.right_extent; ++scan) {
    // Rows are found by scan modulo the ring size, so `rows` may be the live ring or the set
    // LibraryJobs::printed_rows lays out the same way. The range test comes first, which keeps a
    // negative scan from indexing before the array.
    const float* row = scan >= 0 && scan < p.scan_count ? rows[scan % kScanRingRows] : nullptr;
    write_scan_spectrum(out, scan, row, c, p);
  }
  return out.close() ? 0 : -10;
}
