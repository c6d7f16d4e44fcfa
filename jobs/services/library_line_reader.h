// Lines of text files read as bytes, each with the byte offset of its start, for the readers of
// library, component and result texts in the engine and the job library.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// Lines of a library text with the byte offset of each line start, whatever ends the lines (LF or
// CR LF). Every line comes whole, however long: a peak list cut inside a number would pair the
// wrong values.
class LibraryLineReader {
 public:
  explicit LibraryLineReader(std::istream& in, std::int64_t start = 0) : in_(in), offset_(start) {}

  // The next line without its line end; false at the end of the text.
  bool next(std::string_view& line, std::int64_t& line_start);
  // Hands the line just read out again at the next call (after a successful next()).
  void push_back() { pushed_back_ = true; }

 private:
  std::istream& in_;
  std::int64_t offset_;  // where the next line of the stream starts
  std::string line_;     // the current line without its line end
  std::int64_t line_offset_ = 0;
  bool pushed_back_ = false;
};
