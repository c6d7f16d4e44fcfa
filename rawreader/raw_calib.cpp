// Coefficient and parameter texts, the calibration accessors and the evaluator.
#include "raw_calib.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mirell_exports.h"
#include "platform/c_locale.h"

namespace rawreader {
namespace {

bool g_root_mass = false;  // the process-wide root-mass switch, off at load

void copy_text(char* field, std::size_t room, std::string_view text) {
  // Text that does not fit is cut to leave room for the terminating zero: a field of 4 keeps "abc"
  // of "abcde". The copy is skipped for empty text, whose view may have no data pointer.
  std::size_t kept = text.size() < room ? text.size() : room - 1;
  if (kept > 0) std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

// The seven numbers of a parameter text into `numbers`, the names into `set`. The numbers go
// through a local array: a float of the packed record may lie unaligned.
void parse_params(const char* text, float (&numbers)[7], RawParamSet* set) {
  // Each step cuts one item off the front; once the text runs out, the remaining items are empty.
  std::string_view rest = text == nullptr ? "" : text;
  for (int i = 0; i < 7; ++i) {
    std::size_t comma = rest.find(',');
    numbers[i] = static_cast<float>(platform::atof_c(std::string(rest.substr(0, comma)).c_str()));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::size_t comma = rest.find(',');
  copy_text(set->reference_file, sizeof set->reference_file, rest.substr(0, comma));
  // Everything behind the comma after the reference name goes here, further commas included:
  // "ref,a,b" gives "ref" and "a,b".
  copy_text(set->acquisition_file, sizeof set->acquisition_file,
            comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1));
}

}  // namespace

// Degree 1 with coefficients 0 and 1 makes RawCalibEvaluate return the mass unchanged; the cleared
// type selects the plain polynomial.
void RawIdentityCoeffs(RawSegCoeffs* coeffs) {
  std::memset(coeffs, 0, sizeof *coeffs);
  coeffs->degree = 1;
  coeffs->coefficients[1] = 1.0;
}

// The segment count becomes 0, yet each segment holds the identity, so a caller that ignores a
// failure code still gets unchanged masses.
void RawFuncCalibReset(RawFuncCalib* calib) {
  std::memset(calib, 0, sizeof *calib);
  for (RawSegCoeffs& segment : calib->segments) RawIdentityCoeffs(&segment);
}

void RawParseParamSet(RawParamSet* set, const char* text) {
  // Clearing has to come before parsing, because parse_params writes the two file names straight
  // into the set.
  std::memset(set, 0, sizeof *set);
  float numbers[7];
  parse_params(text, numbers, set);
  for (int i = 0; i < 7; ++i) set->p[i] = numbers[i];
}

void RawParseStaticParamSet(RawParamSet* set, const char* text) {
  std::memset(set, 0, sizeof *set);
  float numbers[7];
  parse_params(text, numbers, set);
  // The static text lists the second pair first: one starting 10,20,30,40 ends as p[0] = 30, p[1]
  // = 40, p[2] = 10, p[3] = 20. The last three keep their places.
  set->p[2] = numbers[0];
  set->p[3] = numbers[1];
  set->p[0] = numbers[2];
  set->p[1] = numbers[3];
  for (int i = 4; i < 7; ++i) set->p[i] = numbers[i];
}

void RawCalibEvaluate(double mass, const RawSegCoeffs* coeffs, double* out) {
  if (coeffs == nullptr || out == nullptr) return;
  int degree = coeffs->degree;
  // A set parsed from a text without numbers has degree -1 and is turned away here. `*out` is then
  // left as it was, so callers should preset it.
  if (degree < 0 || degree >= kMaxCoefficients) return;
  bool root = coeffs->type == 1;
  double t = root ? std::sqrt(mass) : mass;
  double y = coeffs->coefficients[degree];
  // Horner's scheme from the highest coefficient down: coefficients 1, 2, 3 at mass 2 go 3, 8, 17.
  // For type 1 the polynomial runs on the square root of the mass and its result is squared.
  for (int k = degree - 1; k >= 0; --k) y = y * t + coeffs->coefficients[k];
  *out = root ? y * y : y;
}

}  // namespace rawreader

using namespace rawreader;

RawSegCoeffs* RawParseCaliCoeffs(RawSegCoeffs* coeffs, const char* text) {
  if (coeffs == nullptr) return coeffs;
  std::memset(coeffs, 0, sizeof *coeffs);
  int taken = 0;
  std::string_view rest = text == nullptr ? "" : text;
  // Items are the non-empty runs between commas; an item of blanks only is the number 0.
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string item(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // An empty item takes no coefficient place: "1,,2,T1" gives coefficients 1 and 2, degree 1 and
    // type 1.
    if (item.empty()) continue;
    std::size_t start = item.find_first_not_of(' ');
    if (start != std::string::npos && item[start] == 'T') {
      // The T item may stand anywhere in the list and does not count towards the degree. Numbers
      // beyond kMaxCoefficients are dropped.
      coeffs->type = static_cast<std::int32_t>(std::strtol(item.c_str() + start + 1, nullptr, 10));
    } else if (taken < kMaxCoefficients) {
      coeffs->coefficients[taken++] = platform::atof_c(item.c_str());
    }
  }
  coeffs->degree = taken - 1;
  return coeffs;
}

std::int32_t RawGetFuncCalib(const RawCalibInfo* calib, std::int32_t function, RawFuncCalib* out) {
  if (out == nullptr) return 0;
  // Resetting first means that every 0 answer with an `out` still leaves identity segments in it.
  RawFuncCalibReset(out);
  if (calib == nullptr || function <= 0 || function > calib->function_calib_count ||
      function > kMaxCalibFunctions)
    return 0;
  std::memcpy(out, &calib->functions[function - 1], sizeof *out);
  return 1;
}

// Does not raise function_calib_count, so RawGetFuncCalib refuses an entry stored beyond that
// count until the caller raises it.
std::int32_t RawSetFuncCalib(RawCalibInfo* calib, std::int32_t function, const RawFuncCalib* in) {
  if (calib == nullptr || in == nullptr || function < 1 || function > kMaxCalibFunctions) return 0;
  std::memcpy(&calib->functions[function - 1], in, sizeof *in);
  return 1;
}

std::int32_t RawGetFuncSegCoeffs(const RawFuncCalib* calib, std::int32_t segment,
                                 RawSegCoeffs* out) {
  if (out == nullptr) return 0;
  RawIdentityCoeffs(out);
  if (calib == nullptr) return 0;
  if (segment < 0) segment = 0;
  // A segment count above the array size rejects the whole record, even for segment 0; `out` then
  // keeps the identity set above.
  if (segment >= calib->segment_count || segment >= kMaxCalibSegments ||
      calib->segment_count > kMaxCalibSegments)
    return 0;
  std::memcpy(out, &calib->segments[segment], sizeof *out);
  return 1;
}

// A negative segment means the first, as in RawGetFuncSegCoeffs. The segment count is left alone,
// so the caller must set it for the new segment to be readable.
std::int32_t RawSetFuncSegCoeffs(RawFuncCalib* calib, std::int32_t segment,
                                 const RawSegCoeffs* in) {
  if (calib == nullptr || in == nullptr) return 0;
  if (segment < 0) segment = 0;
  if (segment >= kMaxCalibSegments) return 0;
  std::memcpy(&calib->segments[segment], in, sizeof *in);
  return 1;
}

std::int32_t RawFuncDefaultCalib(const RawCalibInfo* calib, const RawFuncInfo* info,
                                 RawFuncCalib* out) {
  if (out == nullptr) return 0;
  RawFuncCalibReset(out);
  if (calib == nullptr || info == nullptr) return 0;
  out->segment_count = 1;
  // Function types 6 to 9 and 11 take the MS2 coefficients, all others the MS1 ones.
  out->segments[0] =
      ::RawReadGetFuncCalibNum(function_type(*info)) == 2 ? calib->ms2_dynamic : calib->ms1_dynamic;
  return 1;
}

// Hands back the flag it was given, not the previous setting. The switch affects later
// RawIsRootMassCalibration calls for all data sets.
std::int32_t RawUseRootMassCali(std::int32_t flag) {
  g_root_mass = flag != 0;
  return flag;
}

std::int32_t RawIsRootMassCalibration(const RawFuncInfo* info) {
  if (!g_root_mass || info == nullptr) return 0;
  switch (function_type(*info)) {
    case 13:
    case 15:
    case 16:
    case 18:
      return 1;
    case 17: {
      // Maldi TOF keeps its root-mass condition in the word at offset 24.
      std::uint16_t condition;
      // Copied bytewise because the field may lie unaligned in the packed record. Only a zero word
      // means root mass.
      std::memcpy(&condition, reinterpret_cast<const unsigned char*>(info) + 24, sizeof condition);
      return condition == 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}
