// TStarFile: the Varian Star run (format id 25), up to three detector signals read one at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/varian_star/star_header.h"

namespace dorax {

class TStarFile : public TGenericFile {
 public:
  TStarFile();

  // 25 once a header of file type 28 was read, else 100.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header on the first call and loads the channel the request names first (a header
  // request only when it names one of 1-3), then checks the point number, which counts from 1.
  std::istream& BindInputStream(std::istream& input) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t LoadChannel(std::istream& input, std::int16_t channel);

  TStarHeader header_;
  std::vector<std::int32_t> values_;  // the loaded channel, in millionths
  std::int16_t loaded_ = 0;           // the loaded channel, 0 for none
  std::int32_t lowest_ = 0;
  std::int32_t highest_ = 0;
  std::uint32_t current_ = 0;  // the requested point, from 0
  double rate_ = 1.0;          // points per second
  vendor::BoundedReader reader_;
};

}  // namespace dorax
