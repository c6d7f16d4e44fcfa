// The scans of real runs read through the library (a ChemStation run above all), as the source of
// round trips through the vendor writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vendor_testing {

struct ReferenceScan {
  double time = 0;  // milliseconds
  double totalIntensity = 0;
  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakIntensity = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

// The relative path of the run below the test-data folder.
inline constexpr const char* kReferenceRunPath = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";

// Every scan of the run at `relative_path` below the test-data folder, read through the library
// as format `id`; nothing when the test data are absent or cannot be read.
std::optional<std::vector<ReferenceScan>> ReadRun(const char* relative_path, std::int16_t id);
// Every scan of the reference run, as ReadRun gives them.
std::optional<std::vector<ReferenceScan>> ReadReferenceRun();

// Writes `scans` through the library as format `id` into `path`: the status of the first failing
// call, else that of the close.
std::int16_t WriteRun(const std::string& path, std::int16_t id,
                      const std::vector<ReferenceScan>& scans, const char* title = "reference");

}  // namespace vendor_testing
