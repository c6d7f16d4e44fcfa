// TCDFGCFile: reader and writer of ANDI chromatography files (format id 9).
#pragma once

#include <cstdint>
#include <string>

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
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) override;
  std::int16_t FillHeaderInfo(HeaderInfo* header) override;
  std::int16_t WriteSignal(SignalPoint* point) override;
  // Must come before ReadPeakInfo, which otherwise finds no peaks.
  std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request) override;
  std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request) override;

 private:
  std::int16_t Describe();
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
  // Running extremes of the points written, for the summary variables.
  double firstTime_ = 0;
  double lastTime_ = 0;
  double lowestValue_ = 0;
  double highestValue_ = 0;
};

}  // namespace dorax
