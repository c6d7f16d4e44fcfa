// THpMSFile: the ChemStation GC/MS data file (format id 0), read scan by scan and written from
// scans or signal points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datafiles/core/chemstation/hp_header.h"
#include "datafiles/core/chemstation/hp_index.h"
#include "datafiles/core/chemstation/hp_spectrum.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

constexpr int kHpMaxChannels = 100;  // channels a written signal point may have

class THpMSFile : public TGenericFile {
 public:
  THpMSFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  // The directory total (signal reads) or the sums of the request's mass windows (selected ions).
  SignalPoint& GetSignal(SignalPoint& point) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& SetRecord(ScanRecord& record) override;
  // Stages the point as a scan whose m/z are the channel masses.
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged scan; the header and directory follow once the announced count is reached
  // or a scan with low m/z above its high m/z arrives.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a file closed before its announced count with the scans written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  // The directory entry of the scan BindInputStream prepared; null when there is none.
  const HpIndexEntry* CurrentEntry() const;
  double RelativeOrAbsolute(std::uint32_t time) const;
  std::int16_t ReadCurrentSpectrum(std::istream& input);
  void SumMassWindows(SignalPoint& point, const HpIndexEntry& entry);
  // Writes the header with the scans written so far and the directory.
  std::int16_t CompleteFile(std::ostream& output);

  THpHeader header_{kHpMsFormatId};
  std::unique_ptr<THpIndex> index_;
  THpSpectrum spectrum_;
  std::int32_t currentScan_ = 0;  // from 0
  std::int64_t fileLength_ = 0;

  // Writing.
  std::vector<double> channelMasses_;  // m/z of the channels of written signal points
  std::vector<double> signalMasses_;   // the staged signal point as a scan
  std::vector<double> signalAbundances_;
  HpScanToWrite staged_;
  bool hasStaged_ = false;
  bool writing_ = false;   // the first scan was written
  bool complete_ = false;  // header and directory state every scan written
  std::int64_t writePosition_ = 0;
  std::int32_t recordCount_ = 0;
};

}  // namespace dorax
