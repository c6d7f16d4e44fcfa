// TCDFMSScan: the masses and intensities of one scan of an ANDI mass-spectrometry file.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/cdf_ms_description.h"
#include "datafiles/core/netcdf/cdf_ms_index.h"

namespace dorax {

class TCDFMSScan {
 public:
  TCDFMSScan(const TCDFMSDescription& description, const TCDFMSIndex& index)
      : description_(description), index_(index) {}

  // Reads scan i (from 0) of a loaded index: 0, 1 when the values cannot be read, 5 without
  // memory. Points whose mass or intensity is missing (the null value, a fill value, or not a
  // finite number) are left out. A failure is kept and answered by every later read. Scans read
  // in ascending order are read a block of consecutive scans at a time.
  std::int16_t Read(int ncid, std::int32_t i);

  std::int16_t status = kStatusOk;
  std::vector<double> masses;  // sized once to the file's largest point count
  std::vector<double> intensities;
  std::int32_t pointCount = 0;  // points kept of the last scan read
  double lowestMass = 0;
  double highestMass = 0;
  double basePeakMass = 0;
  double basePeakIntensity = 0;
  double sum = 0;

 private:
  // Reads `count` raw values from `first` of a point variable into `values`.
  bool ReadValues(int ncid, const AndiVariableInfo& variable, std::size_t first, std::size_t count,
                  double* values);
  // Reads the raw values of scan i and of the scans whose points follow on from its own, up to
  // `most` points (scan i alone when it has more): false when they cannot be read.
  bool ReadBlock(int ncid, std::int32_t i, std::size_t most);

  const TCDFMSDescription& description_;
  const TCDFMSIndex& index_;
  std::vector<unsigned char> bytes_;  // raw byte values before conversion
  std::size_t blockFirst_ = 0;        // the first point of the block read last
  std::size_t blockCount_ = 0;        // its points; 0 when none is held
  std::vector<double> blockMasses_;   // raw values of the block
  std::vector<double> blockIntensities_;
};

}  // namespace dorax
