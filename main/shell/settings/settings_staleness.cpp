// Rereading the analysis keys into a context.
#include "main/shell/settings/settings_staleness.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"

namespace {

// Rereads the analysis keys of one INI section into a context and works out what a change among
// them makes stale. read_analysis_settings runs the keys through a ChangeReader, which compares a
// value with the field, overwrites the field where they differ and gathers the flags. Two helpers
// handle the omitted m/z list and the scan range, which span several keys. The comparison is
// against whatever the context holds on entry, so its fields must still describe the shown results
// when the call is made.
constexpr double kMassDefectTolerance = 0.001;
constexpr int kIntMax = std::numeric_limits<int>::max();

// Reads keys into fields and raises the flag a changed field names. The defaults are those of
// the engine's loader, so that an absent key means the same value to the run and to this check.
class ChangeReader {
 public:
  ChangeReader(const char* ini_file, const char* section) : ini_(ini_file), section_(section) {}

  void integer(const char* key, std::int32_t& field, int default_value, int flag) {
    int value = default_value;
    read_int_setting(ini_, section_, key, &value, default_value);
    take(field, value, flag);
  }
  // A value outside low..high reads as the default, as the engine's loader reads it.
  void integer(const char* key, std::int32_t& field, int default_value, int flag, int low,
               int high) {
    int value = default_value;
    read_int_setting(ini_, section_, key, &value, default_value);
    take(field, value >= low && value <= high ? value : default_value, flag);
  }
  // The default text is parsed first, with 0 as its own fallback, and the result becomes the
  // fallback for the stored text. With the default "-1", a stored text without a number gives -1.
  void integer_text(const char* key, std::int32_t& field, const char* default_text, int flag) {
    char text[kSettingTextCapacity];
    read_string_setting(ini_, section_, key, text, default_text);
    take(field, integer_of_text(text, integer_of_text(default_text, 0)), flag);
  }
  // The comparison is exact, so a path that differs just in letter case counts as a change.
  void text(const char* key, char (&field)[kContextPathLength], const char* default_text,
            int flag) {
    char value[kSettingTextCapacity];
    read_string_setting(ini_, section_, key, value, default_text);
    if (std::strcmp(value, field) == 0) return;
    set_context_path(field, value);
    flags_ |= flag;
  }
  // The field is updated even with a flag of 0, which is how a key is taken over without making
  // anything stale.
  void take(std::int32_t& field, int value, int flag) {
    if (field == value) return;
    field = value;
    flags_ |= flag;
  }
  void raise(int flag) { flags_ |= flag; }
  int flags() const { return flags_; }
  const char* ini() const { return ini_; }
  const char* section() const { return section_; }

 private:
  const char* ini_;
  const char* section_;
  int flags_ = 0;
};

// With OMITMZ at 0 or below, the list itself is not read. Going from a filled list to none is a
// change, while an already empty one raises nothing.
void read_omitted_mz(ChangeReader& read, AnalysisSettings& s) {
  int omit = 0;
  read_int_setting(read.ini(), read.section(), "OMITMZ", &omit, 0);
  if (omit <= 0) {
    if (s.omitted_mz_count > 0) {
      s.omitted_mz_count = 0;
      read.raise(kStaleAnalysis);
    }
    return;
  }
  std::int32_t values[kMaxOmittedMz] = {};
  const int count = read_omitted_mz_list(read.ini(), read.section(), values);
  // The counts are compared before the entries, and the loop stops at the first difference. The
  // same values in another order therefore count as a change.
  bool same = count == s.omitted_mz_count;
  for (int i = 0; same && i < count; ++i) same = values[i] == s.omitted_mz[i];
  if (same) return;
  s.omitted_mz_count = count;
  // Entries past the count are zeroed, so nothing of a longer earlier list stays behind.
  for (int i = 0; i < kMaxOmittedMz; ++i) s.omitted_mz[i] = i < count ? values[i] : 0;
  read.raise(kStaleAnalysis);
}

// The range is switched on again only when RANGE_HI is positive and above the start: 100 to 200
// turns it on, 100 to 100 leaves it off. No flag is raised here. The start has to be read first
// because the end is checked against it.
void read_scan_range(ChangeReader& read, AnalysisSettings& s) {
  s.scan_range_on = 0;
  const int low = read_scan_number_setting(read.ini(), read.section(), "RANGE_LOW");
  if (low > 0) s.range_start = low;
  const int high = read_scan_number_setting(read.ini(), read.section(), "RANGE_HI");
  if (high > 0 && high > s.range_start) {
    s.range_end = high;
    s.scan_range_on = 1;
  }
}

}  // namespace

int read_analysis_settings(const char* section, AnalysisContext* context) {
  AnalysisSettings& s = context->settings;
  ChangeReader read(context->ini_file, section);
  read.integer("MXMASS", s.max_mz, 400, kStaleReload);
  double offset = kDefaultMassDefectOffset;
  read_double_setting(context->ini_file, section, "MASSDEFECTOFFSET", &offset,
                      kDefaultMassDefectOffset);
  if (!is_mass_defect_offset(offset)) offset = kDefaultMassDefectOffset;
  // The offset is a real number, so small differences are tolerated: 0.3514 against 0.351 differs
  // by 0.0004 and raises nothing, yet the new value is still stored below.
  if (std::fabs(offset - s.mass_defect_offset) > kMassDefectTolerance) read.raise(kStaleReload);
  s.mass_defect_offset = offset;
  engine_mass_defect_offset() = offset;
  read.integer("LOMASS", s.low_mz, 40, kStaleReload);
  // This check needs both limits, so it follows both reads. An impossible pair is replaced as a
  // whole: 500 to 300 becomes 40 to 400, as do equal limits.
  if (s.low_mz >= s.max_mz || s.max_mz <= 0 || s.low_mz <= 0) {
    s.low_mz = 40;
    s.max_mz = 400;
  }
  read.integer("LOWMZAUTO", s.low_mz_auto, 0, kStaleReload);
  read.integer("HIGHMZAUTO", s.high_mz_auto, 0, kStaleReload);
  // A width of 0 or below falls back to 12.
  read.integer("PEAKWIDTH", s.peak_width, 12, kStaleAnalysis, 1, kIntMax);
  read_omitted_mz(read, s);
  read.integer("MINMF", s.min_match_factor, 80, kStaleAnalysis);
  read.integer("MINNETMF", s.min_net_match_factor, 35, kStaleAnalysis);
  read.text("LIB", context->lib_path, "dazido.msl", kStaleAnalysis);
  read.integer("RUN_MODE", context->run_mode, 1, 0);
  read_scan_range(read, s);
  read.integer("AUTO_ANALYSIS", context->automatic_analysis, 0, 0);
  read.integer("SENSIT", s.sensitivity, 10, kStaleAnalysis);
  read.integer_text("SCANDIR", s.scan_direction, "-1", kStaleReload);
  read.integer("INSTYPE", s.instrument_type, 0, kStaleAnalysis);
  read.take(s.ion_count, read_ion_count_setting(read.ini(), read.section()), kStaleAnalysis);
  read.integer("INFILE", context->data_file_type, 0, kStaleAnalysis);
  read.integer("ICAION", s.icaion, 0, kStaleAnalysis);
  read.integer("MULTIDEN", s.multiple_identifications, 0, kStaleAnalysis);
  read.integer("SHOWBEST", s.show_best, 0, kStaleReload);
  read.integer("SHOWSTD", s.show_standards, 0, kStaleAnalysis);
  read.integer("ONLYREVERSE", s.only_reverse, 0, kStaleAnalysis);
  read.integer("CLASSIDEN", s.classify, 0, kStaleAnalysis);
  read.integer("BUILDINDEX", s.build_index, 1, kStaleReload);
  read.integer("DECLEVEL", s.deconvolution_level, 1, kStaleAnalysis);
  read.integer("RESOLUTION", s.resolution, 1, kStaleAnalysis);
  read.integer("PEAKSHAPE", s.peak_shape, 1, kStaleAnalysis);
  // The run always uses the window (the engine's loader forces it too): a stored value changes
  // nothing, so it is no change.
  s.retention_window = 1;
  read.integer("CURRENT_RI_NUMBER", s.ri_number, 0, kStaleAnalysis);
  read.integer("ANALMODE", context->analysis_type, kAnalysisSimple, kStaleAnalysis, 0,
               kAnalysisTypeCount - 1);
  return read.flags();
}
