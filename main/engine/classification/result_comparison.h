// The comparison of the components of a component file with those of a second file.
#pragma once

#include <string>
#include <vector>

#include "main/engine/classification/class_spectra.h"

constexpr double kMatchScore = 0.6;  // a comparison score above this is a match

// The comparison score 5 / (|dRT| + 5) * max(V_all, V_clean) of two components.
double comparison_score(const ClassSpectrum& x, const ClassSpectrum& y);
// Per component of `file` its mark against `other` ("Match", "Match! Match/Larger",
// "Unique/Trace", "Unique/Significant"; empty without |RT).
std::vector<std::string> compare_with_other_result(const std::vector<ClassSpectrum>& file,
                                                   const std::vector<ClassSpectrum>& other,
                                                   double min_sn);
