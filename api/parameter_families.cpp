// The parameter families: each integer key with its place in the record, its default and the
// context or settings field it sets, in the order the keys are read and written.
#include "api/parameter_families.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "api/context_ini.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/support/library_type.h"

namespace kelvo2 {

namespace {

// Moves the integer parameters of four families between the caller's flat record, the INI keys and
// the context, driven by one table per family; the library paths have their own pair of functions.
// A get reads the keys into the record and then copies the record into the context, while a set
// fills the context first and writes the keys last. Table order decides the order of the keys and
// each row's index decides the slot in the record. Values that depend on each other, such as the
// m/z pair and the omitted list, are put right beside the tables.
struct FamilyKey {
  const char* key;
  int index;  // in the caller's record
  int default_value;
  // Returns a reference so that copy_in can assign through it, whether the field sits in the
  // context itself or in its settings.
  std::int32_t& (*field)(InterfaceContext&);
  // The least value the run takes, as the settings loader has it: below it the field gets the
  // default (a peak width below one scan, a negative penalty would break the run's arithmetic).
  int least = std::numeric_limits<int>::min();
};

// The lambdas capture nothing, which lets them convert to the plain function pointer of FamilyKey.
#define SETTING(member) [](InterfaceContext& c) -> std::int32_t& { return c.settings.member; }
#define CONTEXT(member) [](InterfaceContext& c) -> std::int32_t& { return c.member; }

// Row order and record order differ here: ONLYREVERSE is read and written sixth but lives in slot
// 12.
constexpr FamilyKey kIdentKeys[] = {
    {"ANALMODE", 0, 0, CONTEXT(analysis_type)},
    {"MINMF", 1, 80, SETTING(min_match_factor)},
    {"MINNETMF", 2, 35, SETTING(min_net_match_factor)},
    {"MULTIDEN", 3, 0, SETTING(multiple_identifications)},
    {"SHOWSTD", 4, 0, SETTING(show_standards)},
    {"ONLYREVERSE", 12, 0, SETTING(only_reverse)},
    {"RETWIN", 5, 0, SETTING(retention_window)},
    {"CURRENT_RI_NUMBER", 6, 0, SETTING(ri_number)},
    {"RIMINABS", 7, 20, SETTING(ri_min_abs)},
    {"RIMINPCT", 8, 0, SETTING(ri_min_pct)},
    {"RILEVEL", 9, 5, SETTING(ri_level), 0},
    {"RIMAX", 10, 20, SETTING(ri_max), 0},
    {"RINOLIB", 11, 10, SETTING(ri_no_lib), 0},
};

constexpr FamilyKey kInstrKeys[] = {
    {"LOWMZAUTO", 0, 1, SETTING(low_mz_auto)},   {"LOMASS", 1, 40, SETTING(low_mz)},
    {"HIGHMZAUTO", 2, 1, SETTING(high_mz_auto)}, {"MXMASS", 3, 400, SETTING(max_mz)},
    {"SCANDIR", 4, -1, SETTING(scan_direction)}, {"THRESHOLD", 5, 0, SETTING(threshold)},
    {"INFILE", 6, 0, CONTEXT(data_file_type)},
};

// OMITMZ must stay the last row: deconv_get and deconv_set copy only the first kOmittedCountIndex
// rows and leave the count to copy_omitted.
constexpr FamilyKey kDeconvKeys[] = {
    {"PEAKWIDTH", 0, 12, SETTING(peak_width), 1},
    {"DECLEVEL", 1, 1, SETTING(deconvolution_level)},
    {"RESOLUTION", 2, 1, SETTING(resolution)},
    {"SENSIT", 3, 10, SETTING(sensitivity)},
    {"PEAKSHAPE", 4, 1, SETTING(peak_shape)},
    {"OMITMZ", kOmittedCountIndex, 0, SETTING(omitted_mz_count)},
};

constexpr FamilyKey kQaqcKeys[] = {
    {"USESTAIL", 0, 1, SETTING(use_solvent_tailing)},
    {"STAILMZ", 1, 84, SETTING(solvent_tailing_mz)},
    {"USECOLUMNBLEED", 2, 1, SETTING(use_column_bleed)},
    {"BLEEDMZ", 3, 207, SETTING(column_bleed_mz)},
};

#undef SETTING
#undef CONTEXT

constexpr const char* kInstrumentTypeKey = "INSTYPE";
constexpr const char* kIonCountKey = "NIONS";
constexpr int kDefaultInstrumentType = 0;
constexpr int kDefaultIonCount = 50000;
constexpr int kDefaultLowMz = 40;
constexpr int kDefaultMaxMz = 400;
constexpr const char* kOmittedListKey = "OMITEDMZ";

constexpr int kPathFieldLength = kContextPathLength;
using PathField = char[kPathFieldLength];

// The four library paths of the context, in record order.
char* library_field(InterfaceContext& context, int index) {
  // Pointers to whole arrays, so a path member of another length would not compile. The index is
  // not checked and must be below kLibsCount.
  PathField* fields[kLibsCount] = {&context.lib_path, &context.intern_ri_path,
                                   &context.extern_ri_path, &context.calib_lib_path};
  return *fields[index];
}

// Keys and file names run parallel to the order in library_field; a change to one of the three
// needs the same change in the others.
constexpr const char* kLibraryKeys[kLibsCount] = {"LIB", "INTERNRI", "EXTERNRI", "CALIBLIB"};
constexpr const char* kLibraryFiles[kLibsCount] = {"dazido.msl", "dazido.isl", "dazido.csl",
                                                   "dazido.cal"};

void read_keys(InterfaceContext& context, std::span<const FamilyKey> keys, std::int32_t* record) {
  for (const FamilyKey& k : keys) record[k.index] = read_int_info(context, k.key, k.default_value);
}

void write_keys(const InterfaceContext& context, std::span<const FamilyKey> keys,
                const std::int32_t* record) {
  for (const FamilyKey& k : keys) write_int_info(context, k.key, record[k.index]);
}

// Only the field gets the default for a value below its least: a PEAKWIDTH of 0 sets peak_width to
// 12, and the record keeps its 0.
void copy_in(InterfaceContext& context, std::span<const FamilyKey> keys,
             const std::int32_t* record) {
  for (const FamilyKey& k : keys)
    k.field(context) = record[k.index] >= k.least ? record[k.index] : k.default_value;
}

void fill_defaults(std::span<const FamilyKey> keys, std::int32_t* record) {
  for (const FamilyKey& k : keys) record[k.index] = k.default_value;
}

// The loader's rule: the retention-time mode follows the analysis type.
void take_analysis_type(InterfaceContext& context) {
  context.settings.rt_mode = context.analysis_type == kAnalysisRetentionTime ? 1 : 0;
}

// 0 < LOMASS < MXMASS, else 40 and 400.
void validate_mz_pair(std::int32_t* record) {
  // Slots 1 and 3 are LOMASS and MXMASS in kInstrKeys.
  std::int32_t& low = record[1];
  std::int32_t& high = record[3];
  // Both values are replaced even if one alone is wrong: 0 and 550 become 40 and 400, not 40 and
  // 550.
  if (low <= 0 || low >= high) {
    low = kDefaultLowMz;
    high = kDefaultMaxMz;
  }
}

// The argument values says how many list entries to copy and may not exceed kMaxOmittedMz; entries
// of the settings beyond it keep what they held.
void copy_omitted(InterfaceContext& context, const std::int32_t* record, int values) {
  AnalysisSettings& s = context.settings;
  s.omitted_mz_count = std::clamp(record[kOmittedCountIndex], 0, kMaxOmittedMz);
  for (int i = 0; i < values; ++i) s.omitted_mz[i] = record[kOmittedCountIndex + 1 + i];
}

}  // namespace

void ident_get(InterfaceContext& context, std::int32_t* record) {
  read_keys(context, kIdentKeys, record);
  copy_in(context, kIdentKeys, record);
  // Must follow copy_in, which sets the analysis_type it reads.
  take_analysis_type(context);
}

void ident_set(InterfaceContext& context, std::int32_t* record) {
  copy_in(context, kIdentKeys, record);
  take_analysis_type(context);
  write_keys(context, kIdentKeys, record);
}

void ident_default(std::int32_t* record) {
  fill_defaults(kIdentKeys, record);
}

void instr_get(InterfaceContext& context, std::int32_t* record) {
  read_keys(context, kInstrKeys, record);
  // INSTYPE and NIONS have no slot in the record and go straight into the settings.
  context.settings.instrument_type =
      read_int_info(context, kInstrumentTypeKey, kDefaultInstrumentType);
  context.settings.ion_count = read_int_info(context, kIonCountKey, kDefaultIonCount);
  // Runs before copy_in so that the record and the settings get the same corrected pair; the INI
  // keys are not rewritten by a get.
  validate_mz_pair(record);
  copy_in(context, kInstrKeys, record);
}

void instr_set(InterfaceContext& context, std::int32_t* record) {
  validate_mz_pair(record);
  copy_in(context, kInstrKeys, record);
  write_keys(context, kInstrKeys, record);
  // Written from the settings, where the last get or default left them, since the caller's record
  // cannot carry them.
  write_int_info(context, kInstrumentTypeKey, context.settings.instrument_type);
  write_int_info(context, kIonCountKey, context.settings.ion_count);
}

void instr_default(InterfaceContext* context, std::int32_t* record) {
  fill_defaults(kInstrKeys, record);
  validate_mz_pair(record);
  if (context == nullptr) return;
  context->settings.instrument_type = kDefaultInstrumentType;
  context->settings.ion_count = kDefaultIonCount;
}

void deconv_get(InterfaceContext& context, std::int32_t* record) {
  read_keys(context, kDeconvKeys, record);
  std::int32_t& count = record[kOmittedCountIndex];
  // OMITMZ only switches the list on; the count then becomes the number of values read. OMITMZ 3
  // with the list "70, 71" gives 2.
  if (count < 1)
    count = 0;
  else
    count =
        read_array_info(context, kOmittedListKey, &record[kOmittedCountIndex + 1], kMaxOmittedMz);
  copy_in(context, std::span(kDeconvKeys).first(kOmittedCountIndex), record);
  // Copies every list slot whatever the count, so the record must have room for all kDeconvCount
  // values.
  copy_omitted(context, record, kMaxOmittedMz);
}

void deconv_set(InterfaceContext& context, std::int32_t* record) {
  std::int32_t& count = record[kOmittedCountIndex];
  // Cut in the caller's record before anything uses it, so that the settings, OMITMZ and the list
  // agree: 12 becomes 8.
  count = std::clamp(count, 0, kMaxOmittedMz);
  copy_in(context, std::span(kDeconvKeys).first(kOmittedCountIndex), record);
  copy_omitted(context, record, count);
  write_keys(context, kDeconvKeys, record);
  // With a count of 0 an older list stays in the INI file, but deconv_get does not read it while
  // OMITMZ is below 1.
  if (count >= 1)
    write_array_info(context, kOmittedListKey, &record[kOmittedCountIndex + 1], count);
}

void deconv_default(std::int32_t* record) {
  fill_defaults(kDeconvKeys, record);
}

void libs_get(InterfaceContext& context, LibsRecord* record) {
  for (int i = 0; i < kLibsCount; ++i) {
    std::string fallback = join_dir_file(context.program_folder, kLibraryFiles[i]);
    std::string path = read_str_info(context, kLibraryKeys[i], fallback.c_str());
    copy_path(library_field(context, i), path.c_str());
    if (record != nullptr) {
      // Leaves one byte for the terminator, so a longer path is cut to 259 bytes.
      const std::size_t length = std::min<std::size_t>(path.size(), kLibsPathLength - 1);
      std::memcpy(record[i], path.data(), length);
      record[i][length] = '\0';
    }
  }
  // Has to wait until the loop has set lib_path, the first of the four.
  context.library_type = library_type_from_extension(context.lib_path);
}

void libs_set(InterfaceContext& context, const LibsRecord* record) {
  for (int i = 0; i < kLibsCount; ++i) {
    // The length is bounded because a text that fills all its bytes has no terminator.
    std::string path(record[i], strnlen(record[i], kLibsPathLength));
    copy_path(library_field(context, i), path.c_str());
  }
  context.library_type = library_type_from_extension(context.lib_path);
  // Writes the paths as the context now holds them, not the caller's texts.
  for (int i = 0; i < kLibsCount; ++i)
    write_str_info(context, kLibraryKeys[i], library_field(context, i));
}

void qaqc_get(InterfaceContext& context, std::int32_t* record) {
  read_keys(context, kQaqcKeys, record);
  copy_in(context, kQaqcKeys, record);
}

void qaqc_set(InterfaceContext& context, std::int32_t* record) {
  copy_in(context, kQaqcKeys, record);
  write_keys(context, kQaqcKeys, record);
}

void qaqc_default(std::int32_t* record) {
  fill_defaults(kQaqcKeys, record);
}

}  // namespace kelvo2
