// TS2kXMSFile: Varian Saturn XMS runs (format id 26, and id 21 when the XMS libraries are
// present) through the workstation library "wsdata.dll".
#pragma once

#include <cstdint>
#include <memory>

#include "datafiles/core/library_cache.h"
#include "datafiles/vendors/varian_saturn/saturn_file.h"
#include "datafiles/vendors/varian_saturn/saturn_records.h"

namespace dorax {

namespace saturn {
// A run text of `width` 16-bit characters as 8-bit Latin-1 ("?" for any other character), cut at
// its first pair of blanks that starts below width - 2 and always ended within `width` bytes.
void NarrowRunText(const std::uint16_t* wide, int width, char* out);
}  // namespace saturn

class TS2kXMSFile : public saturn::TSaturnFile {
 public:
  // Binds the 13 functions; without the library or any name the object answers 1 to everything.
  explicit TS2kXMSFile(LibraryCache& libraries);

  // 26 once the index is loaded, else 100; the header still says 21.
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
  void FillHeaderTexts(HeaderInfo& header) override;
  double MassPrecision() const override;
  bool ReportsCloseFailure() const override { return true; }

  std::uint16_t version_ = 0;
  std::int32_t dataType_ = 0;
  std::uint16_t userTraces_ = 0;
  std::uint16_t maxScanChannels_ = 0;
  // The records are large; they live on the heap.
  std::unique_ptr<saturn::AcquisitionXms> acquisition_;
  std::unique_ptr<saturn::SegmentXms> segment_;
  char miscText_[22] = {};
  char commentText_[256] = {};
  char operatorText_[42] = {};
  char titleText_[102] = {};
};

}  // namespace dorax
