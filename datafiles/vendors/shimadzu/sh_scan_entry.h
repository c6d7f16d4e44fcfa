// TShSpecEntry: one scan record of a Shimadzu record file, its 32-byte head and its points.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr int kShRecordHeadSize = 32;  // the head before the first point

// The bytes one point of `type` takes: type 1 six, type 12 ten, any other four.
int ShPointSize(std::uint16_t type);

struct TShSpecEntry {
  // Reads the record at `position`, which may reach to `end`: its head, then its points read
  // whole. 0; 1 when the head or a point lies beyond `end` or the read fails; 5 when memory runs
  // out. Points with abundance 0 are dropped.
  std::int16_t Read(vendor::BoundedReader& reader, std::istream& input, std::int64_t position,
                    std::int64_t end);

  double time = 0;  // milliseconds
  std::uint32_t fileScanNumber = 0;
  std::uint16_t pointType = 0;
  double lowMass = 0, highMass = 0, basePeakMass = 0, basePeakAbundance = 0;
  std::uint16_t storedCount = 0;  // the points of the record
  std::uint16_t pointCount = 0;   // the points kept
  std::vector<double> masses;
  std::vector<double> abundances;

 private:
  std::vector<char> record_;  // the record as stored
};

}  // namespace dorax
