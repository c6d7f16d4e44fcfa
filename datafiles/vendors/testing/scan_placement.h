// Scans written between two sound ones through a vendor writer: each keeps its place in the run,
// whatever the writer had to leave out of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace vendor_testing {

// A scan to write, the answer to its write and the points it reads back with.
struct PlacedScanCase {
  const char* name;
  std::vector<double> masses, abundances;
  std::int16_t status;
  std::vector<double> keptMasses, keptAbundances;
};

// Writes each case's scan second in a run of three and reads the run back: the sound scans
// around it answer 0 and keep their numbers, the case's scan answers its status and holds its
// kept points (abundances within `tolerance`). Fields of the packed records are read as copies.
template <class File>
void CheckScansKeepTheirPlace(const std::vector<PlacedScanCase>& cases, double tolerance) {
  for (const PlacedScanCase& c : cases) {
    std::vector<std::int16_t> statuses;
    const std::vector<ScanToWrite> scans = {
        {100, {50}, {5}}, {200, c.masses, c.abundances, 10}, {300, {51}, {6}}};
    StreamReader<File> run(WriteScans<File>(scans, 3, &statuses));
    EXPECT_EQ(statuses, (std::vector<std::int16_t>{kStatusOk, c.status, kStatusOk})) << c.name;
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk) << c.name;
    EXPECT_EQ(+header.scanCount, 3) << c.name;
    ScanRecord record{};
    ASSERT_EQ(run.Record(2, record), kStatusOk) << c.name;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, 10) << c.name;
    ASSERT_EQ(+record.pointCount, c.keptMasses.size()) << c.name;
    for (std::size_t i = 0; i < c.keptMasses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.keptMasses[i]) << c.name << " " << i;
      EXPECT_NEAR(record.abundances[i], c.keptAbundances[i], tolerance) << c.name << " " << i;
    }
    ASSERT_EQ(run.Record(3, record), kStatusOk) << c.name;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, 6) << c.name;
  }
}

}  // namespace vendor_testing
