// The classifier library's entry points, through which the engine has spectra sorted into
// substructure classes.
//
// Export list (undecorated name: the decorated Windows name):
//   CalcMSclass: _CalcMSclass
#pragma once

#define MSCL001_API extern "C" __attribute__((visibility("default")))

constexpr int kClassifierNameCapacity = 13;  // a row name of up to 12 characters and its NUL

// Classifies spectra 1 to n: `highest_mz[s]` is spectrum s's highest m/z and `spectra[s]` its
// abundances in percent of its base peak for m/z 0 to that m/z (element 0 of both arrays unused).
// For each classifier row r (1 to `classifier_count`) and spectrum s it sets `answers[r][s]` (1
// yes, -1 no), `values[r][s]`, `second_values[r][s]` and the row name `names[r]`. Answers the
// number of rows set.
MSCL001_API int CalcMSclass(const char* class_file, int n, const int* highest_mz,
                            const float* const* spectra, float scale, int classifier_count,
                            char** names, signed char** answers, float** values,
                            float** second_values);
