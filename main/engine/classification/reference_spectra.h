// The built-in reference spectra and aromatic patterns: the reference-spectrum score by base peak,
// the cleaning of a spectrum, its pattern and the aromatic score.
#pragma once

#include <array>
#include <vector>

// One peak of a scaled spectrum: abundances 0 to 999 of the largest, peaks in ascending m/z.
struct ScaledPeak {
  int mz = 0;
  int abundance = 0;
};

constexpr int kMaxReferencePeaks = 40;  // a spectrum with more peaks matches no reference spectrum

// 1000 less the abundance differences of the peaks the spectrum shares with the reference of its
// base peak (78, 79, 82, 94, 98, 110, 128, 140); 0 with more than 40 peaks or no such reference.
int reference_spectrum_score(const std::vector<ScaledPeak>& spectrum, int base_peak);

// The class score of a reference or pattern score: above 930 100 ... 800 or less 0.
int reference_class_score(int score);

// The spectrum cleaned for the aromatic test: weak and isolated peaks removed, rescaled to 999;
// empty when nothing is left.
std::vector<ScaledPeak> clean_aromatic_spectrum(const std::vector<ScaledPeak>& spectrum);

struct SpectrumPattern {
  int base_peak = 0;
  int region = 0;                     // 1: m/z up to 90, 2: 91 to 150, 3: above 150
  std::array<int, 3> regions = {};    // signal per region in percent of the largest region
  std::array<int, 14> classes = {};   // signal per m/z mod 14 in percent of the largest class
  std::array<int, 4> strongest = {};  // the four strongest classes, falling, ties lower first
};

// The pattern of a cleaned spectrum.
SpectrumPattern spectrum_pattern(const std::vector<ScaledPeak>& cleaned);

// The score 0..1000 of pattern `p` against the reference pattern `r`.
int pattern_score(const SpectrumPattern& p, const SpectrumPattern& r);

// The reference patterns of aromatic compounds.
const std::vector<SpectrumPattern>& aromatic_patterns();

// The aromatic class score of a scaled spectrum, with the raw score in `raw`; 0 when nothing is
// left after cleaning.
int aromatic_score(const std::vector<ScaledPeak>& spectrum, int* raw);

// The reference spectrum of a base peak, or null.
const std::vector<ScaledPeak>* reference_spectrum(int base_peak);
