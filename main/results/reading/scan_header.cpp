// The scan header reader.
#include "main/results/reading/scan_header.h"

#include <string>

#include "main/results/reading/peak_list_reader.h"
#include "platform/c_locale.h"

namespace {

// The number behind the keyword, as strtod reads it; false when the keyword or the number is
// missing.
bool number_behind(std::string_view line, std::string_view keyword, double& value) {
  std::size_t at = line.find(keyword);
  if (at == std::string_view::npos) return false;
  // strtod needs a terminating NUL, which a view into a line does not promise, so the rest of the
  // line is copied.
  const std::string rest(line.substr(at + keyword.size()));
  char* end = nullptr;
  value = platform::strtod_c(rest.c_str(), &end);
  return end != rest.c_str();
}

}  // namespace

int read_scan_header(std::string_view line, ScanHeader& header) {
  double center = 0;
  double first = 0;
  double last = 0;
  // The first failure ends the chain. Retention time and interval may then be set already, while
  // the three whole numbers are still untouched.
  if (!number_behind(line, "CENTER=", center) ||
      !number_behind(line, "(RT=", header.retention_time) ||
      !number_behind(line, "INTERVAL=", header.interval) || !number_behind(line, "FIRST=", first) ||
      !number_behind(line, "LAST=", last))
    return kReadBadFirst;
  // The numbers are read as doubles and lose their fraction here, so 12.9 becomes 12.
  header.center = static_cast<int>(center);
  header.first = static_cast<int>(first);
  header.last = static_cast<int>(last);
  // FIRST is tested before LAST, so when both are negative the answer is kReadBadFirst.
  if (header.first < 0) {
    header.first = 0;
    return kReadBadFirst;
  }
  if (header.last < 0) {
    header.last = 0;
    return kReadBadLast;
  }
  return kReadOk;
}
