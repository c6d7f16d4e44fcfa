// The net factor's terms that are the same for every entry of a search.
#include "main/engine/search/match_terms.h"

namespace {

constexpr double kPurityWeight = 0.6;
constexpr double kMaxPurityTerm = 4.0;
constexpr double kNoiseExponent = 0.2;
constexpr double kNoisiestQuality = 0.1;  // at or below, the noise factor is fixed
constexpr double kNoisiestFactor = 0.6;

}  // namespace

double peak_count_factor(int matched) {
  switch (matched) {
    case 1:
      return 0.79;
    case 2:
      return 0.88;
    case 3:
      return 0.94;
    case 4:
      return 0.97;
    default:
      return 1.0;
  }
}

double net_purity_term(const SearchHitList& list) {
  return std::min(1 + kPurityWeight * std::log(list.signal_fraction), kMaxPurityTerm);
}

double net_noise_factor(const SearchHitList& list) {
  double quality = 1 - list.noise / kAbundanceScale;
  return quality > kNoisiestQuality ? std::pow(quality, kNoiseExponent) : kNoisiestFactor;
}
