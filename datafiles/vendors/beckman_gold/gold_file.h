// TGoldFile: the Beckman Gold signal file (format id 7), one detector signal at a fixed rate.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/beckman_gold/gold_header.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

class TGoldFile : public TGenericFile {
 public:
  TGoldFile();

  // 7 once a header with type byte 11 was read, else 100.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and every point on the first call, then checks the request's point number,
  // which always counts from 1.
  std::istream& BindInputStream(std::istream& input) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t ReadPoints(std::istream& input);

  TGoldHeader header_;
  std::vector<float> points_;
  bool pointsRead_ = false;
  double lowest_ = DBL_MAX;
  double highest_ = -DBL_MAX;
  std::int32_t current_ = 0;  // the requested point, from 0
  vendor::BoundedReader reader_;
};

}  // namespace dorax
