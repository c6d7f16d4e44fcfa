// TItQntFile: the peak and quantitation results of a Finnigan QNT file (format id 14), a 128-byte
// header and one 256-byte record per peak.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/peak_report.h"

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
  void ParsePeak(const char* bytes);

  vendor::PeakReport report_{kQntHeaderSize, kQntRecordSize, 66};
  // The current peak's values only this format gives.
  std::int32_t values_[3] = {};  // P1, P2, P3
  double area_ = 0;
};

}  // namespace dorax
