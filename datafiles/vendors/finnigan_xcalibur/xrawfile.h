// CXRawfile: the window wrapper of the outside control that reads XCalibur raw files, one call per
// control method the reader uses, and the creator that makes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorax {

// Pairs of doubles as the control hands them out in a variant: (mass, intensity) of a scan's
// peaks, (retention time in minutes, total) of the chromatogram.
using XRawPairs = std::vector<std::pair<double, double>>;

// The scan header the control fills for one scan (method 79), in the order it fills it.
struct XRawScanHeader {
  std::int32_t code = 0;
  double startTime = 0;  // minutes
  double lowMass = 0;
  double highMass = 0;
  double totalIntensity = 0;
  double basePeakMass = 0;
  double basePeakIntensity = 0;
  std::int32_t code2 = 0;
  bool flag = false;
  double lastValue = 0;
};

// Every call answers the control method's 32-bit result: 1 for success. The wrapper converts
// between the control's wide texts, dates and variants and these C++ values. This base stands for
// a control that is not registered: it cannot be created and answers 0 to every method.
class CXRawfile {
 public:
  CXRawfile() = default;
  virtual ~CXRawfile() = default;
  CXRawfile(const CXRawfile&) = delete;
  CXRawfile& operator=(const CXRawfile&) = delete;

  // Creates the control, not visible, as a child of `parent` (null: none) with an empty
  // rectangle and the id: non-zero on success.
  virtual std::int32_t Create(void* parent, std::int32_t control_id);
  virtual void DestroyWindow() {}

  virtual std::int32_t Open(const char* path);                    // 1
  virtual std::int32_t Close();                                   // 2
  virtual std::int32_t CreationDate(double* date);                // 6: days since 30 Dec 1899
  virtual std::int32_t ErrorFlag(bool* error);                    // 7
  virtual std::int32_t Method34(std::int32_t a, std::int32_t b);  // 34
  virtual std::int32_t SpectrumCount(std::int32_t* count);        // 36
  virtual std::int32_t MassValue(double* mass);                   // 40
  virtual std::int32_t LowMass(double* mass);                     // 43
  virtual std::int32_t HighMass(double* mass);                    // 44
  virtual std::int32_t StartTime(double* minutes);                // 45
  virtual std::int32_t EndTime(double* minutes);                  // 46
  virtual std::int32_t FirstScan(std::int32_t* scan);             // 49
  virtual std::int32_t LastScan(std::int32_t* scan);              // 50
  virtual std::int32_t Text60(std::string* text);                 // 60: the comment
  virtual std::int32_t Text62(std::string* text);                 // 62: the operator
  virtual std::int32_t Text63(std::string* text);                 // 63: the title
  virtual std::int32_t Text64(std::string* text);                 // 64: the free text
  // 73: the peaks of `*scan` as `*size` pairs.
  virtual std::int32_t ScanPeaks(std::int32_t* scan, const char* filter, std::int32_t a,
                                 std::int32_t b, std::int32_t c, std::int32_t d, XRawPairs* peaks,
                                 XRawPairs* flags, std::int32_t* size);
  virtual std::int32_t ScanHeader(std::int32_t scan, XRawScanHeader* header);  // 79
  // 96: the chromatogram of the run as `*size` pairs.
  virtual std::int32_t Chromatogram(std::int32_t a, std::int32_t b, std::int32_t c,
                                    const char* text1, const char* text2, const char* text3,
                                    double value, double* start, double* end, std::int32_t d,
                                    std::int32_t e, XRawPairs* pairs, XRawPairs* flags,
                                    std::int32_t* size);
  virtual std::int32_t Text100(std::string* text);                         // 100
  virtual std::int32_t Method108(std::int32_t type, std::int32_t* count);  // 108
};

using XRawfileCreator = std::function<std::unique_ptr<CXRawfile>()>;

// A new wrapper from the installed creator (by default one for the unregistered control); null
// when there is no memory.
std::unique_ptr<CXRawfile> NewXRawfile();

// Installs `creator` (an empty one restores the default) and answers the one it replaces.
XRawfileCreator SetXRawfileCreator(XRawfileCreator creator);

}  // namespace dorax
