// TItQntFile: the peak and quantitation results of a Finnigan QNT file (format id 14), a 128-byte
// header and one 256-byte record per peak.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr int kQntHeaderSize = 128;  // the file header before the peak records
constexpr int kQntRecordSize = 256;  // one peak

class TItQntFile : public TGenericFile {
 public:
  TItQntFile();

  // Reads the file header on the first call, then the requested peak.
  std::istream& BindInputStream(std::istream& input) override;
  QuantInfo& GetQuantInfo(QuantInfo& info) override;
  PeakInfo& GetPeakInfo(PeakInfo& info) override;

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t ReadPeak(std::istream& input, std::int32_t number);

  vendor::BoundedReader reader_;
  bool opened_ = false;
  std::int16_t openStatus_ = kStatusOk;
  char sampleText_[67] = {};
  std::uint16_t peakCount_ = 0;

  // The current peak.
  std::int16_t peakWord_ = 0;
  char dateText_[kDateTextCapacity] = {};
  char name_[21] = {};
  std::int32_t values_[3] = {};  // P1, P2, P3
  double retentionTime_ = 0;     // milliseconds
  double referenceTime_ = 0;
  double area_ = 0;
  double height_ = 0;
  double valueB_ = 0;
  double valueC_ = 0;
  char peakText_[7] = {};
};

}  // namespace dorax
