// The scan pass (preprocessing, model peaks, deconvolution, library search and result writing)
// over a synthetic 2000-scan run of 100 compounds.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>

#include "main/engine/deconvolution/tests/synthetic_run.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times a complete scan pass and reports how much of a known mixture it recovers. A generator
// builds the run together with a matching library text, which goes to a temporary directory, and
// the run is loaded into the fake data source once, before the timed loop. Each iteration starts
// from a reset engine state. The counters are taken after the loop, from the last result and from
// the files written.
constexpr int kCompounds = 100;

// Compounds with 5 to 15 peaks each, 19.5 scans apart, and a library holding their spectra.
SyntheticRun hundred_compounds(std::string* library_text) {
  SyntheticRun run;
  run.scans = 2000;
  // The fixed seed gives the same compounds on each execution, so times and counters can be
  // compared between builds.
  std::mt19937 generator(5);
  std::uniform_int_distribution<int> mz(41, 299), peaks(5, 15);
  std::uniform_real_distribution<double> relative(50, 999);
  for (int c = 0; c < kCompounds; ++c) {
    SyntheticCompound compound;
    // The last apex lies at 15 + 99 * 19.5 = 1945.5, inside the 2000 scans; every second apex
    // falls halfway between two scans.
    compound.apex_scan = 15 + c * 19.5;
    compound.height = 1e5;
    int count = peaks(generator);
    compound.spectrum.push_back({mz(generator), 999});
    for (int i = 1; i < count; ++i)
      compound.spectrum.push_back({mz(generator), relative(generator)});
    *library_text += "NAME:compound " + std::to_string(c + 1) +
                     "\r\nNUM PEAKS:" + std::to_string(count) + "\r\n";
    for (auto [m, a] : compound.spectrum)
      *library_text += "(" + std::to_string(m) + " " + std::to_string(static_cast<int>(a)) + ")";
    *library_text += "\r\n\r\n";
    run.compounds.push_back(compound);
  }
  return run;
}

void BM_ScanPassOfHundredCompounds(benchmark::State& state) {
  testing_support::TempDir dir;
  std::string library;
  SyntheticRun run = hundred_compounds(&library);
  std::string library_path = dir.write("targets.msl", library);
  FakeLibrary data;
  data.install();
  run.fill(data);
  int models = 0;
  for (auto _ : state) {
    reset_engine_state();
    SyntheticPassResult result = run_synthetic_pass(run, dir.file("RUN"), library_path);
    if (result.code != 0) {
      state.SkipWithError("the pass failed");
      break;
    }
    models = result.models;
    library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  }
  state.counters["models"] = models;
  std::string elu = dir.read("RUN.ELU");
  int components = 0;
  for (std::size_t at = elu.find("NAME: "); at != std::string::npos;
       at = elu.find("NAME: ", at + 1))
    ++components;
  state.counters["components"] = components;
  // Compounds that are the first hit of a .RES block.
  std::string res = dir.read("RUN.RES");
  const std::string separator(68, '*');
  std::set<std::string> identified;
  for (std::size_t at = res.find(separator); at != std::string::npos;
       at = res.find(separator, at + 1)) {
    std::size_t name = res.find("|NA", at);
    if (name == std::string::npos) break;
    // The name runs from just after the three characters of the tag to the end of its line; the
    // set counts a compound once even when several blocks have it first.
    identified.insert(res.substr(name + 3, res.find("\r\n", name) - name - 3));
  }
  state.counters["identified"] = static_cast<double>(identified.size());
}
BENCHMARK(BM_ScanPassOfHundredCompounds)->Unit(benchmark::kMillisecond);

}  // namespace
