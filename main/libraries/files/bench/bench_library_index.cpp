// Speed of indexing the real EI library as stored (1,722 records) and repeated 20 times (34,440
// records), of reading every record by its position, and of loading it as the da-zido library
// with its CID file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/bench/massbank_copies.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/records/library_record.h"
#include "platform/files.h"

namespace {

using library_bench::massbank_copies;

void BM_BuildLibraryIndex(benchmark::State& state) {
  const auto& library = massbank_copies(static_cast<int>(state.range(0)));
  if (library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  int count = 0;
  for (auto _ : state) {
    LibraryFileIndex index;
    count = build_library_index(library.path, index, "RUN01");
    benchmark::DoNotOptimize(index.by_name.data());
  }
  state.counters["records"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildLibraryIndex)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ReadEveryRecordByPosition(benchmark::State& state) {
  const auto& library = massbank_copies(1);
  if (library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  LibraryFileIndex index;
  const int count = build_library_index(library.path, index, "");
  std::ifstream file(library.path, std::ios::binary);
  auto spectrum = std::make_unique<MzSpectrum>();
  LibraryRecordFields fields;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      read_record_at(file, index.positions[i], library.path, 0, kDefaultMassDefectOffset, fields,
                     *spectrum);
    benchmark::DoNotOptimize(spectrum->total);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadEveryRecordByPosition)->Unit(benchmark::kMillisecond);

void BM_LoadDazidoLibrary(benchmark::State& state) {
  const auto& library = massbank_copies(1);
  // The first run builds the CID file; later runs of this benchmark find it built.
  if (library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  rebuild_cid_file(library.path, "");
  if (!platform::file_exists(library.dir.file("massbank.CID"))) {
    state.SkipWithError("no CID file");
    return;
  }
  set_context_path(engine_context().ini_file, library.ini.c_str());
  int count = 0;
  for (auto _ : state) {
    dazido_library_state() = DazidoLibraryState();
    free_dazido_database();
    // A different current library forces the reload.
    write_string_setting(library.ini.c_str(), "DA-ZIDO PARMS", "CURCOMPOUNDLIB", "");
    count = load_dazido_library("Loading Data", library.path);
  }
  state.counters["records"] = count;
  state.counters["compounds"] = static_cast<double>(target_library_index().compounds.size());
  free_dazido_database();
}
BENCHMARK(BM_LoadDazidoLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
