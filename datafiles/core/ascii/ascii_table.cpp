// Reading the rows of an ASCII signal table.
#include "datafiles/core/ascii/ascii_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/stream_length.h"
#include "platform/c_locale.h"

namespace dorax {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;  // bytes read from the stream at a time

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '"' || c == '\t' || c == ',' ||
         c == '-' || c == '+' || c == 'e' || c == 'E';
}

// The file's bytes from a moving position, read in chunks so that a line never costs a seek.
class ByteWindow {
 public:
  ByteWindow(std::istream& input, std::int64_t size) : input_(input), left_(size) {}

  // Makes at least `count` bytes available from the position where the file has them; returns
  // how many are available (0: the file is used up or the stream failed).
  std::size_t Fill(std::size_t count) {
    if (buffer_.size() - begin_ < count && left_ > 0 && input_.good()) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
      begin_ = 0;
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::int64_t>(left_, std::max(count, kChunkBytes)));
      const std::size_t kept = buffer_.size();
      buffer_.resize(kept + wanted);
      input_.read(buffer_.data() + kept, static_cast<std::streamsize>(wanted));
      const auto got = static_cast<std::size_t>(std::max<std::streamsize>(input_.gcount(), 0));
      buffer_.resize(kept + got);
      left_ = got < wanted ? 0 : left_ - static_cast<std::int64_t>(got);
    }
    return buffer_.size() - begin_;
  }
  const char* data() const { return buffer_.data() + begin_; }
  void Advance(std::size_t count) { begin_ += count; }

 private:
  std::istream& input_;
  std::int64_t left_;  // bytes of the file not read yet
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
};

// A value beyond the float range becomes an infinity of its sign, as the conversion would give.
float ToFloat(double value) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return value > 0 ? kInfinity : -kInfinity;
  return static_cast<float>(value);
}

}  // namespace

AsciiTable::AsciiTable() {
  Reset();
}

void AsciiTable::Reset() {
  timeMinimum = DBL_MAX;
  timeMaximum = -DBL_MAX;
  std::fill(std::begin(columnMinimum), std::end(columnMinimum), DBL_MAX);
  std::fill(std::begin(columnMaximum), std::end(columnMaximum), -DBL_MAX);
  columnCount_ = 0;
  rowCount_ = 0;
  blocks_.clear();
}

float AsciiTable::Value(std::int32_t row, int column) const {
  const auto block = static_cast<std::size_t>(row / kAsciiBlockRows);
  const auto index = static_cast<std::size_t>(row % kAsciiBlockRows * columnCount_ + column);
  return blocks_[block][index];
}

std::int16_t AsciiTable::Read(std::istream& input) {
  Reset();
  const std::int64_t size = StreamLength(input);
  input.seekg(0, std::ios::beg);

  std::int16_t answer = kStatusOk;
  try {
    ByteWindow window(input, size);
    double numbers[kAsciiMaxNumbers];
    while (answer == kStatusOk) {
      const std::size_t available =
          std::min<std::size_t>(window.Fill(kAsciiLineBytes), kAsciiLineBytes);
      if (available == 0) break;
      const char* line = window.data();
      std::size_t length = 0;
      while (length < available && IsNumberCharacter(line[length])) ++length;
      int count = 0;
      if (ParseLine(line, length, numbers, count)) answer = AddRow(numbers, count);
      window.Advance(length);
      // On to the next number character, past any text between the runs.
      for (std::size_t held = window.Fill(1); held > 0; held = window.Fill(1)) {
        const char* bytes = window.data();
        std::size_t skip = 0;
        while (skip < held && !IsNumberCharacter(bytes[skip])) ++skip;
        window.Advance(skip);
        if (skip < held) break;
      }
    }
    if (answer == kStatusOk && rowCount_ == 0) answer = kStatusReadFailure;
  } catch (const std::bad_alloc&) {
    answer = kStatusNoMemory;
  }
  if (answer != kStatusOk) Reset();
  input.clear();
  return answer;
}

bool AsciiTable::ParseLine(const char* run, std::size_t length, double* numbers, int& count) {
  char text[kAsciiLineBytes + 1];
  std::memcpy(text, run, length);
  std::size_t end = 0;  // just behind the last digit
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '"' || text[i] == '\t' || text[i] == ',') text[i] = ' ';
    if (text[i] >= '0' && text[i] <= '9') end = i + 1;
  }
  text[end] = '\0';
  const char* position = text;
  const char* const stop = text + end;
  count = 0;
  while (position < stop && count < kAsciiMaxNumbers) {
    char* next = nullptr;
    const double value = platform::strtod_c(position, &next);
    if (next == position) {
      if (count == 0) return false;
      // No number here: the row is filled with zeros without moving on.
      numbers[count++] = 0;
      continue;
    }
    numbers[count++] = value;
    position = next;
  }
  return count > 0;
}

std::int16_t AsciiTable::AddRow(const double* numbers, int count) {
  if (rowCount_ == 0) {
    columnCount_ = count;
  } else if (count < columnCount_ || columnCount_ < 2) {
    return kStatusReadFailure;
  }
  if (rowCount_ % kAsciiBlockRows == 0) {
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() + kAsciiBlockRows);
    blocks_.emplace_back();
    blocks_.back().reserve(static_cast<std::size_t>(kAsciiBlockRows * columnCount_));
  }
  std::vector<float>& block = blocks_.back();
  for (int column = 0; column < columnCount_; ++column) {
    const float value = ToFloat(numbers[column]);
    block.push_back(value);
    if (column == 0) {
      timeMinimum = std::min<double>(timeMinimum, value);
      timeMaximum = std::max<double>(timeMaximum, value);
    } else {
      columnMinimum[column - 1] = std::min<double>(columnMinimum[column - 1], value);
      columnMaximum[column - 1] = std::max<double>(columnMaximum[column - 1], value);
    }
  }
  ++rowCount_;
  return kStatusOk;
}

}  // namespace dorax
