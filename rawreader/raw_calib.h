// The mass-calibration records of a RAW data set (coefficient sets, per-function calibrations,
// acquisition parameter sets, the calibration record) and the operations on them.
#pragma once

#include <cstdint>

#include "raw_formats.h"

constexpr int kMaxCoefficients = 6;    // c0..c5: degree 0..5
constexpr int kMaxCalibSegments = 12;  // mass segments of one function's calibration
constexpr int kMaxCalibFunctions = 8;  // functions with a calibration of their own
constexpr int kParamNameRoom = 10;     // a file name of a parameter set, zero-terminated

#pragma pack(push, 1)
// One calibration polynomial.
struct RawSegCoeffs {
  std::int32_t degree;                    // coefficients - 1; -1 when the text held no number
  double coefficients[kMaxCoefficients];  // c0 the constant term
  std::int32_t type;                      // 0 polynomial in the mass, 1 in its square root, squared
};
// The calibration of one function: its segments and an optional modification applied after.
struct RawFuncCalib {
  std::int32_t segment_count;  // 0..12
  RawSegCoeffs segments[kMaxCalibSegments];
  std::int32_t modified;  // non-zero: apply the modification after the segment
  RawSegCoeffs modification;
};
// One set of calibration acquisition parameters.
struct RawParamSet {
  float p[7];  // mass from, mass to, scan time, inter-scan delay, LM and HM resolution, ion energy
  char reference_file[kParamNameRoom];
  char acquisition_file[kParamNameRoom];
};
struct RawCalibInfo {
  RawSegCoeffs ms1_static;
  RawParamSet ms1_static_params;
  RawSegCoeffs ms1_dynamic;
  RawParamSet ms1_dynamic_params;
  char reserved1[60];
  RawParamSet ms1_fast_params;
  std::int32_t ms1_lag;
  RawSegCoeffs ms2_static;
  RawParamSet ms2_static_params;
  RawSegCoeffs ms2_dynamic;
  RawParamSet ms2_dynamic_params;
  char reserved2[60];
  RawParamSet ms2_fast_params;
  std::int32_t ms2_lag;
  char reserved3[88];
  char cal_date[20];
  char cal_time[20];
  std::int32_t function_calib_count;  // may exceed 8
  RawFuncCalib functions[kMaxCalibFunctions];
};
#pragma pack(pop)
static_assert(sizeof(RawSegCoeffs) == 56);
static_assert(sizeof(RawFuncCalib) == 736);
static_assert(sizeof(RawParamSet) == 48);
static_assert(sizeof(RawCalibInfo) == 6660);

namespace rawreader {

// Degree 1, c1 = 1, type 0.
void RawIdentityCoeffs(RawSegCoeffs* coeffs);
// All zero, the 12 segments the identity.
void RawFuncCalibReset(RawFuncCalib* calib);
// The seven numbers into p0..p6, then the reference name up to the next comma and the
// acquisition name (the rest); names cut to their fields.
void RawParseParamSet(RawParamSet* set, const char* text);
// The same text with the mass range first: numbers 1, 2 to p2, p3, numbers 3, 4 to p0, p1.
void RawParseStaticParamSet(RawParamSet* set, const char* text);
// The calibrated mass; `out` untouched for a degree outside 0..5.
void RawCalibEvaluate(double mass, const RawSegCoeffs* coeffs, double* out);

}  // namespace rawreader
