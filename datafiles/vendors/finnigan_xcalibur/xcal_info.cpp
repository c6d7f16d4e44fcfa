// The run information of the XCalibur control, in the order the control wants it asked.
#include "datafiles/vendors/finnigan_xcalibur/xcal_info.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace dorax {

namespace {

constexpr std::int32_t kAnswered = 1;
constexpr double kFirstDate = -657434;         // 1 Jan 100, the first date the control's type holds
constexpr double kLastDate = 2958465.99;       // 31 Dec 9999
constexpr std::int64_t kUnixEpochDay = 25569;  // 1 Jan 1970 as a control date
constexpr double kSecondsPerDay = 86400;

}  // namespace

void FormatControlDate(double date, char* out) {
  out[0] = '\0';
  if (!std::isfinite(date) || date < kFirstDate || date > kLastDate) return;
  // Days before the epoch count their fraction forwards, as the control's date type does.
  const double day = std::trunc(date);
  const double fraction = std::fabs(date - day);
  const double seconds =
      (day - kUnixEpochDay) * kSecondsPerDay + std::round(fraction * kSecondsPerDay);
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm broken{};
  const std::tm* utc = std::gmtime(&time);
  if (utc == nullptr) return;
  broken = *utc;
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%x %X", &broken);
  if (length == 0 || length >= static_cast<std::size_t>(kDateTextCapacity)) return;
  std::memcpy(out, text, length + 1);
}

bool TXCalMSInfo::LoadRequired() {
  CXRawfile& c = *control_;
  for (int i = 0; i < 2; ++i) {
    bool error = true;
    if (c.ErrorFlag(&error) != kAnswered || error) return false;
  }
  std::int32_t controllers = 0;
  if (c.Method108(0, &controllers) != kAnswered || controllers <= 0) return false;
  if (c.Method34(0, 1) != kAnswered) return false;
  std::int32_t last = 0;
  if (c.FirstScan(&firstScan) != kAnswered || c.LastScan(&last) != kAnswered ||
      c.SpectrumCount(&spectrumCount) != kAnswered)
    return false;
  // A run without spectra has no scan interval and nothing to read.
  if (std::int64_t{last} - firstScan + 1 != spectrumCount || spectrumCount <= 0) return false;
  double date = 0;
  if (c.CreationDate(&date) == kAnswered) FormatControlDate(date, dateText);
  return c.MassValue(&massValue) == kAnswered && c.LowMass(&lowMass) == kAnswered &&
         c.HighMass(&highMass) == kAnswered && c.StartTime(&startTime) == kAnswered &&
         c.EndTime(&endTime) == kAnswered;
}

void TXCalMSInfo::Load() {
  if (loaded != 0) return;
  if (control_ == nullptr || !LoadRequired()) {
    errorFlag = 1;
    return;
  }
  // The texts are optional: each is taken only when its method answers.
  struct Text {
    std::int32_t (CXRawfile::*method)(std::string*);
    std::string* kept;
  } texts[] = {{&CXRawfile::Text62, &operatorText},
               {&CXRawfile::Text63, &title},
               {&CXRawfile::Text64, &miscText},
               {&CXRawfile::Text60, &comment},
               {&CXRawfile::Text100, &auxText}};
  for (const Text& text : texts) {
    std::string value;
    if ((control_->*text.method)(&value) == kAnswered) *text.kept = std::move(value);
  }
  scanInterval = (endTime - startTime) / spectrumCount * 60;
  loaded = 1;
}

}  // namespace dorax
