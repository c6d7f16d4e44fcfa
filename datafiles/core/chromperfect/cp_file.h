// TCPFile: the ChromPerfect signal file (format id 18), one float per point behind the header.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "datafiles/core/chromperfect/cp_header.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

class TCPFile : public TGenericFile {
 public:
  TCPFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and all points on the first call, then positions on the request's point.
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& GetSignal(SignalPoint& point) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged point's first value; the header follows the announced last point.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a file closed before its announced count with the points written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t ReadPoints(std::istream& input);
  std::int16_t CompleteFile(std::ostream& output);

  TCPHeader header_;
  std::vector<float> points_;
  bool pointsRead_ = false;
  double lowest_ = -DBL_MAX;
  double highest_ = -DBL_MAX;
  std::int32_t current_ = 0;  // 0-based point of the current read

  // Writing.
  SignalPoint* staged_ = nullptr;  // the caller's point
  std::int32_t written_ = 0;
  double earliest_ = 0;  // smallest and largest time written, milliseconds
  double latest_ = 0;
  bool complete_ = false;  // the header states the points written
};

}  // namespace dorax
