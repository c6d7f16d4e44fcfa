// Copying texts into callers' buffers by the job library's capacity rule.
#include "jobs/services/caller_buffer.h"

#include <cstring>

namespace brenix {

// Copies a text with its NUL into a caller's buffer, or empties the buffer when the text is too
// long, and reports the needed length.
bool copy_to_buffer(std::string_view text, char* buffer, int* length) {
  if (length == nullptr) return false;
  int capacity = *length;
  *length = static_cast<int>(text.size());
  if (buffer == nullptr || capacity < 0) return false;
  // With capacity 259, a text of 259 characters fits and its NUL takes byte 260.
  if (text.size() > static_cast<std::size_t>(capacity)) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

bool copy_path_to_buffer(std::string_view text, char* buffer) {
  int length = kPathCapacity;
  return copy_to_buffer(text, buffer, &length);
}

}  // namespace brenix
