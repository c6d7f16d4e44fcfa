// The synthetic example run: Gaussian elution profiles over a flat background with counting noise,
// as a scan list that the DATA.MS and .MSF writers take.
#include "datafiles/core/testing/example_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace {

constexpr double kBackgroundCounts = 20.0;  // mean counts of every m/z in every scan
constexpr double kPeakSigmaScans = 1.5;     // width of the elution profiles
constexpr std::uint32_t kFirstScanMs = 60000;
constexpr std::uint32_t kScanIntervalMs = 500;

// Counting noise drawn from the raw numbers of a fixed generator, so that the output does not
// depend on how a standard library implements its distributions: Poisson by multiplication for
// small means, its normal approximation (Box-Muller) above.
class CountingNoise {
 public:
  explicit CountingNoise(std::uint32_t seed) : generator_(seed) {}

  double draw(double mean) {
    if (mean < 30) {
      const double limit = std::exp(-mean);
      double product = uniform();
      int count = 0;
      while (product > limit) {
        product *= uniform();
        ++count;
      }
      return count;
    }
    const double gauss =
        std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * std::numbers::pi * uniform());
    return std::max(0.0, std::round(mean + gauss * std::sqrt(mean)));
  }

 private:
  double uniform() { return (static_cast<double>(generator_()) + 0.5) / 4294967296.0; }

  std::mt19937 generator_;
};

}  // namespace

std::vector<SyntheticScan> example_scans(const std::vector<ExampleCompound>& compounds,
                                         const SyntheticRunShape& shape) {
  CountingNoise noise(shape.seed);
  std::vector<SyntheticScan> scans;
  for (int s = 0; s < shape.scans; ++s) {
    SyntheticScan scan{kFirstScanMs + kScanIntervalMs * static_cast<std::uint32_t>(s), {}, 0};
    for (int mz = shape.high_mz; mz >= shape.low_mz; --mz) {
      double mean = kBackgroundCounts;
      for (const ExampleCompound& c : compounds) {
        const double z = (s - c.apex_scan) / kPeakSigmaScans;
        for (auto [peak, relative] : c.spectrum)
          if (peak == mz) mean += c.height * relative / 999.0 * std::exp(-0.5 * z * z);
      }
      const double counts = noise.draw(mean);
      if (counts <= 0) continue;
      scan.points.push_back({mz, counts});
      scan.total += counts;
    }
    scans.push_back(std::move(scan));
  }
  return scans;
}

const std::vector<ExampleCompound>& example_compounds() {
  static const std::vector<ExampleCompound> compounds = {
      {"Synthetic example compound A",
       {{57, 999}, {71, 640}, {85, 420}, {43, 380}, {99, 150}, {142, 60}},
       80.0,
       2.0e5},
      {"Synthetic example compound B",
       {{105, 999}, {77, 520}, {120, 330}, {51, 210}, {106, 90}},
       81.8,
       1.5e5},
      {"Synthetic example compound C",
       {{149, 999}, {121, 450}, {65, 300}, {164, 240}, {93, 180}},
       130.0,
       1.8e5},
      {"Synthetic example compound D",
       {{128, 999}, {102, 180}, {127, 140}, {64, 90}, {51, 70}},
       180.0,
       2.0e5},
      {"Synthetic example compound E",
       {{83, 999}, {55, 610}, {41, 480}, {98, 260}, {69, 120}, {166, 45}},
       181.5,
       1.6e5},
      {"Synthetic example compound F",
       {{207, 999}, {281, 620}, {73, 540}, {133, 210}, {191, 150}, {295, 80}},
       240.0,
       1.2e5},
  };
  return compounds;
}

std::string example_data_file(const std::vector<ExampleCompound>& compounds,
                              const SyntheticRunShape& shape) {
  return ms_data_file(example_scans(compounds, shape));
}

std::string example_library_text(const std::vector<ExampleCompound>& compounds) {
  std::string text =
      "COMMENT: Synthetic example library of made-up spectra, not measured; written by "
      "make_example_run for the synthetic example run EXAMPLE.D.\r\n\r\n";
  for (const ExampleCompound& c : compounds) {
    text += std::string("NAME:") + c.name + "\r\nNUM PEAKS:" + std::to_string(c.spectrum.size()) +
            "\r\n";
    for (auto [mz, relative] : c.spectrum)
      text += "(" + std::to_string(mz) + " " + std::to_string(relative) + ")";
    text += "\r\n\r\n";
  }
  return text;
}
