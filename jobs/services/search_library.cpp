// The search library's entry points as the job library reaches them, and the name rewrite.
#include "jobs/services/search_library.h"

#include <algorithm>
#include <cstring>

namespace brenix {

namespace {

// Sends commands to the outside search library through a replaceable pair of function pointers,
// and uses that route to rewrite a compound name. SendSearchCommand reads the pointers at each
// call, so a replacement takes effect at once and lasts until the reset.
constexpr std::uint8_t kUnwrittenByte = 0x01;  // fills the name buffer behind the name sent

SearchLibraryCalls library_exports() {
  return {vornms_command, vornms_spectra_count};
}

}  // namespace

SearchLibraryCalls& search_library_calls() {
  static SearchLibraryCalls calls = library_exports();
  return calls;
}

void reset_search_library_calls() {
  search_library_calls() = library_exports();
}

int SendSearchCommand(int code, VornCommandBlock* block) {
  search_library_calls().command(code, block);
  return block->error;
}

int NormalizeCompoundName(char* name, int capacity) {
  if (name == nullptr || capacity <= 0) return kVornOk;
  char buffer[kVornNameLength];
  std::memset(buffer, kUnwrittenByte, sizeof buffer);
  // The smallest limit wins, leaving room for a terminator in both the field and the buffer; a
  // capacity of 1 sends no characters.
  const std::size_t sent = std::min({std::strlen(name), static_cast<std::size_t>(capacity - 1),
                                     static_cast<std::size_t>(kVornNameLength - 1)});
  std::memcpy(buffer, name, sent);
  buffer[kVornNameLength - 1] = '\0';
  VornCommandBlock block{};
  block.text = buffer;
  const int error = SendSearchCommand(kVornTrimName, &block);
  if (error != kVornOk) return error;
  // The answer ends at the first zero or filler byte. If "abc" comes back without a terminator of
  // its own, the 0x01 at index 3 ends it.
  const char* end = std::find_if(buffer, buffer + kVornNameLength, [](char c) {
    return c == '\0' || static_cast<std::uint8_t>(c) == kUnwrittenByte;
  });
  const std::size_t length =
      std::min(static_cast<std::size_t>(end - buffer), static_cast<std::size_t>(capacity - 1));
  std::memcpy(name, buffer, length);
  name[length] = '\0';
  return kVornOk;
}

}  // namespace brenix
