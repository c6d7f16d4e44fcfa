// TXCalMSInfo: what the XCalibur control reports of a whole run.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace dorax {

class TXCalMSInfo {
 public:
  explicit TXCalMSInfo(CXRawfile* control) : control_(control) {}

  // Asks the control in its order, once; any required answer that is not 1 sets the error flag.
  void Load();

  std::int16_t errorFlag = 0;
  std::int32_t loaded = 0;
  std::int32_t firstScan = 1;
  std::int32_t spectrumCount = 1;
  char dateText[kDateTextCapacity] = {};
  double massValue = 0;  // method 40
  double lowMass = 0;
  double highMass = 0;
  double startTime = 0;  // minutes
  double endTime = 0;
  std::string operatorText;  // 62
  std::string title;         // 63
  std::string miscText;      // 64
  std::string comment;       // 60
  std::string auxText;       // 100
  std::int32_t vialNumber = 0;
  double scanInterval = 1.0;  // seconds per scan

 private:
  bool LoadRequired();

  CXRawfile* control_;
};

// The date text of a control date (days since 30 Dec 1899, the fraction the time of day) in the
// user's locale; empty for a value that is no date or a text outside 1 to 29 characters.
void FormatControlDate(double date, char* out);

}  // namespace dorax
