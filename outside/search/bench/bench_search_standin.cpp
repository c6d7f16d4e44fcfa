// Command 20 of the search stand-in on the MassBank library and on ten perturbed copies of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/search/library_writer.h"
#include "outside/search/vornms32.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times a library search through the command interface, for a library of given size. The records
// are written as text, turned into a library folder in a temporary directory and loaded once; then
// each iteration sets a query and searches. The commands share one block whose pointers lead into
// the buffers declared here, so this object must stay in place, uncopied, from loading until the
// close command.
struct Buffers {
  VornCommandBlock block{};
  VornSpectrum query{}, hit{};
  VornSearchOptions options{};
  HitList list{};
  std::vector<VornHitReference> references = std::vector<VornHitReference>(kVornHitCapacity);
  std::vector<std::int32_t> scores = std::vector<std::int32_t>(4 * kVornHitCapacity);
  std::vector<char> names = std::vector<char>(std::size_t(kVornHitCapacity) * kVornNameLength);
  std::string path;
  std::uint8_t kinds[2] = {kVornMainLibrary, 0};
  std::uint8_t numbers[2] = {1, 0};
};

void search_library(benchmark::State& state, std::size_t copies) {
  auto records = library_support::massbank_records(0.5);
  if (!records) {
    state.SkipWithError("KELVO_TESTDATA holds no MassBank library");
    return;
  }
  // The library grows with the number of copies, but queries are drawn from the original records,
  // so both benchmarks search with the same sequence of spectra.
  auto library = library_support::perturbed_records(*records, records->size() * copies);
  testing_support::TempDir temp;
  std::string folder = temp.file("library");
  std::string text;
  for (const auto& record : library) {
    text += "Name: " + record.name + "\nNum Peaks: " + std::to_string(record.peaks.size()) + "\n";
    for (const auto& peak : record.peaks)
      text += std::to_string(peak.mz) + " " + std::to_string(peak.abundance) + "\n";
    text += "\n";
  }
  if (!vornms::write_search_library(kVornMainLibrary, folder, {text})) {
    state.SkipWithError("cannot write the library folder");
    return;
  }
  auto b = std::make_unique<Buffers>();
  b->path = folder;
  b->block.library_count = 1;
  b->block.library_paths = b->path.data();
  b->block.library_kinds = b->kinds;
  b->block.library_numbers = b->numbers;
  b->block.query = &b->query;
  b->block.options = &b->options;
  b->block.hit_spectrum = &b->hit;
  b->block.hit_list = &b->list;
  b->options = {'I', 1, 0, -1, -1, 1, {}};
  // The values go by position and must follow the field order of HitList. The one scores vector is
  // split into four columns of kVornHitCapacity entries, starting at 0, 1, 2 and 3 times that
  // capacity.
  b->list = {kVornHitCapacity,
             b->references.data(),
             0,
             kVornHitCapacity,
             b->scores.data(),
             b->scores.data() + kVornHitCapacity,
             b->scores.data() + 2 * kVornHitCapacity,
             0,
             b->names.data(),
             kVornHitCapacity * kVornNameLength,
             kVornNameLength,
             0,
             b->scores.data() + 3 * kVornHitCapacity,
             {}};
  if (vornms_command(kVornLoadLibraries, &b->block) != kVornOk) {
    state.SkipWithError("the library does not load");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Steps 37 records at a time and wraps round: with 100 records the order is 0, 37, 74, 11.
    // Each record is visited before a repeat unless the record count is a multiple of 37.
    const auto& record = (*records)[next++ * 37 % records->size()];
    // The query buffer is reused, so the count must restart at zero or peaks would pile up across
    // iterations. Peaks beyond kVornMaxPeaks are dropped, and abundances lose their fraction.
    b->query.peak_count = 0;
    for (const auto& peak : record.peaks) {
      if (b->query.peak_count == kVornMaxPeaks) break;
      b->query.mz[b->query.peak_count] = peak.mz;
      b->query.abundance[b->query.peak_count++] = static_cast<std::int32_t>(peak.abundance);
    }
    // Setting the query falls within the pause, so only the search command is timed.
    vornms_command(kVornSetQuery, &b->block);
    state.ResumeTiming();
    vornms_command(kVornSearch, &b->block);
    benchmark::DoNotOptimize(b->list.hit_count);
  }
  state.counters["spectra"] = static_cast<double>(library.size());
  vornms_command(kVornClose, &b->block);
}

BENCHMARK_CAPTURE(search_library, massbank, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search_library, ten_copies, 10)->Unit(benchmark::kMillisecond);

}  // namespace
