// The numeric table of an ASCII signal file: runs of number characters read as rows of floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

namespace dorax {

constexpr int kAsciiLineBytes = 799;   // bytes taken for one line at most
constexpr int kAsciiMaxNumbers = 101;  // numbers taken from one line: the time and 100 signals
constexpr int kAsciiBlockRows = 100;   // rows held by one block of the row store

// A time column and up to 100 signal columns. Lines are the runs of the characters that numbers
// are written with (digits, blanks, tabs, quotes, commas, ".", "-", "+", "e", "E"); text between
// them (titles, units, line ends) is passed over, and runs without a number are skipped.
class AsciiTable {
 public:
  AsciiTable();

  // Reads the whole table from the start of `input`: 0; 1 when it holds no row, when a row has
  // fewer numbers than the first, or when a second row follows a one-column first row (the rows
  // are dropped then); 5 when memory runs out. The stream's error state is cleared at the end.
  std::int16_t Read(std::istream& input);

  int columnCount() const { return columnCount_; }  // the time and the signals
  std::int32_t rowCount() const { return rowCount_; }
  // Column 0 is the time, column k signal k; `row` from 0.
  float Value(std::int32_t row, int column) const;

  double timeMinimum;
  double timeMaximum;
  double columnMinimum[kAsciiMaxNumbers];  // signal column k at k - 1; DBL_MAX while unseen
  double columnMaximum[kAsciiMaxNumbers];  // -DBL_MAX while unseen

 private:
  void Reset();
  // Takes the numbers of one line; false when it is no data line and is skipped.
  static bool ParseLine(const char* run, std::size_t length, double* numbers, int& count);
  // 0, or the status that ends the reading.
  std::int16_t AddRow(const double* numbers, int count);

  int columnCount_ = 0;
  std::int32_t rowCount_ = 0;
  std::vector<std::vector<float>> blocks_;  // kAsciiBlockRows rows of columnCount_ floats each
};

}  // namespace dorax
