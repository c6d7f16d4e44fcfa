// TEzFile: the EZChrom signal file (format id 6), up to four channels of scaled integers with the
// peak table of its results companion, and its one-channel writer.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/ezchrom/ez_header.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

// Companion slot 1: the results file ("r" + the data file's name).
class TEzFile : public TGenericFile, public CompanionFiles {
 public:
  TEzFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header on the first call, loads the request's first channel unless it is the one in
  // memory (a header read without a channel takes the first with points) and checks the number.
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  // Counts the peaks of the results companion once.
  QuantInfo& GetQuantInfo(QuantInfo& info) override;
  // Peak `request->number` of the counted peaks.
  PeakInfo& GetPeakInfo(PeakInfo& info) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Collects the staged point's first value; the whole file is written with the announced last.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a file closed before its announced count with the points collected.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t ReadChannel(std::istream& input, int channel);
  std::int16_t CountPeaks(std::istream& results);
  std::int16_t CompleteFile(std::ostream& output);

  TEzHeader header_;
  std::int64_t fileLength_ = -1;
  std::vector<double> values_;  // the loaded channel's signal, or the points collected for writing
  int loadedChannel_ = 0;       // 1..4; 0 = none
  int channel_ = 0;             // channel of the current read
  double lowest_ = DBL_MAX;
  double highest_ = -DBL_MAX;
  std::int32_t peakCount_ = -1;  // -1 until counted
  char peakName_[21] = {};       // name of the peak last read

  // Writing.
  SignalPoint* staged_ = nullptr;  // the caller's point
  double earliest_ = 0;            // smallest and largest time collected, milliseconds
  double latest_ = 0;
  bool complete_ = false;  // the file holds the points collected
};

}  // namespace dorax
