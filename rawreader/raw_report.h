// The experiment report of a RAW data set: the caller's text buffer it is appended to, and the
// printers of its coefficient texts and page rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "raw_calib.h"
#include "raw_report_tables.h"

namespace rawreader {

// A caller's buffer of `size` characters plus the terminating zero. Every piece is cut to the
// room left, and the zero always stays within the buffer, so a full buffer simply cuts the report.
class RawReportText {
 public:
  RawReportText(char* buffer, std::int32_t size);
  void append(std::string_view piece);
  // Appends the text of component file `code` as far as the room allows; false when it is missing.
  bool append_file(std::int32_t handle, int code);
  // Zeroes the buffer from the end of the text to its last byte.
  void zero_rest();
  std::size_t length() const { return length_; }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// A number as the report writes it: "%e" in the C locale.
std::string RawReportNumber(double value);
// `text` left-justified in `width` columns.
std::string RawReportPadded(int width, std::string_view text);
// The integer part of a stored value; NaN gives 0 and values beyond the int range its ends.
int RawIntegerPart(double value);
// Experiment record `record` as a page of 104 bytes; false when it is missing or empty.
bool RawReadPage(std::int32_t handle, int record, unsigned char* page);

// "None" for the identity up to the degree, else the polynomial, highest power first.
std::string RawCoeffText(const RawSegCoeffs& coeffs);
// Rows of a page table with the values of `page` (104 bytes).
void RawInfoPageRows(RawReportText& text, const RawPageRow* rows, const unsigned char* page);
// Pressure rows of `model` with the values of `page`; electrospray and APcI modes leave some out.
void RawInfoPressureRows(RawReportText& text, const RawPressureRow* rows, const unsigned char* page,
                         int model, int ion_mode);
// Inlet or autosampler rows, each with the experiment record it names; a missing or empty record
// ends the rows.
void RawInfoInletRows(std::int32_t handle, RawReportText& text, const RawInletRow* rows);

}  // namespace rawreader
