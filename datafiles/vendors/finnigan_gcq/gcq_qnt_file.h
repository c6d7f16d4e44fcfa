// TGCQQntFile: the peak and quantitation results of a Finnigan QD file (format id 15), a 512-byte
// header and one 1024-byte record per peak.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr int kQdHeaderSize = 512;   // the file header before the peak records
constexpr int kQdRecordSize = 1024;  // one peak

class TGCQQntFile : public TGenericFile {
 public:
  TGCQQntFile();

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
  char sampleText_[65] = {};
  std::uint16_t peakCount_ = 0;

  // The current peak.
  std::int16_t peakWord_ = 0;
  char dateText_[kDateTextCapacity] = {};
  char name_[79] = {};
  std::int32_t valueA_ = 0;
  double retentionTime_ = 0;  // milliseconds
  double referenceTime_ = 0;
  double height_ = 0;
  double valueB_ = 0;
  double valueC_ = 0;
  char peakText_[6] = {};
};

}  // namespace dorax
