// Writing the test files of the netCDF format tests.
#include "datafiles/core/netcdf/tests/cdf_fixture.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstring>

#include "datafiles/core/generic_file.h"
#include "platform/files.h"

namespace cdf_fixture {

namespace {

// Fails the test with the library's text when a call did not succeed.
void Check(int result, const char* what) {
  // ADD_FAILURE marks the test as failed but does not return, so the writers run on through their
  // remaining calls.
  if (result != NC_NOERR) ADD_FAILURE() << what << ": " << nc_strerror(result);
}

int DefineVariable(int ncid, const char* name, nc_type type, int dimension) {
  int id = 0;
  // The rank is 1, so the address of the single dimension id serves as the list of ids.
  Check(nc_def_var(ncid, name, type, 1, &dimension, &id), name);
  return id;
}

void PutDoubles(int ncid, int variable, const std::vector<double>& values) {
  // Besides saving the call, this lets a caller pass the id -1 of a variable it never defined, as
  // long as there are no values for it.
  if (values.empty()) return;
  const std::size_t start = 0;
  const std::size_t count = values.size();
  Check(nc_put_vara_double(ncid, variable, &start, &count, values.data()), "put values");
}

void PutDouble(int ncid, int variable, double value) {
  Check(nc_put_var_double(ncid, variable, &value), "put scalar");
}

void PutNumber(int ncid, int variable, const char* name, double value) {
  Check(nc_put_att_double(ncid, variable, name, NC_DOUBLE, 1, &value), name);
}

void PutText(int ncid, int variable, const char* name, const char* value) {
  // The length leaves out the closing null, so the attribute holds the characters alone.
  Check(nc_put_att_text(ncid, variable, name, std::strlen(value), value), name);
}

}  // namespace

// Lays the scans end to end in the point arrays, with scan_index telling where each one starts and
// point_count how long it is: scans of 3 and 2 points give the indexes 0, 3 and the counts 3, 2.
// Dimensions, variables and attributes are all defined before nc_enddef, and values are written
// after it, as a classic file requires.
void Write(const std::string& path, const MsFile& file) {
  int ncid = 0;
  Check(nc_create(path.c_str(), NC_CLOBBER, &ncid), "create");
  std::vector<double> times, totals, masses, intensities;
  // Lists given by the caller replace the derived ones unchanged, so they may disagree with the
  // scans.
  std::vector<int> scan_index = file.scanIndex, point_count = file.pointCount;
  for (const Scan& scan : file.scans) {
    times.push_back(scan.time);
    totals.push_back(scan.total);
    // Taken before the masses of this scan are appended, when the size so far is the position of
    // its first point.
    if (file.scanIndex.empty()) scan_index.push_back(static_cast<int>(masses.size()));
    if (file.pointCount.empty()) point_count.push_back(static_cast<int>(scan.masses.size()));
    masses.insert(masses.end(), scan.masses.begin(), scan.masses.end());
    intensities.insert(intensities.end(), scan.intensities.begin(), scan.intensities.end());
  }
  int scans = 0, points = 0;
  // nc_def_dim takes a length of 0 as NC_UNLIMITED, and a classic file can have only one such
  // dimension, so the scans and the points must not both be empty.
  Check(nc_def_dim(ncid, "scan_number", file.scans.size(), &scans), "scan_number");
  // The extra points lengthen the dimension only; no values are written for them below.
  Check(nc_def_dim(ncid, "point_number", masses.size() + file.extraPoints, &points),
        "point_number");
  // The order of definition decides the variable ids, so time_values gets either id 0 or one after
  // the intensities.
  int time_values = -1;
  if (file.timeUnits != nullptr && file.timeValuesFirst)
    time_values = DefineVariable(ncid, "time_values", NC_FLOAT, points);
  const int time = DefineVariable(ncid, "scan_acquisition_time", NC_DOUBLE, scans);
  const int total = DefineVariable(ncid, "total_intensity", NC_DOUBLE, scans);
  const int index = DefineVariable(ncid, "scan_index", NC_INT, scans);
  // -1 marks a variable left out of the file; the writes below test for it.
  const int count = file.withPointCount ? DefineVariable(ncid, "point_count", NC_INT, scans) : -1;
  const int first =
      file.firstScanNumber ? DefineVariable(ncid, "actual_scan_number", NC_INT, scans) : -1;
  const int mass = DefineVariable(ncid, "mass_values", NC_FLOAT, points);
  const int intensity =
      DefineVariable(ncid, "intensity_values", static_cast<nc_type>(file.intensityType), points);
  if (file.timeUnits != nullptr && !file.timeValuesFirst)
    time_values = DefineVariable(ncid, "time_values", NC_FLOAT, points);
  if (time_values >= 0) PutText(ncid, time_values, "units", file.timeUnits);
  if (file.withOrdinateValues) DefineVariable(ncid, "ordinate_values", NC_FLOAT, points);
  if (file.massFill) {
    // A _FillValue must have the type of its variable, and mass_values is NC_FLOAT.
    const float fill = static_cast<float>(*file.massFill);
    Check(nc_put_att_float(ncid, mass, "_FillValue", NC_FLOAT, 1, &fill), "_FillValue");
  }
  if (file.intensityScale) PutNumber(ncid, intensity, "scale_factor", *file.intensityScale);
  if (file.intensityOffset) PutNumber(ncid, intensity, "add_offset", *file.intensityOffset);
  PutText(ncid, NC_GLOBAL, "experiment_title", "  Fixture run  ");
  PutText(ncid, NC_GLOBAL, "experiment_date_time_stamp", "19991231235959+0100");
  Check(nc_enddef(ncid), "enddef");

  PutDoubles(ncid, time, times);
  PutDoubles(ncid, total, totals);
  if (!scan_index.empty()) {
    // The length of scan_index is used for both lists, so point_count must hold at least as many
    // entries.
    const std::size_t start = 0, n = scan_index.size();
    Check(nc_put_vara_int(ncid, index, &start, &n, scan_index.data()), "scan_index");
    if (count >= 0) Check(nc_put_vara_int(ncid, count, &start, &n, point_count.data()), "count");
  }
  if (first >= 0) {
    std::vector<double> numbers;
    for (std::size_t i = 0; i < file.scans.size(); ++i)
      numbers.push_back(*file.firstScanNumber + static_cast<double>(i));
    PutDoubles(ncid, first, numbers);
  }
  PutDoubles(ncid, mass, masses);
  PutDoubles(ncid, intensity, intensities);
  Check(nc_close(ncid), "close");
}

// Writes a one-dimensional signal, with optional scalar variables for its timing and an optional
// peak table. Whatever is absent from `file` is not defined at all, so readers meet a missing
// variable and not an empty one.
void Write(const std::string& path, const GcFile& file) {
  int ncid = 0;
  Check(nc_create(path.c_str(), NC_CLOBBER, &ncid), "create");
  int points = 0, peaks = 0, name_length = 0;
  Check(nc_def_dim(ncid, "point_number", file.points, &points), "point_number");
  // Defined only when there are peaks, since a length of 0 would create the unlimited dimension.
  if (!file.peaks.empty()) {
    Check(nc_def_dim(ncid, "peak_number", file.peaks.size(), &peaks), "peak_number");
    Check(nc_def_dim(ncid, "_32_byte_string", 32, &name_length), "_32_byte_string");
  }
  const int ordinate = DefineVariable(ncid, "ordinate_values", NC_FLOAT, points);
  auto scalar = [&](const char* name) {
    int id = 0;
    // Rank 0 makes a scalar, which needs no list of dimensions.
    Check(nc_def_var(ncid, name, NC_FLOAT, 0, nullptr, &id), name);
    return id;
  };
  const int interval = file.interval ? scalar("actual_sampling_interval") : -1;
  const int run_length = file.runLength ? scalar("actual_run_time_length") : -1;
  const int delay = file.delay ? scalar("actual_delay_time") : -1;
  int retention = -1, start = -1, end = -1, area = -1, name = -1;
  if (!file.peaks.empty()) {
    retention = DefineVariable(ncid, "peak_retention_time", NC_FLOAT, peaks);
    start = DefineVariable(ncid, "peak_start_time", NC_FLOAT, peaks);
    end = DefineVariable(ncid, "peak_end_time", NC_FLOAT, peaks);
    area = DefineVariable(ncid, "peak_area", NC_FLOAT, peaks);
    // One row for each peak, with 32 characters in a row.
    const int shape[2] = {peaks, name_length};
    Check(nc_def_var(ncid, "peak_name", NC_CHAR, 2, shape, &name), "peak_name");
  }
  if (file.retentionUnit != nullptr) PutText(ncid, NC_GLOBAL, "retention_unit", file.retentionUnit);
  if (file.methodName != nullptr)
    PutText(ncid, NC_GLOBAL, "peak_processing_method_name", file.methodName);
  PutText(ncid, NC_GLOBAL, "sample_name", "Chromatogram");
  Check(nc_enddef(ncid), "enddef");

  std::vector<double> values;
  // The signal is a ramp: point i, counted from 0, has the value i, so a misplaced point shows in
  // its value.
  for (std::size_t i = 0; i < file.points; ++i) values.push_back(static_cast<double>(i));
  PutDoubles(ncid, ordinate, values);
  if (file.interval) PutDouble(ncid, interval, *file.interval);
  if (file.runLength) PutDouble(ncid, run_length, *file.runLength);
  if (file.delay) PutDouble(ncid, delay, *file.delay);
  std::vector<double> retentions, starts, ends, areas;
  for (const Peak& peak : file.peaks) {
    retentions.push_back(peak.retention);
    starts.push_back(peak.start);
    ends.push_back(peak.end);
    areas.push_back(peak.area);
  }
  // Without peaks the four ids are still -1, but the lists are empty too, and PutDoubles returns
  // before it uses the id.
  PutDoubles(ncid, retention, retentions);
  PutDoubles(ncid, start, starts);
  PutDoubles(ncid, end, ends);
  PutDoubles(ncid, area, areas);
  for (std::size_t k = 0; k < file.peaks.size(); ++k) {
    std::string text = file.peaks[k].name;
    // The write below takes exactly 32 characters from the buffer, so a shorter name is padded
    // with nulls and a longer one is cut; a name of 32 characters or more is stored without a
    // closing null.
    text.resize(32, '\0');
    const std::size_t origin[2] = {k, 0};
    const std::size_t extent[2] = {1, 32};
    Check(nc_put_vara_text(ncid, name, origin, extent, text.data()), "peak_name");
  }
  Check(nc_close(ncid), "close");
}

// Announces three scans and writes none. Opening and taking the header both have to succeed, so
// the failure must come from CloseWrite, which also has to remove the file.
void ExpectAnEmptyWriteFailsAndLeavesNoFile(dorax::TGenericFile& writer, const std::string& path) {
  ASSERT_EQ(writer.OpenWrite(path.c_str()), 0);
  HeaderInfo header{};
  header.scanCount = 3;
  ASSERT_EQ(writer.FillHeaderInfo(&header), 0);
  EXPECT_EQ(writer.CloseWrite(), 10);
  EXPECT_FALSE(platform::file_exists(path)) << "no file is left";
}

// Meant for variables of one dimension: nc_inq_vardimid stores one id for each dimension, and
// there is room for a single one. The library converts the stored type to double.
std::vector<double> ReadVariable(const std::string& path, const char* name) {
  int ncid = 0, variable = 0, dimension = 0;
  std::size_t length = 0;
  Check(nc_open(path.c_str(), NC_NOWRITE, &ncid), "open");
  Check(nc_inq_varid(ncid, name, &variable), name);
  Check(nc_inq_vardimid(ncid, variable, &dimension), name);
  Check(nc_inq_dimlen(ncid, dimension, &length), name);
  std::vector<double> values(length);
  if (length > 0) Check(nc_get_var_double(ncid, variable, values.data()), name);
  nc_close(ncid);
  return values;
}

}  // namespace cdf_fixture
