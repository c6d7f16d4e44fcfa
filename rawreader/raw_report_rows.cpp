// The report's text buffer, coefficient texts and the printers of page, pressure and inlet rows.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "mirell_exports.h"
#include "platform/c_locale.h"
#include "raw_errors.h"
#include "raw_experiment.h"
#include "raw_files.h"
#include "raw_report.h"

namespace rawreader {
namespace {

// The value and units of one inlet row, and how many of the following rows it makes skip.
struct InletValue {
  std::string text;
  // Cleared for an injector that is not installed, so that no unit is printed after the words.
  bool units = true;
  // Counted in table rows from the next one on; RawInfoInletRows does the skipping.
  int skip = 0;
};

// Picks the text by the row's exact label, so a label changed in the tables falls through to the
// plain number at the end. Codes and on/off tests use the truncated value n, while printed numbers
// use v times scale.
InletValue inlet_value(std::string_view label, float v, float scale, bool use_solvent) {
  int n = RawIntegerPart(v);
  auto on_off = [n] { return RawValueName(RawValueTable::kOnOffUpper, n != 0 ? 1 : 0); };
  InletValue value;
  if (label == "Injection Point:") {
    value.text = RawValueName(RawValueTable::kInjectionPoint, n);
  } else if (label == "On Column Injection:" || label == "Dump Valve:" ||
             label == "Cryogenic Cooling:") {
    value.text = on_off();
  } else if (label == "Solvent Used:") {
    // A zero "Use Solvent:" row earlier in the same table overrides the solvent code stored here.
    value.text = use_solvent ? RawValueName(RawValueTable::kSolvent, n) : "NONE";
  } else if (label == "TIC Ramp Control:" || label == "Temp Control:") {
    value.text = on_off();
    // The counts are tied to the table layout: one dependent row after "Temp Control:" and three
    // after "TIC Ramp Control:".
    if (n == 0) value.skip = label == "Temp Control:" ? 1 : 3;
  } else if (label == "DPFC Left Channel:" || label == "DPFC Right Channel:") {
    value.text = RawValueName(RawValueTable::kDpfc, n);
    if (n == 0) value.skip = 16;  // a manual channel has no settings
  } else if (label == "Injector A:" || label == "Injector B:") {
    // The test is on the truncated value, so 0.5 counts as not installed while 1.5 prints as a
    // number.
    if (n != 0) {
      value.text = RawReportNumber(v * scale);
    } else {
      value.text = "Not Installed";
      value.units = false;
    }
  } else if (label == "Detector A:" || label == "Detector B:") {
    if (n != 0) {
      value.text = RawValueName(RawValueTable::kDetector, n);
    } else {
      value.text = "Not Installed";
      value.skip = 5;
    }
  } else {
    value.text = RawReportNumber(v * scale);
  }
  return value;
}

bool is_gas_flow(std::string_view label) {
  return label == "Gas Flow:" || label == "Neb Gas Flow:" || label == "Drying Gas Flow:";
}

bool model_in(int model, std::initializer_list<int> models) {
  return std::find(models.begin(), models.end(), model) != models.end();
}

}  // namespace

// Six decimals and an exponent: 1.5 gives "1.500000e+00", which is 12 characters and so wider than
// the value columns of 6 and 7.
std::string RawReportNumber(double value) {
  return platform::format_c("%e", value);
}

// The precision passes the view's length, as its data need not end in a zero. The width is only a
// minimum: shorter text is filled with blanks on the right and longer text is kept whole.
std::string RawReportPadded(int width, std::string_view text) {
  return platform::format_c("%-*.*s", width, static_cast<int>(text.size()), text.data());
}

// Truncates toward zero and clamps to the int range first, because converting an out-of-range
// floating value to int is undefined. For example, 2.9 gives 2, -2.9 gives -2 and 1e12 gives
// 2147483647.
int RawIntegerPart(double value) {
  // NaN is the one value that differs from itself; it becomes 0.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

// `page` must have room for kExptPageSize bytes. A read that succeeds but delivers no bytes counts
// as a failure too.
bool RawReadPage(std::int32_t handle, int record, unsigned char* page) {
  std::int32_t length = kExptPageSize;
  return RawReadExperimentInfo(handle, record, &length, page) == 0 && length > 0;
}

// `buffer` needs size + 1 bytes, since the closing zero may land at index `size`. With a size of 0
// or less, one byte is still written.
RawReportText::RawReportText(char* buffer, std::int32_t size)
    : buffer_(buffer), size_(size > 0 ? static_cast<std::size_t>(size) : 0) {
  buffer_[0] = '\0';
}

// Text that does not fit is cut without a signal. Because length_ never passes size_, the
// subtraction cannot wrap around.
void RawReportText::append(std::string_view piece) {
  std::size_t n = std::min(piece.size(), size_ - length_);
  std::memcpy(buffer_ + length_, piece.data(), n);
  length_ += n;
  buffer_[length_] = '\0';
}

// The first call, with no destination, only finds out whether the file can be read; failure there
// leaves the text as it was. After that the result is true, even when no room is left.
bool RawReportText::append_file(std::int32_t handle, int code) {
  std::uint32_t file_size = 0;
  if (RawReadWholeFile(handle, code, 0, &file_size, nullptr) != kRawOk) return false;
  // The file is read into the room that is left and no further: the zero stays within the buffer.
  std::uint32_t got = static_cast<std::uint32_t>(size_ - length_);
  // Counts up to the first zero byte in the file, so later appends continue directly after its
  // text. If this read fails, length_ stays and the zero below cuts off whatever was written.
  if (got > 0 && RawReadWholeFile(handle, code, 0, &got, buffer_ + length_) == kRawOk)
    length_ += strnlen(buffer_ + length_, got);
  buffer_[length_] = '\0';
  return true;
}

// The extra byte is the closing zero's place at index size_, so the whole buffer of size_ + 1
// bytes is defined afterwards.
void RawReportText::zero_rest() {
  std::memset(buffer_ + length_, 0, size_ - length_ + 1);
}

std::string RawCoeffText(const RawSegCoeffs& coeffs) {
  // Keeps a degree taken from the data within the coefficient array.
  int degree = std::min(coeffs.degree, kMaxCoefficients - 1);
  bool identity = true;
  for (int k = 0; k <= degree; ++k)
    if (coeffs.coefficients[k] != (k == 1 ? 1.0 : 0.0)) identity = false;
  // The polynomial 0 + 1*x changes nothing and is reported as "None", without the type suffix.
  if (identity) return "None";
  std::string text;
  // Highest power first: degree 1 with coefficients 0.5 and 2 gives "2.000000e+00*x
  // +5.000000e-01".
  for (int k = degree; k >= 0; --k) {
    double c = coeffs.coefficients[k];
    if (c == 0) continue;
    if (k == 0)
      text += RawReportNumber(c);
    else if (k == 1)
      text += RawReportNumber(c) + "*x +";
    else
      text += RawReportNumber(c) + platform::format_c("*x^%i + ", k);
  }
  if (coeffs.type == 1)
    text += ", Root Mass";
  else if (coeffs.type != 0)
    text += ", Unknown";
  return text;
}

void RawInfoPageRows(RawReportText& text, const RawPageRow* rows, const unsigned char* page) {
  for (const RawPageRow* row = rows; row->label != nullptr; ++row) {
    text.append(RawReportPadded(20, row->label));
    // Headings and blanked rows print their padded label alone.
    if (row->position != -1 && row->blank == 0) {
      float v = RawPageFloat(page, row->position);
      std::string_view label = row->label;
      text.append(RawReportPadded(6, label == "Aperture Size:"
                                         ? RawValueName(RawValueTable::kAperture, RawIntegerPart(v))
                                         : RawReportNumber(v)));
      if (row->units != nullptr) text.append(platform::format_c(" %11s", row->units));
    }
    text.append("\r\n");
  }
}

void RawInfoPressureRows(RawReportText& text, const RawPressureRow* rows, const unsigned char* page,
                         int model, int ion_mode) {
  bool api = RawIsAPIIonMode(ion_mode) != 0;
  for (const RawPressureRow* row = rows; row->label != nullptr; ++row) {
    std::string_view label = row->label;
    // The row is left out as a whole, before its label is appended, so no empty line remains.
    if (api && label == "Source Vacuum:" && model_in(model, {0, 1, 5, 7, 8, 9, 12, 13, 14}))
      continue;
    if (api && label == "Inlets:" && model_in(model, {1, 5, 7, 8, 9, 12, 14})) continue;
    text.append(RawReportPadded(20, label));
    if (row->position != -1 && row->blank == 0) {
      float v = RawPageFloat(page, row->position);
      std::string value;
      // Reads position 1 of the page directly, not through the row, so this must stay in step with
      // the table's "Analyser Backing:" row.
      if (model == 0 && label == "Analyser Backing:" && RawPageFloat(page, 1) > 60)
        value = "OFF";
      else if (model == 0 && label == "Source Backing:" && RawPageFloat(page, 0) > 60)
        value = "OFF";
      else if (is_gas_flow(label))
        value = v <= row->off_threshold ? "OFF" : v >= row->maximum ? "MAX" : RawReportNumber(v);
      else if (v <= 0)
        value = "FAIL";
      else if (v <= row->off_threshold)
        value = "<" + RawReportNumber(row->off_threshold);
      else
        value = v >= row->maximum ? "OFF" : RawReportNumber(v);
      // Every branch above has set a text by now. For the "Inlets:" row, with limits 1e-05 and 10,
      // a value of 0 gives "FAIL", 5e-06 gives "<1.000000e-05" and 12 gives "OFF".
      text.append(RawReportPadded(7, value));
      if (row->units != nullptr) text.append(platform::format_c(" %11s", row->units));
    }
    text.append("\r\n");
  }
}

void RawInfoInletRows(std::int32_t handle, RawReportText& text, const RawInletRow* rows) {
  unsigned char page[kExptPageSize];
  int current = -1;  // the record in `page`; every call reads its records anew
  bool use_solvent = false;
  // A null table, as returned for an unknown inlet or autosampler type, prints nothing.
  for (const RawInletRow* row = rows; row != nullptr && row->label != nullptr; ++row) {
    if (row->record != -1 && row->record != current) {
      // A page that cannot be read ends the table; the rows already printed stay in the text.
      if (!RawReadPage(handle, row->record, page)) return;
      current = row->record;
    }
    std::string_view label = row->label;
    float v = row->record != -1 ? RawPageFloat(page, row->position) : 0;
    // This row only sets the state for a later "Solvent Used:" row and prints no line itself.
    if (label == "Use Solvent:") {
      use_solvent = v != 0;
      continue;
    }
    text.append(row->record != -1 ? RawReportPadded(22, label) : std::string(label));
    int skip = 0;
    if (row->record != -1 && row->position != -1 && row->blank == 0) {
      InletValue value = inlet_value(label, v, row->scale, use_solvent);
      text.append(RawReportPadded(6, value.text));
      if (value.units && row->units != nullptr)
        text.append(platform::format_c(" %11s", row->units));
      skip = value.skip;
    }
    text.append("\r\n");
    // Stops at the last row before the end marker, so that the loop's own step lands on the marker
    // and not behind it. A manual DPFC channel moves 16 rows on, and that step then reaches the
    // next channel.
    for (; skip > 0 && row[1].label != nullptr; --skip) ++row;
  }
}

}  // namespace rawreader
