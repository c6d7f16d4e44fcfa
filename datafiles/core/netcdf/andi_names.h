// The names of the ANDI dimensions, variables and global attributes, and the fixed attribute values
// that the writers put into new files.
#pragma once

#include <cstddef>
#include <span>

namespace dorax {

// Each list is the one place its names are written: it gives the enum and the name table.
// clang-format off
#define ANDI_DIMENSIONS(X) \
  X(_2_byte_string) \
  X(_4_byte_string) \
  X(_8_byte_string) \
  X(_16_byte_string) \
  X(_32_byte_string) \
  X(_64_byte_string) \
  X(_128_byte_string) \
  X(_255_byte_string) \
  X(point_number) \
  X(instrument_number) \
  X(error_number) \
  X(range) \
  X(scan_number) \
  X(peak_number) \
  X(group_number) \
  X(group_min_masses) \
  X(group_max_masses)

// Each entry is turned into text as it stands, so its spelling and case are exactly the name used
// in the file. The position in the list becomes the enumerator's value and with it the index into
// AndiLayout::variables and the name table. Code that uses the enumerators is not affected by a
// new order, but code that stored the numbers would be.
#define ANDI_VARIABLES(X) \
  X(ordinate_values) \
  X(detector_maximum_value) \
  X(detector_minimum_value) \
  X(actual_run_time_length) \
  X(actual_sampling_interval) \
  X(actual_delay_time) \
  X(peak_retention_time) \
  X(peak_name) \
  X(peak_amount) \
  X(peak_start_time) \
  X(peak_end_time) \
  X(peak_width) \
  X(peak_area) \
  X(peak_height) \
  X(peak_height_percent) \
  X(baseline_start_time) \
  X(baseline_start_value) \
  X(baseline_stop_time) \
  X(baseline_stop_value) \
  X(peak_start_detection_code) \
  X(peak_stop_detection_code) \
  X(peak_asymmetry) \
  X(peak_efficiency) \
  X(error_log) \
  X(manually_integrated_peaks) \
  X(instrument_name) \
  X(instrument_id) \
  X(instrument_mfr) \
  X(instrument_model) \
  X(instrument_serial_id) \
  X(instrument_sw_version) \
  X(instrument_fw_version) \
  X(instrument_os_version) \
  X(instrument_app_version) \
  X(instrument_comments) \
  X(scan_index) \
  X(point_count) \
  X(flag_count) \
  X(mass_values) \
  X(time_values) \
  X(intensity_values) \
  X(a_d_sampling_rate) \
  X(a_d_coaddition_factor) \
  X(scan_acquisition_time) \
  X(scan_duration) \
  X(inter_scan_time) \
  X(resolution) \
  X(actual_scan_number) \
  X(total_intensity) \
  X(mass_range_min) \
  X(mass_range_max) \
  X(time_range_min) \
  X(time_range_max) \
  X(group_mass_count) \
  X(group_starting_scan) \
  X(group_masses) \
  X(group_sampling_times) \
  X(group_delay_times) \
  X(entry_name) \
  X(entry_id) \
  X(entry_number) \
  X(source_data_file_reference) \
  X(CAS_name) \
  X(CAS_number) \
  X(other_name_0) \
  X(other_name_1) \
  X(other_name_2) \
  X(other_name_3) \
  X(chemical_formula) \
  X(wiswesser) \
  X(smiles) \
  X(molfile_reference) \
  X(other_structure) \
  X(retention_index) \
  X(retention_type) \
  X(absolute_retention) \
  X(relative_retention) \
  X(retention_reference_name) \
  X(retention_reference_CAS) \
  X(melting_point) \
  X(boiling_point) \
  X(chemical_mass) \
  X(nominal_mass) \
  X(accurate_mass) \
  X(entry_other_information)

// These are the attributes that can be looked up by enumerator, not all that are written: the
// fixed rows of new files also carry names that are not listed here, such as
// separation_experiment_type, and give them as plain text.
#define ANDI_ATTRIBUTES(X) \
  X(dataset_completeness) \
  X(aia_template_revision) \
  X(netcdf_revision) \
  X(languages) \
  X(dataset_origin) \
  X(administrative_comments) \
  X(dataset_owner) \
  X(experiment_type) \
  X(company_method) \
  X(pre_experiment_program_name) \
  X(post_experiment_program_name) \
  X(error_log) \
  X(dataset_date_time_stamp) \
  X(injection_date_time_stamp) \
  X(company_method_name) \
  X(source_file_reference) \
  X(sample_id_comments) \
  X(sample_id) \
  X(sample_name) \
  X(sample_type) \
  X(sample_amount_stamp) \
  X(sample_injection_volume) \
  X(detection_method_table_name) \
  X(detector_name) \
  X(detector_unit) \
  X(detection_method_comments) \
  X(raw_data_table_name) \
  X(retention_unit) \
  X(peak_processing_method_name) \
  X(ss_int_std_id) \
  X(detection_method_name) \
  X(peak_processing_results_table_name) \
  X(operator_name) \
  X(peak_processing_results_comments) \
  X(raw_data_mass_format) \
  X(raw_data_time_format) \
  X(raw_data_intensity_format) \
  X(units) \
  X(experiment_date_time_stamp) \
  X(experiment_title)

// clang-format on

#define ANDI_ENUM_ENTRY(name) name,
// The eight string dimensions have to stay first, with _255_byte_string last among them.
// TCDFGCFile::FinishWrite defines every dimension from value 0 up to that one and takes its length
// from the digits after the underscore, so another kind of name placed there would get a wrong
// length.
enum class AndiDimension : int { ANDI_DIMENSIONS(ANDI_ENUM_ENTRY) kCount };
// The enums are scoped because the lists share a name: error_log is both a variable and an
// attribute.
enum class AndiVariable : int { ANDI_VARIABLES(ANDI_ENUM_ENTRY) kCount };
enum class AndiAttribute : int { ANDI_ATTRIBUTES(ANDI_ENUM_ENTRY) kCount };
#undef ANDI_ENUM_ENTRY

// kCount follows the last entry, so its value is the number of entries, here 17 dimensions. The
// counts size the arrays of AndiLayout, which therefore grow with the lists.
constexpr std::size_t kAndiDimensionCount = static_cast<std::size_t>(AndiDimension::kCount);
constexpr std::size_t kAndiVariableCount = static_cast<std::size_t>(AndiVariable::kCount);
constexpr std::size_t kAndiAttributeCount = static_cast<std::size_t>(AndiAttribute::kCount);

// The enum type picks the table, so error_log as a variable and as an attribute each go to their
// own. The text returned is a string literal and stays valid for the whole run.
const char* AndiName(AndiDimension dimension);
const char* AndiName(AndiVariable variable);
const char* AndiName(AndiAttribute attribute);

// One fixed global attribute of a new file.
struct FixedAttribute {
  // Both pointers are borrowed. The fixed rows point at literals, but FinishWrite also builds rows
  // from strings of its own, which must outlive the row.
  const char* name;
  // Ends with a NUL, since the writer measures it with strlen.
  const char* value;
};

// Rows 0-19 go into new chromatography files.
std::span<const FixedAttribute> ChromatographyAttributes();
// Rows 0-5 and 23-36 go into new mass-spectrometry files.
std::span<const FixedAttribute> MassSpectrometryAttributes();

}  // namespace dorax
