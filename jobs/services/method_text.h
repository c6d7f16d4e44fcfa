// Lines of an instrument-method text, which instruments write as 8-bit text or as UTF-16 LE.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>

namespace brenix {

constexpr std::size_t kMethodLineBytes = 1023;  // bytes of an 8-bit line taken by one read
constexpr std::size_t kMethodLineLimit = 1024;  // a converted wide line this long ends the reading

// Reads bytes up to and including the next LF, at most `limit` of them: the rest of a longer line
// comes with the next read. False at the end of the stream when nothing was read.
bool read_line_bytes(std::istream& in, std::size_t limit, std::string& line);

// Removes every CR and LF at the end of the line.
void strip_line_end(std::string& line);

// An open method text read line by line. A file whose first two bytes are FF FE is UTF-16 LE from
// there on: its lines are read as 16-bit units up to LF and converted to 8-bit text, units above
// 0xFF becoming "?". Without an open file every read answers nothing.
class MethodText {
 public:
  bool Open(std::string_view path);
  bool is_open() const { return file_.is_open(); }
  bool wide() const { return wide_; }

  // The next line without its CR and LF; false at the end of the file, and from a converted line
  // of kMethodLineLimit characters on, as if the file ended there.
  bool ReadLine(std::string& line);

 private:
  bool read_wide_line(std::string& line);

  std::ifstream file_;
  bool wide_ = false;
  bool first_line_ = true;
  bool ended_ = false;
};

}  // namespace brenix
