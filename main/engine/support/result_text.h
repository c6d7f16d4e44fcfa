// Writing result texts as Windows text mode writes them: every "\n" becomes CR LF, numbers in the C
// locale.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ResultText {
 public:
  // Opens `path` with the stdio mode ("w", "a", "a+"); is_open() tells whether it worked.
  ResultText(const char* path, const char* mode);
  // Writes to a file the caller opened and keeps.
  explicit ResultText(std::FILE* file) : file_(file), owned_(false) {}
  // Collects the text in memory, for a file that is replaced only when whole (text()).
  ResultText() : in_memory_(true) {}
  ~ResultText();
  ResultText(const ResultText&) = delete;
  ResultText& operator=(const ResultText&) = delete;

  bool is_open() const { return in_memory_ || file_ != nullptr; }
  std::FILE* file() const { return file_; }
  void put(std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Closes an owned file; false when a write or the close failed.
  bool close();
  // The text collected in memory.
  const std::string& text() const { return memory_; }

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = true;
  bool failed_ = false;
  bool in_memory_ = false;
  std::string memory_;
};
