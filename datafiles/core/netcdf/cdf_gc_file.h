// TCDFGCFile: reader and writer of ANDI chromatography files (format id 9).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/netcdf/andi_layout.h"
#include "datafiles/core/netcdf/netcdf_file.h"

namespace dorax {

// What is known of the open chromatography file.
struct TCDFGCDescription {
  std::int16_t status = kStatusOk;
  bool loaded = false;
  bool defined = false;  // a written file's header is defined
  AndiLayout layout;
  double rate = 0;  // points per second; 0 when the file gives neither interval nor run length
  std::int32_t pointCount = 0;
  double delay = 0;          // in the file's time unit
  double unitFactor = 1000;  // milliseconds per file time unit
};

class TCDFGCFile : public TNetCdfFile {
 public:
  TCDFGCFile();

  // 9 for a chromatogram, 10 for mass spectra, 100 before the file is described or for neither.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;
  // A null request only describes the file (how file-type detection tells GC from MS files).
  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) override;
  // A point whose stored value is missing (the null value, a fill value, NaN) answers 1; the
  // points around it stay readable.
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) override;
  // Keeps the header until the file is closed: 10 when a header is already kept.
  std::int16_t FillHeaderInfo(HeaderInfo* header) override;
  // Keeps the point: 10 without a header or beyond the announced count.
  std::int16_t WriteSignal(SignalPoint* point) override;
  // Must come before ReadPeakInfo, which otherwise finds no peaks.
  std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request) override;
  std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request) override;

 private:
  // Describes the file once. A chromatogram shorter than its classic header says is refused (1).
  std::int16_t Describe();
  // Writes the file with the points written: its point count, values and summary.
  std::int16_t FinishWrite() override;
  // The point time in milliseconds of point `index`; false when the file gives no rate.
  bool PointTime(std::int32_t index, bool relative, double* milliseconds) const;
  // A peak table time in the request's unit, or -DBL_MAX when missing or outside the run.
  double PeakTime(AndiVariable variable, std::size_t index, const ReadRequest& request) const;
  std::int16_t WriteSummary();

  TCDFGCDescription description_;
  std::string methodText_;
  char peakName_[33] = {};
  std::string dateText_;
  std::uint16_t peakCount_ = 0;
  std::int32_t pointsWritten_ = 0;
  // What is written, held until the file is closed.
  std::vector<float> values_;
  std::string title_;
  std::string operator_;
  std::string comments_;
  std::string origin_;
  // Running extremes of the points written, for the summary variables.
  double firstTime_ = 0;
  double lastTime_ = 0;
  double lowestValue_ = 0;
  double highestValue_ = 0;
};

}  // namespace dorax
