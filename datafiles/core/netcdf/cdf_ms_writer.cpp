// The definition and the scans of a new ANDI mass-spectrometry file.
#include "datafiles/core/netcdf/cdf_ms_writer.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/andi_layout.h"
#include "datafiles/core/netcdf/andi_names.h"
#include "datafiles/core/netcdf/andi_text.h"
#include "datafiles/core/netcdf/netcdf_api.h"

namespace dorax {

namespace {

// Lets Define assign header fields to std::string, which must not be given a null pointer.
const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

// The header texts of a new file.
struct HeaderTexts {
  // These are references, not copies: the strings must outlive the struct. Finish builds it from
  // the writer's own members for the length of one call.
  const std::string& title;
  const std::string& comments;
  const std::string& origin;
  const std::string& operatorName;
};

// The ids of the dimensions a new file defines.
struct Dimensions {
  // Only the ids that DefineVariables needs for its shapes are kept; the other string lengths and
  // the range dimension are defined without being remembered.
  int string32 = 0;
  int string64 = 0;
  int points = 0;
  int instruments = 0;
  int errors = 0;
  int scans = 0;
};

// Must run while the file is in define mode and before DefineVariables, which builds its shapes
// from the ids stored in `d`. Returns the first netCDF error, or kNcNoError.
int DefineDimensions(int ncid, std::int32_t scan_count, Dimensions& d) {
  int id = 0;
  // Relies on the string dimensions being the first enumerators, with _255_byte_string the last of
  // them. A new enumerator placed among them would have its length parsed from its name too.
  for (int i = 0; i <= static_cast<int>(AndiDimension::_255_byte_string); ++i) {
    const auto dimension = static_cast<AndiDimension>(i);
    const char* name = AndiName(dimension);
    // The string dimensions are named by their length: "_16_byte_string" is 16 long.
    if (int r = NetCdf()->nc_def_dim(ncid, name, std::strtoul(name + 1, nullptr, 10), &id);
        r != kNcNoError)
      return r;
    if (dimension == AndiDimension::_32_byte_string) d.string32 = id;
    if (dimension == AndiDimension::_64_byte_string) d.string64 = id;
  }
  int range = 0;
  // Points use the unlimited dimension, so it grows with the values PutFloats writes and stays at
  // 0 when no scan has points.
  int r =
      NetCdf()->nc_def_dim(ncid, AndiName(AndiDimension::point_number), kNcUnlimited, &d.points);
  if (r == kNcNoError)
    r = NetCdf()->nc_def_dim(ncid, AndiName(AndiDimension::instrument_number), 1, &d.instruments);
  if (r == kNcNoError)
    r = NetCdf()->nc_def_dim(ncid, AndiName(AndiDimension::error_number), 1, &d.errors);
  if (r == kNcNoError) r = NetCdf()->nc_def_dim(ncid, AndiName(AndiDimension::range), 2, &range);
  // The scan dimension has a fixed length, so the number of scans must be final by now. This is
  // why the writer holds all scans in memory until Finish.
  if (r == kNcNoError)
    r = NetCdf()->nc_def_dim(ncid, AndiName(AndiDimension::scan_number),
                             static_cast<std::size_t>(scan_count), &d.scans);
  return r;
}

// One variable of a new file, in the order of definition.
struct VariableRow {
  // The name is also the key by which VariableId finds the variable again, so a renamed row needs
  // the same change wherever its name is used below.
  const char* name;
  NcType type;
  enum Shape { kErrorText, kPerScan, kInstrumentText, kPerPoint } shape;
};

// DefineVariables defines every row, and PutPlaceholders walks the same table to blank the
// instrument texts. A new per-scan row also needs a write of its own, either there or in Finish.
constexpr VariableRow kVariables[] = {
    {"error_log", kNcChar, VariableRow::kErrorText},
    {"a_d_sampling_rate", kNcDouble, VariableRow::kPerScan},
    {"a_d_coaddition_factor", kNcShort, VariableRow::kPerScan},
    {"scan_acquisition_time", kNcDouble, VariableRow::kPerScan},
    {"scan_duration", kNcDouble, VariableRow::kPerScan},
    {"inter_scan_time", kNcDouble, VariableRow::kPerScan},
    {"resolution", kNcDouble, VariableRow::kPerScan},
    {"actual_scan_number", kNcInt, VariableRow::kPerScan},
    {"total_intensity", kNcDouble, VariableRow::kPerScan},
    {"mass_range_min", kNcDouble, VariableRow::kPerScan},
    {"mass_range_max", kNcDouble, VariableRow::kPerScan},
    {"time_range_min", kNcDouble, VariableRow::kPerScan},
    {"time_range_max", kNcDouble, VariableRow::kPerScan},
    {"scan_index", kNcInt, VariableRow::kPerScan},
    {"point_count", kNcInt, VariableRow::kPerScan},
    {"flag_count", kNcInt, VariableRow::kPerScan},
    {"instrument_name", kNcChar, VariableRow::kInstrumentText},
    {"instrument_id", kNcChar, VariableRow::kInstrumentText},
    {"instrument_mfr", kNcChar, VariableRow::kInstrumentText},
    {"instrument_model", kNcChar, VariableRow::kInstrumentText},
    {"instrument_serial_no", kNcChar, VariableRow::kInstrumentText},
    {"instrument_sw_version", kNcChar, VariableRow::kInstrumentText},
    {"instrument_fw_version", kNcChar, VariableRow::kInstrumentText},
    {"instrument_os_version", kNcChar, VariableRow::kInstrumentText},
    {"instrument_app_version", kNcChar, VariableRow::kInstrumentText},
    {"instrument_comments", kNcChar, VariableRow::kInstrumentText},
    {"mass_values", kNcFloat, VariableRow::kPerPoint},
    {"intensity_values", kNcFloat, VariableRow::kPerPoint},
    {"time_values", kNcFloat, VariableRow::kPerPoint},
};

// Turns each row's shape into dimension ids. The slowest varying dimension comes first, so a text
// variable is a count of strings by their length, for example 1 x 32 for an instrument text.
int DefineVariables(int ncid, const Dimensions& d) {
  for (const VariableRow& row : kVariables) {
    // Room for the largest rank used here. The library reads only the first `rank` ids, so the
    // second entry does not matter for one-dimensional variables.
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
    if (int r = NetCdf()->nc_def_var(ncid, row.name, row.type, rank, shape, &id); r != kNcNoError)
      return r;
  }
  return kNcNoError;
}

// Looks the id up by name, so the ids from DefineVariables need not be carried around. It works
// only for names in kVariables and only after they have been defined.
int VariableId(int ncid, const char* name) {
  int id = -1;
  NetCdf()->nc_inq_varid(ncid, name, &id);
  return id;
}

// The length passed excludes the terminating zero, so the attribute holds just the characters.
int PutText(int ncid, int variable, const char* name, const char* value) {
  return NetCdf()->nc_put_att_text(ncid, variable, name, std::strlen(value), value);
}

// Runs in define mode after DefineVariables, since it attaches attributes to variables by their
// ids. Each step runs only while r is still kNcNoError, so the first error is the one returned.
int PutAttributes(int ncid, const HeaderTexts& header) {
  constexpr double kOne = 1.0;
  constexpr double kZero = 0.0;
  const int total = VariableId(ncid, "total_intensity");
  const int masses = VariableId(ncid, "mass_values");
  const int times = VariableId(ncid, "time_values");
  const int intensities = VariableId(ncid, "intensity_values");
  int r = PutText(ncid, total, "units", "Arbitrary Intensity Units");
  if (r == kNcNoError) r = PutText(ncid, masses, "units", "M/Z");
  // Values are stored unscaled. A reader computing raw * scale + offset gets the same number back:
  // an intensity of 250 gives 250 * 1 + 0 = 250.
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_double(ncid, masses, "scale_factor", kNcDouble, 1, &kOne);
  if (r == kNcNoError) r = PutText(ncid, times, "units", "Seconds");
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_double(ncid, times, "scale_factor", kNcDouble, 1, &kOne);
  if (r == kNcNoError) r = PutText(ncid, intensities, "units", "Arbitrary Intensity Units");
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_double(ncid, intensities, "add_offset", kNcDouble, 1, &kZero);
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_double(ncid, intensities, "scale_factor", kNcDouble, 1, &kOne);

  for (const FixedAttribute& row : MassSpectrometryAttributes())
    if (r == kNcNoError) r = PutText(ncid, kNcGlobal, row.name, row.value);
  // Taken once so that both time stamps below are identical. The string must stay alive until the
  // loop over `texts` has run, because the table keeps only pointers to its characters.
  const std::string stamp = CurrentAndiTimeStamp();
  const FixedAttribute texts[] = {
      {"netcdf_file_date_time_stamp", stamp.c_str()},
      {"experiment_title", header.title.c_str()},
      {"administrative_comments", header.comments.c_str()},
      {"dataset_origin", header.origin.c_str()},
      {"experiment_date_time_stamp", stamp.c_str()},
      {"operator_name", header.operatorName.c_str()},
  };
  for (const FixedAttribute& text : texts)
    if (r == kNcNoError) r = PutText(ncid, kNcGlobal, text.name, text.value);
  constexpr int kProcessed = 1;
  constexpr int kCalibrated = 0;
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_int(ncid, kNcGlobal, "number_of_times_processed", kNcInt, 1,
                                 &kProcessed);
  if (r == kNcNoError)
    r = NetCdf()->nc_put_att_int(ncid, kNcGlobal, "number_of_times_calibrated", kNcInt, 1,
                                 &kCalibrated);
  return r;
}

// The blank texts and the placeholders of the per-scan values a scan record does not carry.
int PutPlaceholders(int ncid, std::int32_t scan_count) {
  // Sixty-four blanks cover the longest text written here, the single 64-character error_log
  // entry. For the 32-character instrument texts the library takes only as many characters as the
  // variable holds.
  const std::string blanks(64, ' ');
  int r = NetCdf()->nc_put_var_text(ncid, VariableId(ncid, "error_log"), blanks.c_str());
  for (const VariableRow& row : kVariables) {
    // instrument_id is the one instrument text that gets no blanks.
    if (row.shape != VariableRow::kInstrumentText || std::strcmp(row.name, "instrument_id") == 0)
      continue;
    if (r == kNcNoError)
      r = NetCdf()->nc_put_var_text(ncid, VariableId(ncid, row.name), blanks.c_str());
  }
  const std::size_t start = 0;
  const auto count = static_cast<std::size_t>(scan_count);
  // The null value marks an entry as not given, which a reader can tell apart from a measured 0.
  // The flag counts further down are real zeros instead.
  const std::vector<double> nulls(count, kAndiNullValue);
  for (const char* name : {"a_d_sampling_rate", "scan_duration", "resolution", "inter_scan_time",
                           "time_range_min", "time_range_max"})
    if (r == kNcNoError)
      r = NetCdf()->nc_put_vara_double(ncid, VariableId(ncid, name), &start, &count, nulls.data());
  // a_d_coaddition_factor is a short variable, so it gets its own vector of the null value,
  // converted to that type.
  const std::vector<short> short_nulls(count, static_cast<short>(kAndiNullValue));
  if (r == kNcNoError)
    r = NetCdf()->nc_put_vara_short(ncid, VariableId(ncid, "a_d_coaddition_factor"), &start, &count,
                                    short_nulls.data());
  const std::vector<int> zeros(count, 0);
  if (r == kNcNoError)
    r = NetCdf()->nc_put_vara_int(ncid, VariableId(ncid, "flag_count"), &start, &count,
                                  zeros.data());
  return r;
}

// Writes a whole per-scan variable from scan 0. The vector must hold one value for each scan of
// the scan dimension: more would exceed the dimension, fewer would leave scans unwritten.
int PutDoubles(int ncid, const char* name, const std::vector<double>& values) {
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return NetCdf()->nc_put_vara_double(ncid, VariableId(ncid, name), &start, &count, values.data());
}

int PutInts(int ncid, const char* name, const std::vector<int>& values) {
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return NetCdf()->nc_put_vara_int(ncid, VariableId(ncid, name), &start, &count, values.data());
}

int PutFloats(int ncid, const char* name, const std::vector<float>& values) {
  // Without points there is nothing to store, and data() of an empty vector may be null, so the
  // library is not called.
  if (values.empty()) return kNcNoError;
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return NetCdf()->nc_put_vara_float(ncid, VariableId(ncid, name), &start, &count, values.data());
}

}  // namespace

// Touches no file. It copies the texts, so the header's pointers need not stay valid until Finish,
// and it sets the limit that WriteScan checks. Until it has succeeded that limit is 0 and
// WriteScan refuses every scan.
std::int16_t CdfMsWriter::Define(const HeaderInfo& header, std::int32_t scan_count) {
  if (scan_count <= 0) return kStatusWriteFailure;
  scanCount_ = scan_count;
  title_ = TextOrEmpty(header.title);
  comments_ = TextOrEmpty(header.commentText);
  origin_ = TextOrEmpty(header.miscText);
  operator_ = TextOrEmpty(header.operatorName);
  return kStatusOk;
}

// Appends one entry to each per-scan vector and the points to the two shared point vectors.
// Position k in every per-scan vector belongs to the same scan, so a new per-scan value must be
// pushed here for each record.
std::int16_t CdfMsWriter::WriteScan(const ScanRecord& record) {
  if (scansWritten >= scanCount_) return kStatusWriteFailure;
  const int count = record.pointCount;
  // Null point arrays are accepted only with a count of 0. Such a scan still gets its entries, and
  // its first point equals that of the scan after it.
  if (count > 0 && (record.masses == nullptr || record.abundances == nullptr))
    return kStatusWriteFailure;
  try {
    // Records carry milliseconds and the file stores seconds: 90500 becomes 90.5.
    seconds_.push_back(record.absoluteTime / 1000.0);
    // Packed record fields are passed as copies (unary +): push_back binds a reference.
    lowMasses_.push_back(+record.lowMass);
    highMasses_.push_back(+record.highMass);
    // A record without a number of its own gets its position counted from 1, so the first scan
    // becomes 1, not 0.
    numbers_.push_back(record.fileScanNumber != 0 ? record.fileScanNumber : scansWritten + 1);
    // Must be taken before this scan's points are appended, while the size still equals the points
    // of all earlier scans. Scans of 3, 5 and 2 points start at 0, 3 and 8.
    firstPoints_.push_back(static_cast<int>(masses_.size()));
    pointCounts_.push_back(count);
    totals_.push_back(+record.totalIntensity);
    masses_.insert(masses_.end(), record.masses, record.masses + count);
    intensities_.insert(intensities_.end(), record.abundances, record.abundances + count);
  } catch (const std::bad_alloc&) {
    return kStatusWriteFailure;
  }
  // Counted only after everything has been stored, as Finish sizes the scan dimension from this
  // number.
  ++scansWritten;
  return kStatusOk;
}

// Expects a new file still in define mode and leaves closing it to the caller. After any error the
// remaining steps are skipped and the netCDF code is reduced to the writer's single failure
// status.
std::int16_t CdfMsWriter::Finish(int ncid) const {
  if (scansWritten == 0) return kStatusWriteFailure;
  Dimensions dimensions;
  // Uses the scans written, not the count announced: if 100 were announced and 40 arrived, the
  // dimension is 40 long and matches the vectors.
  int r = DefineDimensions(ncid, scansWritten, dimensions);
  if (r == kNcNoError) r = DefineVariables(ncid, dimensions);
  if (r == kNcNoError) r = PutAttributes(ncid, {title_, comments_, origin_, operator_});
  // Ends define mode. Dimensions, variables and attributes have to be complete before this call,
  // and the values can be written only after it.
  if (r == kNcNoError) r = NetCdf()->nc_enddef(ncid);
  if (r == kNcNoError) r = PutPlaceholders(ncid, scansWritten);
  if (r == kNcNoError) r = PutDoubles(ncid, "scan_acquisition_time", seconds_);
  if (r == kNcNoError) r = PutDoubles(ncid, "mass_range_min", lowMasses_);
  if (r == kNcNoError) r = PutDoubles(ncid, "mass_range_max", highMasses_);
  if (r == kNcNoError) r = PutInts(ncid, "actual_scan_number", numbers_);
  if (r == kNcNoError) r = PutInts(ncid, "scan_index", firstPoints_);
  if (r == kNcNoError) r = PutInts(ncid, "point_count", pointCounts_);
  if (r == kNcNoError) r = PutDoubles(ncid, "total_intensity", totals_);
  if (r == kNcNoError) r = PutFloats(ncid, "mass_values", masses_);
  if (r == kNcNoError) r = PutFloats(ncid, "intensity_values", intensities_);
  return r == kNcNoError ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
