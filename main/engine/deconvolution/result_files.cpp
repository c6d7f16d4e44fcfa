// Writers of the .RES and .ELU texts.
#include "main/engine/deconvolution/result_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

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
constexpr int kMaxModelTextMz = 5;

// Appends `value` with `digits` significant digits as format_significant gives it, at most `most`
// characters.
void append_significant(std::string& text, double value, int digits, std::size_t most) {
  const std::size_t start = text.size();
  append_fixed(text, value, 6);
  int counted = 0;
  bool counting = false, passed_point = false;
  std::size_t end = start;
  for (; end < text.size(); ++end) {
    const char ch = text[end];
    if (counted >= digits && passed_point) break;
    if (ch == '.') {
      passed_point = true;
    } else if (ch != '-') {
      if (!counting && ch != '0') counting = true;
      if (counting) ++counted;
    }
  }
  if (end > start && text[end - 1] == '.') --end;
  text.resize(std::min(end, start + most));
}

std::string significant(double value, int digits, std::size_t most) {
  std::string text;
  append_significant(text, value, digits, most);
  return text;
}

bool is_tic_model(const ModelPeak& key) {
  return key.kind == kModelTic;
}

// "4.2", ">12" or "???", with " scans" appended when asked.
void append_width_text(std::string& text, const ResolvedComponent& c, bool with_unit) {
  if (c.width <= 0.01) {
    text += "???";
    return;
  }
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
  append_integer(text, tic ? c.base_mz : c.model_mz[0]);
  text += "(%";
  append_fixed(text, 100 * (tic ? c.largest_fraction : c.key_share), 1);
  text += ')';
  if (tic) return;
  for (int k = 1; k < c.model_count && k < kMaxComponentModels; ++k) {
    text += '-';
    append_integer(text, c.model_mz[k]);
  }
}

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
  append_integer(text, key.ion_count);
  text += ':';
  for (int i = 0; i < key.ion_count && i < kMaxModelIons; ++i) {
    text += ' ';
    append_integer(text, key.ions[i]);
  }
}

// A CAS number stored as a plain number n is written n/1000-(n mod 1000)/10-n mod 10.
std::string cas_text(const char* cas) {
  if (cas == nullptr || !std::isdigit(static_cast<unsigned char>(cas[0])) ||
      std::strchr(cas, '-') != nullptr)
    return cas != nullptr ? cas : "";
  long long n = std::atoll(cas);
  return platform::format_c("%lld-%02lld-%01lld", n / 1000, (n % 1000) / 10, n % 10);
}

int entry_of(const ResolvedComponent& c, int mz) {
  for (int i = 0; i < c.entry_count; ++i)
    if (c.mz[i] == mz) return i;
  return -1;
}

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
  const float product = abundance * 999;
  const double scaled = (std::isfinite(product) ? product : abundance * 999.0) / largest + 0.5;
  return static_cast<int>(std::min(scaled, static_cast<double>(std::numeric_limits<int>::max())));
}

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
  append_integer(text, c.base_mz);
  text += ", ";
  append_fixed(text, c.largest_abundance, 0);
  int peaks = 0;
  for (int mz = std::max(p.low_mz, 0); mz < p.max_mz; ++mz)
    if (row != nullptr && row[mz] != 0) ++peaks;
  text += "\nNum Peaks: ";
  append_integer(text, peaks);
  text += '\n';
  int written = 0;
  for (int mz = std::max(p.low_mz, 0); mz < p.max_mz && row != nullptr; ++mz) {
    if (row[mz] == 0) continue;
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
  const double largest = c.largest_abundance != 0 ? c.largest_abundance : 1.0;
  t += "NAME: |SC";
  append_integer(t, c.apex_scan + 1);
  t += "|CN";
  append_integer(t, number);
  t += "|MP";
  append_record_model_text(t, c, key, hit_count > 0 ? 'Y' : 'N');
  t += "|AM";
  append_fixed(t, c.largest_abundance, 0);
  t += "|PC";
  append_significant(t, c.signal_fraction * 100, 2, kEluSignificantChars);
  t += "|SN";
  append_fixed(t, c.signal_to_noise, 0);
  t += "|WD";
  append_width_text(t, c, false);
  t += "|TA";
  append_fixed(t, c.tailing, 1);
  t += "|TR";
  append_fixed(t, c.sharpness, 1);
  t += "|FR";
  append_integer(t, c.apex_scan - c.left_extent);
  t += '-';
  append_integer(t, c.apex_scan + c.right_extent);
  t += "|RT";
  append_fixed(t, c.retention_time, 4);
  t += "|MN";
  append_significant(t, 100 * c.noise_level / largest, 2, kEluSignificantChars);
  t += "|RA";
  append_significant(t, c.area, 3, kEluSignificantChars);
  t += "|IS";
  append_fixed(t, profile_area(c), 0);
  t += "|XN";
  append_fixed(t, c.area * noise.total_abundance / 100, 0);
  if (c.settle_area > c.area) {
    t += "|RB";
    append_significant(t, c.settle_area, 3, kEluSignificantChars);
  }
  if (c.retention_index > 0) {
    t += "|RI";
    append_fixed(t, c.retention_index, 1);
  }
  if (!is_tic_model(key)) append_model_ions_text(t, key);
  t += "|EW";
  append_integer(t, c.extension[0]);
  t += '-';
  append_integer(t, c.extension[1]);
  double clean = 0, counted = 0;
  for (int i = 0; i < c.entry_count; ++i) {
    if (c.flag[i] == kFlagNotInComponent) continue;
    counted += c.abundance[i];
    if (c.flag[i] == 0) clean += c.abundance[i];
  }
  c.clean_fraction = counted != 0 ? clean / counted : 0;
  t += "|FG";
  append_fixed(t, c.clean_fraction, 3);
  t += "|TN";
  append_fixed(t, clean / largest, 3);
  t += "\r\nRE\r\n";

  int points = std::min(c.left_extent + c.right_extent + 1, kComponentProfileLength);
  for (int i = 0; i < points; ++i) {
    if (i > 0 && i % 5 == 0) t += "\r\n";
    append_fixed(t, c.profile[i], 0);
    t += ' ';
  }
  t += "\r\n";

  int listed = 0;
  for (int i = 0; i < c.entry_count; ++i)
    if (c.flag[i] != kFlagNotInComponent) ++listed;
  t += "NUM PEAKS: ";
  append_integer(t, listed);
  int written = 0;
  for (bool clean_pass : {true, false}) {
    for (int i = 0; i < c.entry_count; ++i) {
      const char flag = c.flag[i];
      if (flag == kFlagNotInComponent || (flag == 0) != clean_pass) continue;
      if (written % 5 == 0) t += "\r\n";
      t += '(';
      append_integer(t, c.mz[i]);
      t += ',';
      append_integer(t, scaled_to_999(c.abundance[i], largest));
      t += ' ';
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
  int n = std::min(component.left_extent + component.right_extent + 1, kComponentProfileLength);
  for (int i = 0; i < n; ++i) sum += component.profile[i];
  return sum;
}

char* format_significant(double value, int digits, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  const std::string text = significant(value, digits, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

int write_run_header(const AnalysisParameters& p, const char* header_text,
                     const AnalysisContext& context) {
  ResultText out(p.res_path, "w");
  if (!out.is_open()) return 0;
  const AnalysisSettings& s = context.settings;
  const bool calibration_type = p.analysis_type == 4 || p.analysis_type == 5;
  const char* library = calibration_type ? context.extern_ri_path : context.lib_path;
  out.print("STATE:|F%.0f|W%d|S%d|L%d%s|M%d|D%d|TY%d|RE%d|DL%d|PS%d|RN%d|FL%s", p.min_match_factor,
            p.sensitivity, p.width, p.low_mz, s.low_mz_auto ? " (auto)" : "", p.max_mz,
            p.scan_direction_code, p.analysis_type, s.resolution, p.deconvolution_level,
            p.peak_shape, p.ri_number, library);
  out.print("|mI%d|sH%d|dL%d|sS%d|tH%d|rB%d", p.multiple_identifications, p.show_best,
            p.deconvolution_level, p.show_standards, p.threshold, p.show_best);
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
  if (file == nullptr) return 0;
  int& counter = engine_component_counter();
  if (number == 0) {
    // The file is written at its end, so its position is its size: telling it writes nothing
    // buffered.
    if (std::ftell(file) == 0) counter = 1;
    number = counter++;
  }
  std::string record;
  append_elu_record(record, c, hit_count, key, number, noise);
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
  out.put(std::string(kSeparatorLength, '*') + "\n");
  out.print("|SC%d|RT%.4f|MP%s|PC%s%%|MA%d|CN%d", c.apex_scan + 1, c.retention_time,
            block_model_text(c, key).c_str(),
            significant(c.signal_fraction * 100, 2, kResSignificantChars).c_str(),
            c.model_abundance, number);
  if (c.retention_index > 0) out.print("|RI%.1f", c.retention_index);
  out.print("|EW%d-%d", c.extension[0], c.extension[1]);
  const int hit_count = static_cast<int>(hits.size());
  std::string width;
  append_width_text(width, c, true);
  std::string model_ions;
  if (!is_tic_model(key)) append_model_ions_text(model_ions, key);
  double search_clean = hit_count > 0 ? hits[0].spectrum_clean_sum : 0;
  out.print(
      "|MN%s%%|MX%.0f|TO%.0f|NH%d|AM%.0f|SN%.0f|WD%s|TA%.1f|RA%s%%|IS%.0f|SA%.0f|XN%.0f|FG%.3f",
      significant(100 * c.noise_level / largest, 2, kResSignificantChars).c_str(),
      c.largest_abundance, search_clean, hit_count, c.largest_abundance, c.signal_to_noise,
      width.c_str(), c.tailing, significant(c.area, 3, kResSignificantChars).c_str(),
      profile_area(c), noise.total_abundance, c.area * noise.total_abundance / 100,
      c.clean_fraction);
  if (c.settle_area > c.area)
    out.print("|RB%s%%", significant(c.settle_area, 3, kResSignificantChars).c_str());
  out.put("\n");

  const double component_clean = clean_sum(c);
  const int type = p.analysis_type;
  for (const SearchHit& hit : hits) {
    out.print("|CO%s|LI%d|FN%.0f|FM%.0f|Fm%.0f|FR%.0f|EI%.2f|LT%d|LO%d|CC%d", "", hit.library_index,
              hit.net_factor, hit.weighted_factor, hit.simple_factor, hit.reverse_factor,
              hit.library_retention_index, hit.library, hit.log, hit.calib);
    out.put(model_ions);
    if (hit.rsn_mz != 0) {
      int entry = entry_of(c, hit.rsn_mz);
      double sv = entry >= 0 && k != 0 ? std::sqrt(std::max<double>(c.abundance[entry], 0)) / k : 0;
      double sf = entry >= 0 && component_clean != 0 && c.flag[entry] == 0
                      ? 100 * c.abundance[entry] / component_clean
                      : 0;
      out.print("|SM%d|SV%.1f|SF%.3f", hit.rsn_mz, sv, sf);
    }
    if (p.retention_window && type != 2) out.print("|RP%.1f", hit.retention_penalty);
    if (hit.peak_adjustment != 0) out.print("|PF%.0f", hit.peak_adjustment);
    if (hit.library_retention_time > 0.001) out.print("|ET%0.2f", hit.library_retention_time);
    if (hit.library_retention_index > 0.001 && c.retention_index != 0 && type != 4 && type != 2)
      out.print("|RD%0.1f", c.retention_index - hit.library_retention_index);
    if (hit.library_retention_time > 0.001 && type != 4 && type != 2)
      out.print("|XD%0.3f", c.retention_time - hit.library_retention_time);
    if (hit.rc != 0) out.print("|CT%f", static_cast<double>(hit.rc));
    if (hit.rf != 0) out.print("|RF%f", static_cast<double>(hit.rf));
    out.print("|WF%.1f|RC%.1f|FP%.1f|PU%.1f|TF%.1f|CS%.1f|AP%.1f|FC%.1f\n", hit.mixture_term,
              hit.reverse_term, hit.peak_count_term, hit.purity_term, hit.noise_term,
              hit.spread_term, hit.model_count_term, hit.noise_weight_term);
    out.print("|CA%s|FO%s", cas_text(hit.cas_number).c_str(), hit.formula);
    out.print("|NA%s\n", hit.name);
    out.put("\n");
  }

  out.put("EXTRACTED SPECTRUM\n");
  write_elu_component(out.file(), c, std::max(hit_count, 1), key, number, noise);
  int points = c.left_extent + c.right_extent + 1;
  double apex_time = p.retention_times != nullptr && c.apex_scan < p.scan_count
                         ? p.retention_times[c.apex_scan]
                         : 0;
  double next_time = p.retention_times != nullptr && c.apex_scan + 1 < p.scan_count
                         ? p.retention_times[c.apex_scan + 1]
                         : apex_time;
  out.print("SCAN SPECTRA(%d)\nCENTER=%d(RT=%.3f, INTERVAL=%.5f); FIRST=%d LAST=%d\n", points,
            c.apex_scan + 1, apex_time, next_time - apex_time, c.left_extent, c.right_extent);
  for (int scan = c.apex_scan - c.left_extent; scan <= c.apex_scan + c.right_extent; ++scan) {
    const float* row = scan >= 0 && scan < p.scan_count ? rows[scan % kScanRingRows] : nullptr;
    write_scan_spectrum(out, scan, row, c, p);
  }
  return out.close() ? 0 : -10;
}
