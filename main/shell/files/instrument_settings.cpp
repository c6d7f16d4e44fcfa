// The instrument settings that go with a data file.
#include "main/shell/files/instrument_settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "jobs/services/data_file_probes.h"
#include "jobs/services/result_names.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/files/path_parts.h"

namespace {

// Works out a data file's type by probing it and derives the instrument settings from that type.
// apply_data_file_instrument runs the whole chain: the type first, then results path, scan
// direction, instrument type and ion count, and at the end the INI keys. For direction and
// instrument type, a definition in the INI file goes before the built-in defaults. Scan directions
// have two forms, a scan entry inside the lookups and 1, -1 or 0 in the settings, with
// scan_direction_value between them.
constexpr int kPathBuffer = 260;  // the job library's path buffers

int default_scan_entry(int type) {
  switch (type) {
    case kTypeAgilent:
    case kTypeInficon:
      return kScanEntryHighToLow;
    case kTypeBruker:
    case kTypeFinniganIncos:
    case kTypeShimadzu:
    case kTypePerkinElmer:
    case kTypeMicromass:
    case kTypeAgilentMsEngine:
    case kTypeMassLynx:
    case kTypeShrader:
    case kTypeJeolShrader:
    case kTypeVarianXms:
      return kScanEntryLowToHigh;
    default:  // netCDF, the ion traps, Kratos, mzXML and anything else
      return kScanEntryNone;
  }
}

int default_instrument_type(int type) {
  switch (type) {
    case kTypeFinniganItds:
    case kTypeFinniganGcq:
    case kTypeVarianMs:
    case kTypeXcalibur:
    case kTypeVarianSms:
      return kInstrumentIonTrap;
    case kTypeShrader:
    case kTypeJeolShrader:
      return kInstrumentMagneticSector;
    default:
      return kInstrumentQuadrupole;
  }
}

bool is_perkin_elmer_family(int type) {
  return type == kTypePerkinElmer || type == kTypeMicromass || type == kTypeMassLynx;
}

}  // namespace

// Reads the format's own key, "DEFINSTRMNT005" for type 5, as direction, instrument type and ion
// count. On -1 the definition holds its initial values.
int get_instrument_definition(const char* ini_file, const char* section, int data_file_type,
                              InstrumentDefinition* definition) {
  *definition = InstrumentDefinition{};
  char key[32];
  std::snprintf(key, sizeof key, "DEFINSTRMNT%03d", data_file_type);
  char text[kSettingTextCapacity];
  if (read_string_setting(ini_file, section, key, text, "") == 0) return -1;
  // sscanf leaves the missing numbers untouched, so "1 2" gives direction 1, instrument type 2 and
  // the default ion count.
  int direction = 0;
  int instrument = 0;
  long ions = kDefaultIonCount;
  std::sscanf(text, "%d %d %ld", &direction, &instrument, &ions);
  *definition = {direction, instrument, ions};
  return 1;
}

int scan_direction_for_format(const char* ini_file, int data_file_type) {
  InstrumentDefinition definition;
  if (get_instrument_definition(ini_file, kMainSection, data_file_type, &definition) == 1) {
    if (definition.scan_direction == 0) return kScanEntryNone;
    if (definition.scan_direction == 1) return kScanEntryLowToHigh;
    if (definition.scan_direction == -1) return kScanEntryHighToLow;
  }
  // Reached without a definition or with a direction outside -1 to 1. The key is "SCANDIR05" for
  // type 5, apart from the plain SCANDIR that apply_data_file_instrument writes.
  char key[32];
  std::snprintf(key, sizeof key, "SCANDIR%02d", data_file_type);
  int entry = 0;
  return read_int_setting(ini_file, kMainSection, key, &entry, default_scan_entry(data_file_type));
}

int instrument_type_for_format(const char* ini_file, int data_file_type) {
  InstrumentDefinition definition;
  if (get_instrument_definition(ini_file, kMainSection, data_file_type, &definition) == 1)
    return definition.instrument_type;
  return default_instrument_type(data_file_type);
}

int scan_direction_value(int entry) {
  if (entry == kScanEntryLowToHigh) return 1;
  if (entry == kScanEntryHighToLow) return -1;
  return 0;
}

void detect_data_type(AnalysisContext* context) {
  // The probe gets a zeroed copy, so the text stays terminated and the context's path is not
  // touched.
  char folder[kPathBuffer] = {};
  std::string_view(context->data_path).copy(folder, kPathBuffer - 1);
  if (IsPerkinElmer(folder) != 0) {
    int type = context->data_file_type;
    // An earlier type of the same family stays the expected one; any other is replaced by
    // kTypePerkinElmer.
    if (!is_perkin_elmer_family(type)) type = kTypePerkinElmer;
    context->data_file_type = IsFileGood(context->data_path, type, 0);
    return;
  }
  int previous = context->data_file_type < 0 ? kDataFileTypeAny : context->data_file_type;
  // The order decides: kTypeAgilent is tried before the earlier type, and the first answer of 0 or
  // more wins. The last attempt below stores its answer even when it is negative.
  for (int expected : {static_cast<int>(kTypeAgilent), previous}) {
    int type = IsFileGood(context->data_path, expected, 0);
    if (type >= 0) {
      context->data_file_type = type;
      return;
    }
  }
  context->data_file_type = IsFileGood(context->data_path, kDataFileTypeAny, 0);
}

AnalysisSettings* apply_data_file_instrument(AnalysisContext* context) {
  // Must come first, since the type chooses the settings below.
  detect_data_type(context);
  const int type = context->data_file_type;
  char results[kPathBuffer] = {};
  std::string_view(context->data_path).copy(results, kPathBuffer - 1);
  // Turns the copy into the results path in place, so the data path itself stays.
  BuildOutputFileName(results);
  set_context_path(context->results_path, results);
  context->display_name_offset = parent_name_offset(context->data_path);

  AnalysisSettings& settings = context->settings;
  const char* ini = context->ini_file;
  settings.scan_direction = scan_direction_value(scan_direction_for_format(ini, type));
  settings.instrument_type = instrument_type_for_format(ini, type);
  settings.ion_count = read_ion_count_setting(ini, kMainSection);

  // SCANDIR gets the value 1, -1 or 0, not the scan entry.
  write_int_setting(ini, kMainSection, "SCANDIR", settings.scan_direction);
  write_int_setting(ini, kMainSection, "INFILE", type);
  context->data_file_changed = 1;
  settings.preprocessing_needed = 1;
  // The pointer leads into the context and is valid as long as the context is.
  return &settings;
}
