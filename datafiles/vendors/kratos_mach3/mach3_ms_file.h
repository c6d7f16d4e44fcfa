// TMach3MSFile: the Kratos Mach3 run (format id 20), a ".run" header with its statistics, exact-
// or nominal-mass and total ion current companions, all big-endian.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/kratos_mach3/mach3_run_header.h"
#include "datafiles/vendors/kratos_mach3/mach3_scan.h"
#include "datafiles/vendors/kratos_mach3/mach3_stats_file.h"

namespace dorax {

class TMach3MSFile : public TGenericFile, public CompanionFiles {
 public:
  TMach3MSFile();

  // 20 with the ".stats" companion and the ".exact" or ".nominal" one, else 100.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header, the statistics and every scan's total ion current on the first call, then
  // checks the request's scan number and reads the scan's points for a record or ion read.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::istream* Companion(int slot) const { return inputs[static_cast<std::size_t>(slot)]; }
  bool HasCompanions() const;
  std::int16_t ReadRun(std::istream& input);
  std::int16_t ReadTotals();
  // Reads the scan's exact-mass peaks when there is an ".exact", else its nominal intensities.
  std::int16_t ReadScan(std::int64_t scan);
  const TMach3ScanPoints& Points() const;
  double Origin() const;

  TMach3RunHeader header_;
  std::unique_ptr<TMach3StatsFile> stats_;
  std::unique_ptr<TMach3TICFile> tic_;
  std::unique_ptr<TMach3ExactScan> exact_;
  std::unique_ptr<TMach3NominalScan> nominal_;
  std::int16_t channels_[7] = {111, 112, 113, 114, 115, 116, 0};
  vendor::ScanBinding run_;  // the requested scan
  std::int64_t scans_ = 0;
  bool totalsKnown_ = false;
  double lowestTotal_ = DBL_MAX;
  double highestTotal_ = -DBL_MAX;
  std::int64_t held_ = -1;  // the scan whose points are held
  vendor::BoundedReader mainReader_;
  vendor::BoundedReader exactReader_;
  vendor::BoundedReader nominalReader_;
};

}  // namespace dorax
