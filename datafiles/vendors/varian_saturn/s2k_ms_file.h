// TS2kMSFile: Varian Saturn 2000 runs (format id 21) through the workstation libraries
// "wscomm32.dll" and "wsmsdata.dll".
#pragma once

#include "datafiles/core/library_cache.h"
#include "datafiles/vendors/varian_saturn/saturn_file.h"
#include "datafiles/vendors/varian_saturn/saturn_records.h"

namespace dorax {

// Supplies the Saturn 2000 side of the shared Saturn algorithms: the base class decides what to
// read or write and in which order, and the private overrides carry out each step with the
// library's calls and record layouts. The base checks the binding result through its status before
// it opens a run.
class TS2kMSFile : public saturn::TSaturnFile {
 public:
  // Binds the 13 functions; without every library and name the object answers 1 to everything.
  explicit TS2kMSFile(LibraryCache& libraries);

  // 21 once the index is loaded, else 100.
  std::int16_t GetFileType() override;

 private:
  std::int32_t OpenSection(const char* path, std::int32_t mode) override;
  std::int32_t GetAcquisition(saturn::AcquisitionValues* values) override;
  std::int32_t GetSegment(std::uint32_t number, saturn::SegmentValues* values) override;
  std::int32_t GetChromatogram(const saturn::SegmentValues& segment,
                               const char** chromatogram) override;
  double ChromatogramMinutes(const char* chromatogram, std::int32_t index) const override;
  double ChromatogramTic(const char* chromatogram, std::int32_t index) const override;
  std::int32_t GetScan(std::int32_t number, saturn::ScanValues* values, char* points) override;
  std::int32_t PutScan(saturn::ScanValues& values, const ScanRecord& record, char* points) override;
  saturn::AcquisitionValues NewAcquisition() const override;
  std::int32_t PutAcquisition(const saturn::AcquisitionValues& values) override;
  std::int32_t PutSegment(const saturn::SegmentValues& values) override;
  std::size_t PointListBytes(std::size_t points) const override;
  std::uint32_t PointCount(const char* points) const override;
  void Point(const char* points, std::uint32_t i, double* mass, double* intensity) const override;
  std::size_t ReadRoom(std::uint32_t highest_mass) const override;

  // Hides the base's member of the same name, which holds plain values; this one is the library's
  // full record, filled by GetAcquisition and sent by PutAcquisition.
  saturn::Acquisition2000 acquisition_;
  // Reused for each segment in turn, so it holds the segment read last.
  saturn::Segment2000 segment_;
};

}  // namespace dorax
