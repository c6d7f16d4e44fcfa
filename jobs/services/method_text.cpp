// Reading the lines of an instrument-method text, 8-bit or UTF-16 LE.
#include "jobs/services/method_text.h"

#include <string>

#include "platform/files.h"

namespace brenix {

// Delivers a method text line by line as 8-bit text. ReadLine looks at the first bytes once after
// Open, picks the 8-bit or the 16-bit reader for the whole file, and strips the line end from what
// it gets. Both readers take bytes straight from the stream buffer, which leaves the stream's end
// flag unset, so ended_ records the end until the next Open.
bool read_line_bytes(std::istream& in, std::size_t limit, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  while (line.size() < limit) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

void strip_line_end(std::string& line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

bool MethodText::Open(std::string_view path) {
  file_.close();
  // Must follow close(), which sets the fail bit when no file was open.
  file_.clear();
  wide_ = false;
  first_line_ = true;
  ended_ = false;
  platform::open_regular_file(path, file_);
  return file_.is_open();
}

bool MethodText::ReadLine(std::string& line) {
  line.clear();
  if (!file_.is_open() || ended_) return false;
  if (first_line_) {
    first_line_ = false;
    std::streambuf* buffer = file_.rdbuf();
    if (buffer->sgetc() == 0xFF) {
      buffer->sbumpc();
      if (buffer->sgetc() == 0xFE) {
        buffer->sbumpc();
        wide_ = true;
      } else {
        // An FF without FE is ordinary text, so reading returns to the start to deliver it.
        buffer->pubseekpos(0, std::ios::in);
      }
    }
  }
  const bool read = wide_ ? read_wide_line(line) : read_line_bytes(file_, kMethodLineBytes, line);
  if (!read) {
    ended_ = true;
    return false;
  }
  // Stripping comes after the test for the end, so a blank line is returned as empty with true.
  strip_line_end(line);
  return true;
}

bool MethodText::read_wide_line(std::string& line) {
  std::streambuf* buffer = file_.rdbuf();
  constexpr int kEnd = std::char_traits<char>::eof();
  for (;;) {
    const int low = buffer->sbumpc();
    const int high = low == kEnd ? kEnd : buffer->sbumpc();
    if (high == kEnd) break;  // the end, or half a unit before it
    const unsigned unit = static_cast<unsigned>(low) | (static_cast<unsigned>(high) << 8);
    line.push_back(unit > 0xFF ? '?' : static_cast<char>(unit));
    if (line.size() >= kMethodLineLimit) return false;
    // Tests the whole unit: 0x010A has LF as its low byte but becomes "?" and does not end the
    // line.
    if (unit == '\n') return true;
  }
  return !line.empty();
}

}  // namespace brenix
