// TGCQQntFile: the peak and quantitation results of a Finnigan QD file (format id 15), a 512-byte
// header and one 1024-byte record per peak.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/peak_report.h"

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
  void ParsePeak(const char* bytes);

  vendor::PeakReport report_{kQdHeaderSize, kQdRecordSize, 64};
  // The current peak's values only this format gives.
  std::int32_t valueA_ = 0;
};

}  // namespace dorax
