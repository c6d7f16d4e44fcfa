// The ANDI name tables and the fixed attribute values of new files.
#include "datafiles/core/netcdf/andi_names.h"

#include <iterator>

namespace dorax {

namespace {

// Turns the name lists of the header into constant text tables and keeps the attribute values that
// are the same in each new file. A lookup takes an enumerator's value as the index into its table,
// which works because enum and table expand from the same list in the same order. The two
// attribute functions hand out views of constant data built at compile time, so callers copy
// nothing and free nothing.
#define ANDI_NAME_ENTRY(name) #name,
constexpr const char* kDimensionNames[] = {ANDI_DIMENSIONS(ANDI_NAME_ENTRY)};
constexpr const char* kVariableNames[] = {ANDI_VARIABLES(ANDI_NAME_ENTRY)};
constexpr const char* kAttributeNames[] = {ANDI_ATTRIBUTES(ANDI_NAME_ENTRY)};
#undef ANDI_NAME_ENTRY

static_assert(std::size(kDimensionNames) == kAndiDimensionCount);
// A variable added to or removed from the list stops the build here until this number is changed
// with it.
static_assert(std::size(kVariableNames) == 85);
static_assert(std::size(kAttributeNames) == kAndiAttributeCount);

// Rows 0-19 are common (0-5) or chromatography only; 20-22 are never written; 23-36 are mass
// spectrometry only.
constexpr FixedAttribute kFixedAttributes[] = {
    {"dataset_completeness", "C1+C2"},
    {"aia_template_revision", "1.0"},
    {"netcdf_revision", "3.3"},
    {"languages", "English-only"},
    {"administrative_comments", "none"},
    {"dataset_origin", "unknown"},
    {"dataset_owner", "unknown"},
    {"injection_date_time_stamp", "unknown"},
    {"separation_experiment_type", "unknown"},
    {"company_method_name", "unknown"},
    {"company_method_id", "unknown"},
    {"pre_experiment_program_name", "unknown"},
    {"post_experiment_program_name", "unknown"},
    {"sample_id", "unknown"},
    {"detection_method_table_name", "unknown"},
    {"detector_method_comments", "unknown"},
    {"detection_method_name", "unknown"},
    {"detector_name", "unknown"},
    {"detector_unit", "arbitrary"},
    {"retention_unit", "Time-Sec"},
    {"peak_processing_results_table_name", "unknown"},
    {"peak_processing_results_comments", "unknown"},
    {"peak_amount_unit", "area"},
    {"experiment_type", "Centroided GCMS Data"},
    {"sample_state", "unknown"},
    {"test_separation_type", "unknown"},
    {"test_ms_inlet", "unknown"},
    {"test_ionization_mode", "unknown"},
    {"test_ionization_polarity", "unknown"},
    {"test_detector_type", "unknown"},
    {"test_resolution_type", "Constant Resolution"},
    {"test_scan_function", "Mass Scan"},
    {"test_scan_direction", "Up"},
    {"test_scan_law", "Linear"},
    {"raw_data_mass_format", "Float"},
    {"raw_data_time_format", "Float"},
    {"raw_data_intensity_format", "Float"},
};
static_assert(std::size(kFixedAttributes) == 37);

// The mass-spectrometry rows, gathered once: 0-5, then 23-36.
struct MsRows {
  FixedAttribute rows[20];
  constexpr MsRows() : rows{} {
    for (int i = 0; i < 6; ++i) rows[i] = kFixedAttributes[i];
    // Row 23 lands at 23 - 17 = 6, right after the common rows, and row 36 at 19, the last of the
    // 20 places.
    for (int i = 23; i <= 36; ++i) rows[i - 17] = kFixedAttributes[i];
  }
};
constexpr MsRows kMsRows;

}  // namespace

// The argument must be a real entry: kCount would index one past the end of the table. The same
// holds for the two overloads below.
const char* AndiName(AndiDimension dimension) {
  return kDimensionNames[static_cast<int>(dimension)];
}
const char* AndiName(AndiVariable variable) {
  return kVariableNames[static_cast<int>(variable)];
}
const char* AndiName(AndiAttribute attribute) {
  return kAttributeNames[static_cast<int>(attribute)];
}

std::span<const FixedAttribute> ChromatographyAttributes() {
  // These rows lie together at the start of the table, so the view is of the table itself.
  return {kFixedAttributes, 20};
}

std::span<const FixedAttribute> MassSpectrometryAttributes() {
  // Rows 6-22 split the mass-spectrometry rows in the table, and a span needs them side by side,
  // hence the gathered copy.
  return kMsRows.rows;
}

}  // namespace dorax
