// The settings loader: every key of the analysis settings with its default and the rules that
// replace values out of range.
#include "main/engine/context/analysis_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "platform/profile.h"

namespace {

// Fills the settings record and several context fields from one INI section, substituting defaults
// for missing or unusable values. A small reader class pairs a key with its default and, where
// given, a range; group functions call it, and load_settings_into runs them in an order that
// matters, because some steps correct or depend on values read earlier. The program's loader
// passes the shared context and program-wide values as targets, while the defaults function passes
// local ones and no INI file. The range checks and text conversion near the end also serve the
// scan-set text, so both sources obey the same limits.
constexpr int kDefaultLowMz = 40;
constexpr int kDefaultMaxMz = 400;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Reads the keys of one section into one settings record and context. A key with a range takes
// its default when the value lies outside it: those values would overflow the run's arithmetic or
// turn its meaning round. A key given without a range is read by the run as any int it holds.
class SettingsReader {
 public:
  // Only the pointers are kept, so both strings must outlive the reader.
  SettingsReader(const char* ini_file, const char* section) : ini_(ini_file), section_(section) {}

  void integer(const char* key, std::int32_t& field, int default_value) {
    field = integer_value(key, default_value);
  }
  void integer(const char* key, std::int32_t& field, int default_value, int low, int high) {
    int value = integer_value(key, default_value);
    // A value outside the range is replaced by the default, not moved to the nearest limit:
    // PEAKWIDTH 0 with range 1 and up becomes 12, not 1.
    field = value >= low && value <= high ? value : default_value;
  }
  // Every double is finite; `in_range` narrows it further.
  void real(const char* key, double& field, double default_value,
            bool (*in_range)(double) = nullptr) {
    double value = default_value;
    read_double_setting(ini_, section_, key, &value, default_value);
    // The finite test comes first, so a range function is never handed NaN or infinity. The
    // default itself is not checked and must be valid.
    field =
        std::isfinite(value) && (in_range == nullptr || in_range(value)) ? value : default_value;
  }
  // An integer stored as text (integer_of_text).
  void integer_text(const char* key, std::int32_t& field, const char* default_text, int low,
                    int high) {
    char text[kSettingTextCapacity];
    read_string_setting(ini_, section_, key, text, default_text);
    const int default_value = integer_of_text(default_text, 0);
    // A number too large for an int becomes the default here, before the range test: NIONS
    // "99999999999" gives 50000. Text without digits reads as 0 and is then judged by the range
    // like any other number.
    int value = integer_of_text(text, default_value);
    field = value >= low && value <= high ? value : default_value;
  }
  void path(const char* key, char* field, const char* default_text) {
    read_string_setting(ini_, section_, key, field, default_text);
  }
  int integer_value(const char* key, int default_value) {
    int value = 0;
    // The returned number is what counts; the local variable only satisfies the call.
    return read_int_setting(ini_, section_, key, &value, default_value);
  }
  // OMITEDMZ: 0 stands for the TIC, and no m/z above the highest a run analyses is there to be
  // left out.
  int omitted_mz_list(std::int32_t* out) {
    int values[kMaxOmittedMz] = {};
    int count =
        read_int_list_setting(ini_, section_, "OMITEDMZ", values, kMaxOmittedMz, "", 0, kMaxRunMz);
    // Only the listed slots are written. Those past the count keep what the caller had in them, so
    // callers must go by the count.
    for (int i = 0; i < count; ++i) out[i] = values[i];
    return count;
  }

 private:
  const char* ini_;
  const char* section_;
};

void read_mz_range(SettingsReader& read, AnalysisSettings& s) {
  read.integer("LOWMZAUTO", s.low_mz_auto, 0);
  read.integer("HIGHMZAUTO", s.high_mz_auto, 0);
  // Needs MXMASS and LOMASS already in the record. One bad limit replaces both, since a default
  // beside the other value could still be reversed: 500 to 450 becomes 40 to 400, and so does 300
  // to 300.
  if (s.low_mz >= s.max_mz || s.low_mz <= 0 || s.max_mz <= 0) {
    s.low_mz = kDefaultLowMz;
    s.max_mz = kDefaultMaxMz;
  }
}

void read_omitted_mz(SettingsReader& read, AnalysisSettings& s) {
  // The list has to be read first, because its length bounds OMITMZ. With three values listed,
  // OMITMZ 2 uses the first two, 5 uses three, and a missing key uses none.
  int listed = read.omitted_mz_list(s.omitted_mz);
  s.omitted_mz_count = listed;
  read.integer("OMITMZ", s.omitted_mz_count, 0);
  // The count selects from the listed values; more than were listed would omit stale slots.
  if (s.omitted_mz_count < 0) s.omitted_mz_count = 0;
  if (s.omitted_mz_count > listed) s.omitted_mz_count = listed;
}

// These keys carry no range, so odd values reach the run's setup, which handles some itself: a
// SENSIT of 0 or less selects fixed constants there, and one above 60 counts as 60.
void read_search_keys(SettingsReader& read, AnalysisSettings& s) {
  read.integer("MINMF", s.min_match_factor, 80);
  read.integer("MINNETMF", s.min_net_match_factor, 35);
  read.integer("SENSIT", s.sensitivity, 10);
  read.integer("ICAION", s.icaion, 0);
  read.integer("MULTIDEN", s.multiple_identifications, 0);
  read.integer("SHOWBEST", s.show_best, 0);
  read.integer("SHOWSTD", s.show_standards, 0);
  read.integer("ONLYREVERSE", s.only_reverse, 0);
  read.integer("DECLEVEL", s.deconvolution_level, 1);
  read.integer("RESOLUTION", s.resolution, 1);
}

void read_context_keys(SettingsReader& read, AnalysisContext& context, int& use_local) {
  read.path("CALIBLIB", context.calib_lib_path, "dazido.cal");
  read.path("EXTERNRI", context.extern_ri_path, "dazido.csl");
  read.path("INTERNRI", context.intern_ri_path, "dazido.isl");
  // Goes to the caller's variable rather than the context, so that computing the defaults does not
  // disturb the program-wide value.
  use_local = read.integer_value("USELOCAL", 0);
  read.path("LIB", context.lib_path, "dazido.msl");
  // Derived from the path just read, so it must stay after the LIB key.
  context.library_type = library_type_from_extension(context.lib_path);
  read.integer("INFILE", context.data_file_type, 0);
  read.integer("RUN_MODE", context.run_mode, 1);
  read.integer("AUTO_ANALYSIS", context.automatic_analysis, 0);
  read.integer("ANALMODE", context.analysis_type, kAnalysisSimple);
  // An unknown type becomes the simple analysis, which keeps the value within the range of known
  // types for the steps that branch on it.
  if (context.analysis_type < 0 || context.analysis_type >= kAnalysisTypeCount)
    context.analysis_type = kAnalysisSimple;
  // The mode follows the analysis type and has no key of its own here. A "T" item in the scan-set
  // text can still switch it on when a run is set up.
  context.settings.rt_mode = context.analysis_type == kAnalysisRetentionTime ? 1 : 0;
}

void read_retention_keys(SettingsReader& read, AnalysisSettings& s) {
  read.integer("RETWIN", s.retention_window, 1);
  s.retention_window = 1;
  read.integer("CLASSIDEN", s.classify, 0);
  read.integer("RIMINABS", s.ri_min_abs, 20);
  read.integer("RIMINPCT", s.ri_min_pct, 0);
  // The retention penalties and their level are 0 or more: a penalty never raises a factor.
  read.integer("RIMAX", s.ri_max, 20, 0, kIntMax);
  read.integer("RINOLIB", s.ri_no_lib, 10, 0, kIntMax);
  read.integer("RILEVEL", s.ri_level, 1, 0, kIntMax);
  // A negative or non-finite window becomes 0.2 minutes.
  read.real("RTWINDOW", s.rt_window, 0.2, is_retention_time_window);
  read.integer("RTLEVEL", s.rt_level, 1, 0, kIntMax);
  read.integer("RTMAX", s.rt_max, 20, 0, kIntMax);
  read.integer("RTNOLIB", s.rt_no_lib, 10, 0, kIntMax);
}

// Each m/z has its own switch. The m/z is loaded even with the switch off; the run's setup then
// passes 0 in its place.
void read_qa_keys(SettingsReader& read, AnalysisSettings& s) {
  read.integer("USESTAIL", s.use_solvent_tailing, 1);
  read.integer("USECOLUMNBLEED", s.use_column_bleed, 1);
  read.integer("STAILMZ", s.solvent_tailing_mz, 84);
  read.integer("BLEEDMZ", s.column_bleed_mz, 207);
}

void read_scan_range(SettingsReader& read, AnalysisSettings& s) {
  int low = 0, high = 0;
  read.integer("RANGE_LOW", low, 0, 0, kMaxScanNumber);
  // The start is stored before the end is read because the end is tested against it. 100 and 500
  // switch the range on; 500 and 100 store the start alone and leave the end and the switch as
  // they were.
  if (low > 0) s.range_start = low;
  read.integer("RANGE_HI", high, 0, 0, kMaxScanNumber);
  if (high > 0 && high > s.range_start) {
    s.range_end = high;
    s.scan_range_on = 1;
  }
}

// The thresholds and weights may be any finite number, negative ones included; only NaN and
// infinity fall back to the defaults.
void read_filter_keys(SettingsReader& read, AnalysisSettings& s) {
  read.integer("MINMODELPEAKS_EX", s.min_model_peaks, 2);
  read.real("WEIGHTMODELPEAKS_EX", s.weight_model_peaks, 1.0);
  read.integer("KILLMODELPEAKS_EX", s.kill_model_peaks, 0);
  read.real("SN_EX", s.sn, 20.0);
  read.real("WEIGHTSN_EX", s.weight_sn, 1.0);
  read.integer("KILLSN_EX", s.kill_sn, 0);
  read.real("FRACTIONSIGNAL_EX", s.fraction_signal, 0.0001);
  read.real("WEIGHTFRACTIONSIGNAL_EX", s.weight_fraction_signal, 1.0);
  read.integer("KILLFRACTIONSIGNAL_EX", s.kill_fraction_signal, 0);
  read.real("TOTALSIGNAL_EX", s.total_signal, 0.0);
  read.real("WEIGHTTOTALSIGNAL_EX", s.weight_total_signal, 1.0);
  read.integer("KILLTOTALSIGNAL_EX", s.kill_total_signal, 0);
  read.real("TOTALSIGNAL2_EX", s.total_signal2, 0.0);
  read.real("WEIGHTTOTALSIGNAL2_EX", s.weight_total_signal2, 1.0);
  read.integer("KILLTOTALSIGNAL2_EX", s.kill_total_signal2, 0);
  read.real("THRESHOLD_EX", s.threshold_ex, 1.0);
}

}  // namespace

int read_omitted_mz_list(const char* ini_file, const char* section,
                         std::int32_t (&values)[kMaxOmittedMz]) {
  return SettingsReader(ini_file, section).omitted_mz_list(values);
}

int read_ion_count_setting(const char* ini_file, const char* section) {
  std::int32_t count = 0;
  // A negative count would have no real root, so "-5" gives 50000 just as a missing key does,
  // while "0" is accepted.
  SettingsReader(ini_file, section).integer_text("NIONS", count, "50000", 0, kIntMax);
  return count;  // a root is taken of it
}

int read_scan_number_setting(const char* ini_file, const char* section, const char* key) {
  int number = 0;
  // Too large a number is dropped, not capped: 10000001 gives 0, the same as a missing key.
  SettingsReader(ini_file, section).integer(key, number, 0, 0, kMaxScanNumber);
  return number;
}

namespace {

// Loads the keys of `section` of `ini_file` into the context and its settings, and USELOCAL and
// MASSDEFECTOFFSET into the two values beside them.
int load_settings_into(const char* ini_file, const char* section, AnalysisContext& context,
                       int& use_local, double& mass_defect_offset) {
  AnalysisSettings& s = context.settings;
  SettingsReader read(ini_file, section);

  read.integer("MWID", s.mwid, 8);
  read.integer("DWID", s.dwid, 8);
  read.integer("MXMASS", s.max_mz, kDefaultMaxMz);
  read.integer("LOMASS", s.low_mz, kDefaultLowMz);
  read.real("MASSDEFECTOFFSET", s.mass_defect_offset, kDefaultMassDefectOffset,
            is_mass_defect_offset);
  // Hands the checked offset to the caller's variable: the program-wide copy for a real load, a
  // throwaway one for the defaults.
  mass_defect_offset = s.mass_defect_offset;
  // Has to follow the MXMASS and LOMASS reads above, whose values it checks as a pair.
  read_mz_range(read, s);

  // The key is a negative switch and the field a positive one: missing or 0 gives 1, any other
  // number gives 0.
  s.auto_mz_range = read.integer_value("DONOTUSEAUTORANGE", 0) != 0 ? 0 : 1;
  s.scan_set_count = read_scan_sets(ini_file, section, &s.scan_sets);
  // Any int whose magnitude an int holds: outside -3..3 the run falls back to a quadrupole sweep.
  read.integer_text("SCANDIR", s.scan_direction, "-1", kIntMin + 1, kIntMax);
  read.integer("INSTYPE", s.instrument_type, 0);
  // Must come after the range switch and scan sets are read, or those reads would undo it. Only
  // the counts are cleared; the set slots keep their contents.
  if (s.instrument_type == 3) {  // SIM: no scan sets, the detected m/z range
    s.auto_mz_range = 1;
    s.scan_set_count = 0;
    s.scan_sets.count = 0;
  }
  s.ion_count = read_ion_count_setting(ini_file, section);
  read.integer("THRESHOLD", s.threshold, 0);

  // Keys that no analysis step reads, kept for the pages that show them.
  read.integer("SCANWID", s.scan_width, 400);
  read.integer("RATE", s.rate, 400);
  read.integer("BINWIN", s.bin_window, 2);
  read.integer("REJBIN", s.reject_bin, 3);
  read.integer("MIND", s.min_d, 12);
  read.integer("MINDTOT", s.min_d_total, 30);
  read.integer("MINDTIC", s.min_d_tic, 20);
  read.integer("MINR", s.min_r, 6);
  read.integer("MINRTOT", s.min_r_total, 10);
  read.integer("MINRTIC", s.min_r_tic, 10);

  // At least one scan; the run cuts a wider peak to kMaxPeakWidth.
  read.integer("PEAKWIDTH", s.peak_width, 12, 1, kIntMax);
  read_omitted_mz(read, s);
  read_search_keys(read, s);
  read.integer("PEAKSHAPE", s.peak_shape, 1);
  read.integer("CURRENT_RI_NUMBER", s.ri_number, 0);
  read.integer("BUILDINDEX", s.build_index, 1);
  // Comes after the settings groups above but writes into the same record too, since rt_mode is
  // set from the analysis type.
  read_context_keys(read, context, use_local);
  read_retention_keys(read, s);
  read_qa_keys(read, s);
  read_scan_range(read, s);
  read_filter_keys(read, s);
  s.always_one = 1;
  read.integer("ENABLEFILTERS_EX", s.filters_on, 0);
  return s.filters_on;
}

}  // namespace

int load_analysis_settings(const char* section) {
  AnalysisContext& context = engine_context();
  // The targets are the program-wide values themselves, so a load takes effect at once for
  // everything that reads them.
  return load_settings_into(context.ini_file, section, context, engine_use_local(),
                            engine_mass_defect_offset());
}

AnalysisSettings default_analysis_settings() {
  // A context of its own, together with the two locals, keeps this call from touching the loaded
  // settings or the program-wide values.
  AnalysisContext context;
  int use_local = 0;
  double mass_defect_offset = 0;
  load_settings_into(nullptr, nullptr, context, use_local, mass_defect_offset);
  return context.settings;
}

bool is_mass_defect_offset(double offset) {
  return offset >= 0.0 && offset < 1.0;  // false for NaN
}

bool is_retention_time_window(double minutes) {
  return std::isfinite(minutes) && minutes >= 0.0;
}

double scan_set_mz(double mz) {
  // An m/z of 65535 passes and 65536 becomes -1.0. NaN fails both comparisons and so ends as -1.0
  // too, without a test of its own.
  return mz >= 0.0 && mz <= kMaxScanSetMz ? mz : -1.0;
}

double scan_set_time(double minutes) {
  // Negative times pass through unchanged; read_scan_sets takes them as the end of its list.
  return std::isfinite(minutes) ? minutes : kOpenEndTime;
}

int integer_of_text(const char* text, int out_of_range) {
  if (text == nullptr) return 0;
  // The caller chooses what an overflow means: the scan-set text passes -1, integer_text its
  // default. Null text gives 0 whatever was passed.
  return platform::profile_int_of_text(text).value_or(out_of_range);
}

int read_scan_sets(const char* ini_file, const char* section, ScanSetRecord* record) {
  if (record == nullptr) return 0;
  SettingsReader read(ini_file, section);
  int count = read.integer_value("NSCANSET", 0);
  // Bounding the count on both sides keeps the loops below inside the record's slots.
  if (count < 0) count = 0;
  if (count > kMaxScanSets) count = kMaxScanSets;

  char key[32];
  for (int n = 0; n < count; ++n) {
    ScanSet& set = record->sets[n];
    std::snprintf(key, sizeof key, "LOWMASS%d", n);
    read.real(key, set.low_mz, -1.0);
    // The reader accepts any finite number, so the m/z limits are applied afterwards; a missing
    // key's -1.0 passes through unchanged.
    set.low_mz = scan_set_mz(set.low_mz);
    std::snprintf(key, sizeof key, "HIGHMASS%d", n);
    read.real(key, set.high_mz, -1.0);
    set.high_mz = scan_set_mz(set.high_mz);
    std::snprintf(key, sizeof key, "TIMEEND%d", n);
    // No scan_set_time call is needed, because the reader already replaces a non-finite time with
    // this default.
    read.real(key, set.end_time, kOpenEndTime);
  }

  int counted = 0;
  double start = 0.0;
  for (int n = 0; n < count; ++n) {
    ScanSet& set = record->sets[n];
    set.start_time = start;
    start = set.end_time;
    // Counted before the test, so the set that ends the list is still part of it. With NSCANSET 3,
    // TIMEEND0 5 and TIMEEND1 missing, sets 0 and 1 are kept and the third is dropped.
    counted = n + 1;
    // A missing or rejected low m/z, a reversed range, a negative end time or an open end stops
    // the list; after an open end no later set could ever start.
    bool ends_list = set.low_mz < 0 || set.high_mz < set.low_mz || set.end_time < 0 ||
                     set.end_time == kOpenEndTime;
    if (ends_list) break;
  }
  // Whatever stopped the list, the last counted set is open-ended, so times after the first start
  // of 0 are not left without a set at the end.
  if (counted > 0) record->sets[counted - 1].end_time = kOpenEndTime;
  record->count = counted;
  return counted;
}
