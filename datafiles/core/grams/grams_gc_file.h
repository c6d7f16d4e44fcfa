// TGramsGCFile: the Grams GC file (format id 23), one signal as a single-subfile SPC file with an
// explicit time axis; also the ".cgm" chromatogram of a Grams MS run.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/grams/grams_header.h"
#include "datafiles/core/grams/grams_subfile.h"

namespace dorax {

// The format information both Grams classes give; `spectra` for the MS class.
void FillGramsFormatInfo(FormatInfo* info, bool spectra);

// The run description both Grams classes give from their main header: `count` points or scans
// whose values (signal or total intensity) run from `lowest` to `highest`.
void FillGramsHeaderInfo(HeaderInfo& header, const TGramsHeader& file, const ReadRequest& request,
                         std::int64_t count, double lowest, double highest, std::int16_t id);

class TGramsGCFile : public TGenericFile {
 public:
  TGramsGCFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and every point on the first call, then checks the request's point number.
  std::istream& BindInputStream(std::istream& input) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

  // Keeps the point count and the title of the output header.
  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged point's time; the values and headers follow the announced last point.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a file closed before its announced count with the points written.
  std::int16_t FinishWriting(std::ostream& output) override;

  // What the embedded chromatogram of a Grams MS run gives its owner.
  const TGramsHeader& header() const { return header_; }
  std::int64_t PointCount() const { return static_cast<std::int64_t>(values_.size()); }
  double Value(std::int64_t i) const { return values_[static_cast<std::size_t>(i)]; }
  double Lowest() const { return lowest_; }
  double Highest() const { return highest_; }

 private:
  std::int16_t ReadPoints(std::istream& input, std::int64_t file_length);
  std::int16_t CompleteFile(std::ostream& output);

  TGramsHeader header_;
  TGramsSubHeader subHeader_;
  std::vector<double> values_;   // Y of each point
  std::vector<double> minutes_;  // X of each point
  double lowest_ = -DBL_MAX;
  double highest_ = -DBL_MAX;
  std::int32_t current_ = 0;  // 0-based point of the current read

  // Writing.
  std::int32_t announced_ = 0;
  std::string title_;
  SignalPoint* staged_ = nullptr;  // the caller's point
  std::vector<float> written_;     // the values of the points written
  double earliest_ = 0;            // smallest and largest time written, milliseconds
  double latest_ = 0;
  bool complete_ = false;  // the headers state the points written
};

}  // namespace dorax
