// Similarity classes of the components of one component file.
#pragma once

#include <vector>

#include "main/engine/classification/class_spectra.h"

constexpr int kSimilarityThreshold = 80;
constexpr double kSimilaritySpread = 0.05;  // minutes a group must spread over to get a class

// (sum sqrt(A B))^2 / (sum A * sum B) * 100, truncated; 0 when a sum is 0.
int class_spectrum_similarity(const ClassSpectrum& a, const ClassSpectrum& b);
// Similarity class numbers (from 1, 0 for none) per component.
std::vector<int> classify_by_similarity(const std::vector<ClassSpectrum>& spectra);
