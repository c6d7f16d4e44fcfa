// Reading one hit of a final-results file for the library windows.
#include "jobs/services/record_exports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jobs/services/result_ms.h"

int GetLibRecord(const char* result_path, const char* /*settings_file*/, int component, int hit,
                 char* buffer, int capacity) {
  if (buffer == nullptr) return 0;
  // A capacity below 1 leaves no room even for the NUL, so the buffer is not written at all.
  if (capacity > 0) buffer[0] = '\0';
  if (result_path == nullptr) return 0;
  brenix::CResultMS result;
  if (!result.OpenFileReadOnly(result_path)) return 0;
  const std::string text = result.GetHitText(component, hit);
  result.CloseFile();
  if (!text.empty() && capacity > 0) {
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(text.size());
}
