// Small ANDI netCDF files that the tests write through the netCDF library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dorax {
class TGenericFile;
}

namespace cdf_fixture {

struct Scan {
  double time;  // in the file's time unit
  double total;
  std::vector<double> masses;
  std::vector<double> intensities;
};

// A mass-spectrometry file: scans laid out one after another, unless the index is given.
struct MsFile {
  std::vector<Scan> scans;
  bool withPointCount = true;
  int intensityType = 5;  // nc_type: NC_FLOAT
  std::optional<double> intensityScale;
  std::optional<double> intensityOffset;
  std::optional<double> massFill;  // the declared _FillValue of mass_values
  std::optional<int> firstScanNumber;
  const char* timeUnits = nullptr;  // adds time_values with this "units" text
  bool timeValuesFirst = false;     // defines time_values as the file's first variable
  std::size_t extraPoints = 0;      // unwritten points after the last scan's
  std::vector<int> scanIndex;       // replaces the laid-out scan_index
  std::vector<int> pointCount;      // replaces the laid-out point_count
  bool withOrdinateValues = false;
};

struct Peak {
  double retention;  // 0 writes a missing (non-positive) value
  double start;
  double end;
  double area;
  std::string name;  // written with its NUL bytes
};

// A chromatography file of `points` values 0, 1, 2, ...
struct GcFile {
  std::size_t points = 100;
  std::optional<double> interval;
  std::optional<double> runLength;
  std::optional<double> delay;
  const char* retentionUnit = nullptr;
  std::vector<Peak> peaks;
  const char* methodName = nullptr;
};

// Write the file and fail the calling test (ADD_FAILURE) on any netCDF error.
void Write(const std::string& path, const MsFile& file);
void Write(const std::string& path, const GcFile& file);

// Opens `writer` on `path`, announces three scans or points and closes it before writing any: the
// close must fail as a write error (10) and leave no file behind.
void ExpectAnEmptyWriteFailsAndLeavesNoFile(dorax::TGenericFile& writer, const std::string& path);

// The values of a 1-D variable of a file, read as doubles.
std::vector<double> ReadVariable(const std::string& path, const char* name);

}  // namespace cdf_fixture
