// THpGCFile: the ChemStation GC signal file (format id 5), read one channel at a time and written
// as a single-channel second-difference file.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/chemstation/hp_gc_signal.h"
#include "datafiles/core/chemstation/hp_header.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

class THpGCFile : public TGenericFile {
 public:
  THpGCFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Parses the header, decodes the request's first channel (channel 1 when the request names
  // none) unless it is the one in memory, and checks the point number.
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& GetSignal(SignalPoint& point) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged point's first value; the header follows once the announced number of
  // points is written.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a file closed before its announced count with the points written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t DecodeChannel(std::istream& input, int channel);
  std::int16_t CompleteFile(std::ostream& output);

  THpHeader header_{kHpGcFormatId};
  std::int64_t fileLength_ = 0;
  int decodedChannel_ = 0;  // channel of the trace; 0 = none
  std::vector<double> trace_;
  double decodedLow_ = 0;
  double decodedHigh_ = 0;

  // Writing.
  SignalPoint* staged_ = nullptr;  // the caller's point
  GcDifferenceEncoder encoder_;
  std::vector<std::uint8_t> item_;
  bool writing_ = false;
  bool complete_ = false;
  std::int64_t writePosition_ = 0;
  std::int32_t pointsWritten_ = 0;
};

}  // namespace dorax
