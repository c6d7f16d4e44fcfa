// The creation time of a data file, as broken-down local time and as text.
#include "datafiles/core/creation_time.h"

#include <ctime>
#include <optional>

#include "datafiles/core/text_utilities.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace dorax {

void StampCreationTime(TGenericFile& object, const char* path) {
  const std::optional<platform::FileStatus> status = platform::file_status(path);
  if (!status) return;
  constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
  std::int64_t seconds = status->created_ns / kNanosecondsPerSecond;
  if (status->created_ns % kNanosecondsPerSecond < 0) --seconds;
  const std::time_t time = static_cast<std::time_t>(seconds);
  const std::tm* local = std::localtime(&time);
  if (local == nullptr) return;
  object.creationTime = *local;
  // The standard time text without its weekday and line end: month, day, time, year.
  platform::snprintf_c(object.dateText, sizeof object.dateText, "%s %02d %02d:%02d:%02d %d",
                       MonthAbbreviation(local->tm_mon + 1), local->tm_mday, local->tm_hour,
                       local->tm_min, local->tm_sec, local->tm_year + 1900);
}

}  // namespace dorax
