// Result texts with CR LF line ends.
#include "main/engine/support/result_text.h"

#include <cstdarg>
#include <string>

#include "platform/c_locale.h"

// Sends text to a file or to memory, turning each "\n" into CR LF in put, which print also uses
// after formatting. Files opened here are binary, so the C library does not translate line ends a
// second time. A failed write is remembered until close reports it.
ResultText::ResultText(const char* path, const char* mode) {
  std::string binary = std::string(mode) + "b";
  file_ = path != nullptr ? std::fopen(path, binary.c_str()) : nullptr;
}

ResultText::~ResultText() {
  close();
}

void ResultText::put(std::string_view text) {
  if (in_memory_) {
    for (char ch : text) {
      if (ch == '\n') memory_ += '\r';
      memory_ += ch;
    }
    return;
  }
  if (file_ == nullptr) return;
  std::size_t start = 0;
  // Writes whole stretches between line ends: "a\nb" goes out as "a", CR LF, "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > start && std::fwrite(text.data() + start, 1, stop - start, file_) != stop - start)
      failed_ = true;
    if (end == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2) failed_ = true;
    start = end + 1;
  }
}

void ResultText::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = platform::vformat_c(format, args);
  va_end(args);
  put(text);
}

bool ResultText::close() {
  if (file_ == nullptr) return !failed_;
  bool ok = !failed_ && std::ferror(file_) == 0;
  // fclose stands first so that it runs even after a failed write.
  if (owned_) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}
