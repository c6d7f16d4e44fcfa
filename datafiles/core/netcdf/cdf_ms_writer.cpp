// The definition and the scans of a new ANDI mass-spectrometry file.
#include "datafiles/core/netcdf/cdf_ms_writer.h"

#include <netcdf.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/andi_names.h"
#include "datafiles/core/netcdf/andi_text.h"
#include "datafiles/core/netcdf/cdf_ms_index.h"

namespace dorax {

namespace {

constexpr int kNetCdfOk = NC_NOERR;

const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

// The ids of the dimensions a new file defines.
struct Dimensions {
  int string32 = 0;
  int string64 = 0;
  int points = 0;
  int instruments = 0;
  int errors = 0;
  int scans = 0;
};

int DefineDimensions(int ncid, std::int32_t scan_count, Dimensions& d) {
  int id = 0;
  for (int i = 0; i <= static_cast<int>(AndiDimension::_255_byte_string); ++i) {
    const auto dimension = static_cast<AndiDimension>(i);
    const char* name = AndiName(dimension);
    // The string dimensions are named by their length: "_16_byte_string" is 16 long.
    if (int r = nc_def_dim(ncid, name, std::strtoul(name + 1, nullptr, 10), &id); r != kNetCdfOk)
      return r;
    if (dimension == AndiDimension::_32_byte_string) d.string32 = id;
    if (dimension == AndiDimension::_64_byte_string) d.string64 = id;
  }
  int range = 0;
  int r = nc_def_dim(ncid, AndiName(AndiDimension::point_number), NC_UNLIMITED, &d.points);
  if (r == kNetCdfOk)
    r = nc_def_dim(ncid, AndiName(AndiDimension::instrument_number), 1, &d.instruments);
  if (r == kNetCdfOk) r = nc_def_dim(ncid, AndiName(AndiDimension::error_number), 1, &d.errors);
  if (r == kNetCdfOk) r = nc_def_dim(ncid, AndiName(AndiDimension::range), 2, &range);
  if (r == kNetCdfOk)
    r = nc_def_dim(ncid, AndiName(AndiDimension::scan_number), static_cast<std::size_t>(scan_count),
                   &d.scans);
  return r;
}

// One variable of a new file, in the order of definition.
struct VariableRow {
  const char* name;
  nc_type type;
  enum Shape { kErrorText, kPerScan, kInstrumentText, kPerPoint } shape;
};

constexpr VariableRow kVariables[] = {
    {"error_log", NC_CHAR, VariableRow::kErrorText},
    {"a_d_sampling_rate", NC_DOUBLE, VariableRow::kPerScan},
    {"a_d_coaddition_factor", NC_SHORT, VariableRow::kPerScan},
    {"scan_acquisition_time", NC_DOUBLE, VariableRow::kPerScan},
    {"scan_duration", NC_DOUBLE, VariableRow::kPerScan},
    {"inter_scan_time", NC_DOUBLE, VariableRow::kPerScan},
    {"resolution", NC_DOUBLE, VariableRow::kPerScan},
    {"actual_scan_number", NC_INT, VariableRow::kPerScan},
    {"total_intensity", NC_DOUBLE, VariableRow::kPerScan},
    {"mass_range_min", NC_DOUBLE, VariableRow::kPerScan},
    {"mass_range_max", NC_DOUBLE, VariableRow::kPerScan},
    {"time_range_min", NC_DOUBLE, VariableRow::kPerScan},
    {"time_range_max", NC_DOUBLE, VariableRow::kPerScan},
    {"scan_index", NC_INT, VariableRow::kPerScan},
    {"point_count", NC_INT, VariableRow::kPerScan},
    {"flag_count", NC_INT, VariableRow::kPerScan},
    {"instrument_name", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_id", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_mfr", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_model", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_serial_no", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_sw_version", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_fw_version", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_os_version", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_app_version", NC_CHAR, VariableRow::kInstrumentText},
    {"instrument_comments", NC_CHAR, VariableRow::kInstrumentText},
    {"mass_values", NC_FLOAT, VariableRow::kPerPoint},
    {"intensity_values", NC_FLOAT, VariableRow::kPerPoint},
    {"time_values", NC_FLOAT, VariableRow::kPerPoint},
};

int DefineVariables(int ncid, const Dimensions& d) {
  for (const VariableRow& row : kVariables) {
    int shape[2] = {};
    int rank = 1;
    switch (row.shape) {
      case VariableRow::kErrorText:
        shape[0] = d.errors;
        shape[1] = d.string64;
        rank = 2;
        break;
      case VariableRow::kPerScan:
        shape[0] = d.scans;
        break;
      case VariableRow::kInstrumentText:
        shape[0] = d.instruments;
        shape[1] = d.string32;
        rank = 2;
        break;
      case VariableRow::kPerPoint:
        shape[0] = d.points;
        break;
    }
    int id = 0;
    if (int r = nc_def_var(ncid, row.name, row.type, rank, shape, &id); r != kNetCdfOk) return r;
  }
  return kNetCdfOk;
}

int VariableId(int ncid, const char* name) {
  int id = -1;
  nc_inq_varid(ncid, name, &id);
  return id;
}

int PutText(int ncid, int variable, const char* name, const char* value) {
  return nc_put_att_text(ncid, variable, name, std::strlen(value), value);
}

int PutAttributes(int ncid, const HeaderInfo& header) {
  constexpr double kOne = 1.0;
  constexpr double kZero = 0.0;
  const int total = VariableId(ncid, "total_intensity");
  const int masses = VariableId(ncid, "mass_values");
  const int times = VariableId(ncid, "time_values");
  const int intensities = VariableId(ncid, "intensity_values");
  int r = PutText(ncid, total, "units", "Arbitrary Intensity Units");
  if (r == kNetCdfOk) r = PutText(ncid, masses, "units", "M/Z");
  if (r == kNetCdfOk) r = nc_put_att_double(ncid, masses, "scale_factor", NC_DOUBLE, 1, &kOne);
  if (r == kNetCdfOk) r = PutText(ncid, times, "units", "Seconds");
  if (r == kNetCdfOk) r = nc_put_att_double(ncid, times, "scale_factor", NC_DOUBLE, 1, &kOne);
  if (r == kNetCdfOk) r = PutText(ncid, intensities, "units", "Arbitrary Intensity Units");
  if (r == kNetCdfOk) r = nc_put_att_double(ncid, intensities, "add_offset", NC_DOUBLE, 1, &kZero);
  if (r == kNetCdfOk) r = nc_put_att_double(ncid, intensities, "scale_factor", NC_DOUBLE, 1, &kOne);

  for (const FixedAttribute& row : MassSpectrometryAttributes())
    if (r == kNetCdfOk) r = PutText(ncid, NC_GLOBAL, row.name, row.value);
  const std::string stamp = CurrentAndiTimeStamp();
  const FixedAttribute texts[] = {
      {"netcdf_file_date_time_stamp", stamp.c_str()},
      {"experiment_title", TextOrEmpty(header.title)},
      {"administrative_comments", TextOrEmpty(header.commentText)},
      {"dataset_origin", TextOrEmpty(header.miscText)},
      {"experiment_date_time_stamp", stamp.c_str()},
      {"operator_name", TextOrEmpty(header.operatorName)},
  };
  for (const FixedAttribute& text : texts)
    if (r == kNetCdfOk) r = PutText(ncid, NC_GLOBAL, text.name, text.value);
  constexpr int kProcessed = 1;
  constexpr int kCalibrated = 0;
  if (r == kNetCdfOk)
    r = nc_put_att_int(ncid, NC_GLOBAL, "number_of_times_processed", NC_INT, 1, &kProcessed);
  if (r == kNetCdfOk)
    r = nc_put_att_int(ncid, NC_GLOBAL, "number_of_times_calibrated", NC_INT, 1, &kCalibrated);
  return r;
}

// The blank texts and the per-scan placeholders of scans not yet written.
int PutPlaceholders(int ncid, std::int32_t scan_count) {
  const std::string blanks(64, ' ');
  int r = nc_put_var_text(ncid, VariableId(ncid, "error_log"), blanks.c_str());
  for (const VariableRow& row : kVariables) {
    if (row.shape != VariableRow::kInstrumentText || std::strcmp(row.name, "instrument_id") == 0)
      continue;
    if (r == kNetCdfOk) r = nc_put_var_text(ncid, VariableId(ncid, row.name), blanks.c_str());
  }
  const std::size_t start = 0;
  const auto count = static_cast<std::size_t>(scan_count);
  const std::vector<double> nulls(count, kAndiNullValue);
  for (const char* name : {"a_d_sampling_rate", "scan_acquisition_time", "scan_duration",
                           "resolution", "inter_scan_time", "time_range_min", "time_range_max"})
    if (r == kNetCdfOk)
      r = nc_put_vara_double(ncid, VariableId(ncid, name), &start, &count, nulls.data());
  const std::vector<short> short_nulls(count, static_cast<short>(kAndiNullValue));
  if (r == kNetCdfOk)
    r = nc_put_vara_short(ncid, VariableId(ncid, "a_d_coaddition_factor"), &start, &count,
                          short_nulls.data());
  const std::vector<int> zeros(count, 0);
  if (r == kNetCdfOk)
    r = nc_put_vara_int(ncid, VariableId(ncid, "flag_count"), &start, &count, zeros.data());
  return r;
}

}  // namespace

std::int16_t CdfMsWriter::Define(int ncid, const HeaderInfo& header, std::int32_t scan_count) {
  if (scan_count <= 0) return kStatusWriteFailure;
  Dimensions dimensions;
  int r = DefineDimensions(ncid, scan_count, dimensions);
  if (r == kNetCdfOk) r = DefineVariables(ncid, dimensions);
  if (r == kNetCdfOk) r = PutAttributes(ncid, header);
  if (r == kNetCdfOk) r = nc_enddef(ncid);
  if (r == kNetCdfOk) r = PutPlaceholders(ncid, scan_count);
  if (r != kNetCdfOk) return kStatusWriteFailure;
  scanCount_ = scan_count;
  scanTime_ = VariableId(ncid, "scan_acquisition_time");
  massMin_ = VariableId(ncid, "mass_range_min");
  massMax_ = VariableId(ncid, "mass_range_max");
  scanNumber_ = VariableId(ncid, "actual_scan_number");
  scanIndex_ = VariableId(ncid, "scan_index");
  pointCount_ = VariableId(ncid, "point_count");
  totalIntensity_ = VariableId(ncid, "total_intensity");
  masses_ = VariableId(ncid, "mass_values");
  intensities_ = VariableId(ncid, "intensity_values");
  return kStatusOk;
}

std::int16_t CdfMsWriter::WriteScan(int ncid, const ScanRecord& record) {
  if (scansWritten >= scanCount_) return kStatusWriteFailure;
  if (scansWritten == 0) nextPoint_ = 0;
  const auto s = static_cast<std::size_t>(scansWritten);
  const double seconds = record.absoluteTime / 1000.0;
  const double low = record.lowMass;
  const double high = record.highMass;
  const int number = record.fileScanNumber != 0 ? record.fileScanNumber : scansWritten + 1;
  const int first = static_cast<int>(nextPoint_);
  const int count = record.pointCount;
  const double total = record.totalIntensity;
  int r = nc_put_var1_double(ncid, scanTime_, &s, &seconds);
  if (r == kNetCdfOk) r = nc_put_var1_double(ncid, massMin_, &s, &low);
  if (r == kNetCdfOk) r = nc_put_var1_double(ncid, massMax_, &s, &high);
  if (r == kNetCdfOk) r = nc_put_var1_int(ncid, scanNumber_, &s, &number);
  if (r == kNetCdfOk) r = nc_put_var1_int(ncid, scanIndex_, &s, &first);
  if (r == kNetCdfOk) r = nc_put_var1_int(ncid, pointCount_, &s, &count);
  if (r == kNetCdfOk) r = nc_put_var1_double(ncid, totalIntensity_, &s, &total);
  if (r == kNetCdfOk && count > 0) {
    if (record.masses == nullptr || record.abundances == nullptr) return kStatusWriteFailure;
    const std::vector<float> masses(record.masses, record.masses + count);
    const std::vector<float> intensities(record.abundances, record.abundances + count);
    const auto points = static_cast<std::size_t>(count);
    r = nc_put_vara_float(ncid, masses_, &nextPoint_, &points, masses.data());
    if (r == kNetCdfOk)
      r = nc_put_vara_float(ncid, intensities_, &nextPoint_, &points, intensities.data());
  }
  if (r != kNetCdfOk) return kStatusWriteFailure;
  nextPoint_ += static_cast<std::size_t>(count);
  lastSeconds_ = seconds;
  ++scansWritten;
  return kStatusOk;
}

std::int16_t CdfMsWriter::FinishEarly(int ncid) {
  if (scansWritten >= scanCount_) return kStatusOk;
  if (scansWritten == 0) {
    nextPoint_ = 0;
    lastSeconds_ = 0;
  }
  const auto start = static_cast<std::size_t>(scansWritten);
  const auto count = static_cast<std::size_t>(scanCount_ - scansWritten);
  // The placeholder time would read as a negative retention time, a fill-value total as data.
  const std::vector<double> times(count, lastSeconds_);
  const std::vector<double> totals(count, kAndiNullValue);
  const std::vector<int> firsts(count, static_cast<int>(nextPoint_));
  const std::vector<int> no_points(count, 0);
  int r = nc_put_vara_double(ncid, scanTime_, &start, &count, times.data());
  if (r == kNetCdfOk) r = nc_put_vara_double(ncid, totalIntensity_, &start, &count, totals.data());
  if (r == kNetCdfOk) r = nc_put_vara_int(ncid, scanIndex_, &start, &count, firsts.data());
  if (r == kNetCdfOk) r = nc_put_vara_int(ncid, pointCount_, &start, &count, no_points.data());
  return r == kNetCdfOk ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
