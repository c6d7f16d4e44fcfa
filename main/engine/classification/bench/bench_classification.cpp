// Similarity classes of 4,000 synthetic components and their comparison with a second file of
// 4,000: 150 peaks each over m/z 40-400, a tenth of them in groups of similar spectra.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "main/engine/classification/class_spectra.h"
#include "main/engine/classification/classification.h"
#include "main/engine/classification/result_comparison.h"
#include "main/engine/classification/similarity_classes.h"

namespace {

constexpr int kComponents = 4000;
constexpr int kPeaks = 150;
constexpr int kGroupSize = 4;

// A spectrum of 150 peaks at distinct m/z from 40 to 400.
std::vector<ClassPeak> random_peaks(std::mt19937& random) {
  std::vector<int> masses(361);
  std::iota(masses.begin(), masses.end(), 40);
  std::shuffle(masses.begin(), masses.end(), random);
  masses.resize(kPeaks);
  std::sort(masses.begin(), masses.end());
  std::uniform_int_distribution<int> abundance(1, 999);
  std::vector<ClassPeak> peaks;
  for (int mz : masses) peaks.push_back({mz, abundance(random), 0});
  return peaks;
}

// The peaks with each abundance changed by up to 10 %.
std::vector<ClassPeak> perturbed(std::vector<ClassPeak> peaks, std::mt19937& random) {
  std::uniform_real_distribution<double> factor(0.9, 1.1);
  for (ClassPeak& p : peaks)
    p.abundance = std::max(1, static_cast<int>(p.abundance * factor(random)));
  return peaks;
}

ClassSpectrum component(std::vector<ClassPeak> peaks, double rt, double sn) {
  ClassSpectrum c;
  c.has_rt = true;
  c.rt = rt;
  c.sn = sn;
  c.peaks = std::move(peaks);
  c.peak_count = static_cast<int>(c.peaks.size());
  c.highest_mz = c.peaks.back().mz;
  return c;
}

// A tenth of the components form groups of four similar spectra at different retention times.
std::vector<ClassSpectrum> synthetic_file(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> rt(1.0, 60.0);
  std::uniform_real_distribution<double> sn(5.0, 500.0);
  std::vector<ClassSpectrum> file;
  const int grouped = kComponents / 10;
  for (int g = 0; g < grouped / kGroupSize; ++g) {
    const std::vector<ClassPeak> base = random_peaks(random);
    for (int k = 0; k < kGroupSize; ++k)
      file.push_back(component(perturbed(base, random), rt(random), sn(random)));
  }
  while (static_cast<int>(file.size()) < kComponents)
    file.push_back(component(random_peaks(random), rt(random), sn(random)));
  std::shuffle(file.begin(), file.end(), random);
  return file;
}

// The second file: the same components measured again, slightly later and a little different.
std::vector<ClassSpectrum> second_file(const std::vector<ClassSpectrum>& first) {
  std::mt19937 random(7);
  std::vector<ClassSpectrum> second;
  for (const ClassSpectrum& c : first)
    second.push_back(component(perturbed(c.peaks, random), c.rt + 0.01, c.sn));
  return second;
}

void BM_SimilarityClasses(benchmark::State& state) {
  const std::vector<ClassSpectrum> file = synthetic_file(1);
  int classed = 0;
  for (auto _ : state) {
    const std::vector<int> classes = classify_by_similarity(file);
    classed = static_cast<int>(
        std::count_if(classes.begin(), classes.end(), [](int c) { return c > 0; }));
    benchmark::DoNotOptimize(classed);
  }
  state.counters["classed"] = classed;
}
BENCHMARK(BM_SimilarityClasses)->Unit(benchmark::kMillisecond);

void BM_CompareWithSecondFile(benchmark::State& state) {
  const std::vector<ClassSpectrum> file = synthetic_file(1);
  const std::vector<ClassSpectrum> other = second_file(file);
  int matched = 0;
  for (auto _ : state) {
    const std::vector<std::string> marks = compare_with_other_result(file, other, 50);
    const std::vector<std::string> other_marks = compare_with_other_result(other, file, 50);
    matched = static_cast<int>(std::count_if(
        marks.begin(), marks.end(), [](const std::string& m) { return m.rfind("Match", 0) == 0; }));
    benchmark::DoNotOptimize(other_marks);
  }
  state.counters["matched"] = matched;
}
BENCHMARK(BM_CompareWithSecondFile)->Unit(benchmark::kMillisecond);

}  // namespace
