// Speed of the Library page over the 1,722-record MassBank library: filling it from a result that
// names the library (indexing included), and painting it with the record texts read anew or from
// the painter's cache.
#include <benchmark/benchmark.h>

#include <QListView>
#include <QPixmap>
#include <memory>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/search/tests/library_search_support.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/library_file_index.h"
#include "main/results/pages/library_page.h"
#include "main/results/pages/record_list_painter.h"
#include "main/results/pages/result_pages.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// The page over a result that names the MassBank library, or null without the test data.
struct LibraryPageBench {
  LibraryPageBench() {
    testing_support::TestApplication::start();
    platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
    auto records = library_support::massbank_records();
    if (!records) return;
    reset_engine_state();
    platform::profile_clear_cache();
    AnalysisContext& context = engine_context();
    set_context_path(context.ini_file, dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
    const std::string library =
        dir.write("massbank.msp", library_support::library_text(*records, "\r\n"));
    const std::string result =
        dir.write("BENCH.FIN",
                  "STATE:|F70|TY0|FL" + library + "\r\n|HDbench\r\n\r\n0 Identified Compounds\r\n");
    set_context_path(context.results_path, result.c_str());
    page = std::make_unique<LibraryPage>(nullptr);
    page->show();
  }
  ~LibraryPageBench() { platform::install_user_interface(nullptr); }
  testing_support::TempDir dir;
  std::unique_ptr<LibraryPage> page;
};

LibraryPageBench& bench() {
  static LibraryPageBench instance;
  return instance;
}

void BM_FillLibraryPage(benchmark::State& state) {
  LibraryPageBench& b = bench();
  if (!b.page) {
    state.SkipWithError("no test data");
    return;
  }
  for (auto _ : state) {
    target_library_index() = LibraryFileIndex();  // the library is indexed again
    fill_library_page(b.page.get());
  }
  state.counters["records"] = b.page->list()->model()->rowCount();
}
BENCHMARK(BM_FillLibraryPage)->Unit(benchmark::kMillisecond);

// Painting the filled page; `cold` empties the record cache first, so each shown record is read.
void paint(benchmark::State& state, bool cold) {
  LibraryPageBench& b = bench();
  if (!b.page) {
    state.SkipWithError("no test data");
    return;
  }
  fill_library_page(b.page.get());
  show_library_page_record(b.page.get(), 850);  // a record in the middle of the file
  int reads = 0;
  for (auto _ : state) {
    if (cold) b.page->delegate()->cache().clear();
    QPixmap picture = b.page->grab();
    benchmark::DoNotOptimize(picture);
    reads = b.page->delegate()->cache().reads();
  }
  state.counters["records_read"] = reads;
  state.counters["rows"] = b.page->list()->model()->rowCount();
}
void BM_PaintLibraryPage(benchmark::State& state) {
  paint(state, true);
}
void BM_RepaintLibraryPage(benchmark::State& state) {
  paint(state, false);
}
BENCHMARK(BM_PaintLibraryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLibraryPage)->Unit(benchmark::kMillisecond);

}  // namespace
