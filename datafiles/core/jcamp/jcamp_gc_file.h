// TJCampGCFile: a JCAMP-DX chromatogram (format id 12), read from (X++(Y..Y)) or (XY..XY) data and
// written as a 4.24 CHROMATOGRAM in (XY..XY) form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/jcamp/jcamp_data_block.h"
#include "datafiles/core/jcamp/jcamp_info_block.h"

namespace dorax {

class TJCampGCFile : public TGenericFile {
 public:
  TJCampGCFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Parses the file on the first call, then positions on the request's point.
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& GetSignal(SignalPoint& point) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Holds each point; the whole file is written with the announced last one.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Writes a file closed before its announced count with the points held.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t WriteFile(std::ostream& output);

  SignalPoint* staged_ = nullptr;  // the caller's point
  std::int32_t current_ = 0;       // 0-based point of the current read
  bool parsed_ = false;
  std::unique_ptr<TJCampInfoBlock> info_;
  std::unique_ptr<TJCampDataBlock> data_;

  // Writing: the points held until the last, times in seconds.
  std::vector<double> times_;
  std::vector<double> values_;
  double earliest_ = DBL_MAX;
  double latest_ = -DBL_MAX;
  double lowestValue_ = DBL_MAX;
  double highestValue_ = -DBL_MAX;
  bool written_ = false;  // the file has been written
};

}  // namespace dorax
