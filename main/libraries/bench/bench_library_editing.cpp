// Speed of the library edits on the real EI library and on it repeated 20 times (34,440
// records): deleting 100 selected records (the library rewritten whole, its list refilled and its
// CID rebuilt) and transferring 1,000 records into it (appended, CID rebuilt).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/libraries/bench/massbank_copies.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/library_list.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/libraries/records/record_transfer.h"

namespace {

namespace fs = std::filesystem;
using library_bench::massbank_copies;

// A fresh copy of the library (and no CID) in the copies' folder, indexed into the slot.
bool open_copy(const library_bench::MassBankCopies& library, const std::string& name,
               LibrarySlot& slot, LibraryList& list) {
  // Each iteration changes its library, so it works on a copy that replaces the last one, and the
  // shared library stays as it was for other benchmarks.
  const std::string path = library.dir.file(name);
  fs::copy_file(library.path, path, fs::copy_options::overwrite_existing);
  // A CID left by the previous iteration would change the work measured; for "edited.MSL" this
  // removes "edited.CID".
  fs::remove(library.dir.file(fs::path(name).stem().string() + ".CID"));
  // Buffers are taken on the first call only; later iterations reuse them until the benchmark
  // gives them back with a 0.
  if (slot.capacity == 0 && library_index_buffers(1, slot) != 0) return false;
  slot.path = path;
  // The slot still describes the copy just replaced, so the time noted for it is dropped.
  slot.modification_time = 0;
  return load_library_list(nullptr, list, slot.capacity, slot, kSortByFileOrder) > 0;
}

void BM_DeleteHundredSelected(benchmark::State& state) {
  const auto& library = massbank_copies(static_cast<int>(state.range(0)));
  if (library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  reset_engine_state();
  LibrarySlot slot;
  LibraryList list;
  MzSpectrum unused{};
  for (auto _ : state) {
    // Copying and indexing stay out of the measured time.
    state.PauseTiming();
    if (!open_copy(library, "edited.MSL", slot, list)) {
      state.SkipWithError("library not indexed");
      break;
    }
    // Spreads the selection over the whole file: 1,722 records give step 17 and records 0 to 1683,
    // 34,440 give step 344. Fewer than 100 records would give step 0 and the same record 100
    // times.
    const int step = slot.record_count / 100;
    for (int i = 0; i < 100; ++i) slot.selection[i] = i * step;
    slot.selected_count = 100;
    state.ResumeTiming();
    if (rewrite_library_records(nullptr, unused, 0, 0, kRewriteDeleteSelected, slot.fields, slot,
                                {}) != 0) {
      state.SkipWithError("delete failed");
      break;
    }
    // Still timed: refilling the list after the rewrite is part of the edit as measured, here
    // sorted by name.
    load_library_list(nullptr, list, slot.capacity, slot, kSortByName);
  }
  // Also reached after a break, so the buffers are given back on failure too.
  library_index_buffers(0, slot);
}
// The argument is the number of copies of the library in the file.
BENCHMARK(BM_DeleteHundredSelected)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// The source is a single copy in both runs and only the target grows, so the two results differ by
// the cost of the target's size.
void BM_TransferThousandRecords(benchmark::State& state) {
  const auto& source_library = massbank_copies(1);
  const auto& target_library = massbank_copies(static_cast<int>(state.range(0)));
  // Both libraries come from the same test data, so checking one is enough.
  if (source_library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  reset_engine_state();
  LibrarySlot source;
  LibrarySlot target;
  LibraryList source_list;
  LibraryList target_list;
  MzSpectrum spectrum{};
  for (auto _ : state) {
    state.PauseTiming();
    // The target is copied afresh as well; otherwise it would grow by 1,000 records per iteration.
    if (!open_copy(source_library, "source.MSL", source, source_list) ||
        !open_copy(target_library, "target.MSL", target, target_list)) {
      state.SkipWithError("library not indexed");
      break;
    }
    // Marked after open_copy, which refills the list. The 1,722 source records are enough for
    // 1,000 marks.
    for (int p = 0; p < 1000; ++p) source_list.selected[p] = 1;
    state.ResumeTiming();
    if (transfer_to_target(nullptr, source_list, source, target_list, target, kSortByName, 0,
                           spectrum) != 0) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  library_index_buffers(0, source);
  library_index_buffers(0, target);
}
BENCHMARK(BM_TransferThousandRecords)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
