// The line reader: a line ends at LF, or at CR LF taken as one unit.
#include "jobs/services/library_line_reader.h"

bool LibraryLineReader::next(std::string_view& line, std::int64_t& line_start) {
  if (pushed_back_) {
    pushed_back_ = false;
  } else {
    if (!std::getline(in_, line_)) return false;
    line_offset_ = offset_;
    offset_ += static_cast<std::int64_t>(line_.size()) + (in_.eof() ? 0 : 1);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  }
  line = line_;
  line_start = line_offset_;
  return true;
}
