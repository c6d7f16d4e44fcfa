// Comparing a component's spectrum with the library entries: the four-peak screen, the five match
// factors, the net factor with its adjustments and the verdict.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/search_hit_list.h"
#include "platform/thread_pool.h"

constexpr int kTicModelMz = 1;  // model m/z of a component modelled on the TIC

// How spectra are weighted and damped. Mass weighting (weight m/z squared) is off for SIM
// instruments, which also skip the net factor's adjustments.
struct MatchOptions {
  bool mass_weighting = true;
  bool damped = false;
  double damping = 0;  // x of z * 999 / (x * z + 999) for clean peaks
};

// Mass weighting unless the scan-direction code is that of a SIM instrument (3 or -3).
bool uses_mass_weighting(const AnalysisParameters& parameters);

struct SpectrumSummary {
  int peak_count = 0;
  double clean_sum = 0;
  double weighted_clean_sum = 0;
  double weighted_flagged_sum = 0;
};

struct ComparisonFigures {
  double peak_spread = 0;  // sum of the clean matches over the largest one
  double flagged_share = 0;
  double library_sum = 0;
};

// Searches every entry of the store with the list's query; spectrum figures start at `first_mz`.
// A hit whose record text cannot be read is left out. Returns the hit count (at most 500). The
// entries are compared on the pool's threads; the hits and their order are those of one entry
// after the other in library order. With mass weighting, an entry whose bound (match_bound.h) lies
// below the early reject is not compared; the best factors are those a comparison of every
// screened entry gives.
int search_library(LibraryStore& store, SearchHitList* list, int first_mz,
                   const MatchOptions& options,
                   platform::ThreadPool& pool = platform::shared_thread_pool());

// True when the entry's four largest peaks within the list's m/z range may match the spectrum.
bool prescreen_entry(const LibraryEntry& entry, const SearchHitList& list);
// The same screen of an entry's screen peaks.
bool screen_passes(const ScreenPeaks& screen, const SearchHitList& list);

// A query's spectrum as the screen of many entries reads it: its value at every 16-bit m/z found
// without a test of the range (0 outside the spectrum).
class ScreenSpectrum {
 public:
  explicit ScreenSpectrum(const SearchHitList& list);
  double at(std::int16_t mz) const {
    return values_[std::min<std::size_t>(static_cast<std::uint16_t>(mz), kSearchSpectrumLength)];
  }

 private:
  std::array<double, kSearchSpectrumLength + 1> values_{};  // the last for every m/z beyond
};
// The screen of an entry's screen peaks against the spectrum, as screen_passes(screen, list).
bool screen_passes(const ScreenPeaks& screen, const ScreenSpectrum& spectrum);

// Sums the query spectrum from `first_mz` up to the list's high m/z.
SpectrumSummary summarise_spectrum(const SearchHitList& list, int first_mz,
                                   const MatchOptions& options);

// Fills the hit's match factors for the entry and returns the comparison figures.
ComparisonFigures compute_match_factors(SearchHit* hit, const SearchHitList& list,
                                        const LibraryEntry& entry, const SpectrumSummary& summary,
                                        const MatchOptions& options);

// Builds the hit's net factor with its terms; 1 when the entry is a hit, else 0.
// `first_mz` starts the damped summary of a spectrum whose matches are spread thin.
int judge_hit(SearchHit* hit, const SearchHitList& list, const LibraryEntry& entry,
              const ComparisonFigures& figures, int first_mz, const MatchOptions& options);
