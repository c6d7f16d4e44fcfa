// TLynxDatFile: one scan of a ZezedIruz RAW function decoded from its packed point records.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/zezediruz_raw/lynx_header.h"
#include "rawreader/raw_formats.h"

namespace dorax {

constexpr std::uint32_t kLynxMostPoints = 65535;  // points a scan record can count

class TLynxDatFile {
 public:
  // Reads the scan of `entry` from the data file `data` in one read and decodes its points in
  // the data type of `function`, calibrated by `header`: 0; 1 when there is no function, its
  // data type is not decoded here (only 0 and 1 are) or the file does not hold the scan's
  // records; 5 when memory runs out. A point is used when its decoded mass and intensity are
  // both non-zero; past 65,535 points the rest are left out.
  std::int16_t Read(std::istream& data, const rawreader::RawIndexEntry& entry,
                    const rawreader::RawFuncInfo* function, const TLynxHeaderTxtFile& header);

  std::uint16_t pointCount = 0;
  double lowMass = 0;  // lowest and highest calibrated mass; 0 without points
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::vector<double> masses;
  std::vector<double> abundances;

 private:
  void Clear();

  vendor::BoundedReader reader_;
  std::vector<char> records_;  // the scan's records as stored
};

}  // namespace dorax
