// The Library View over the MassBank library of the test data and over it repeated 20 times
// (34,440 records): opening it, and scrolling its list from the top to the end page by page with
// each page painted. The counters give the record texts read per record listed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include "jobs/dialogs/control_ids.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/dialogs/library_view_dialog.h"
#include "main/results/pages/record_list_painter.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_library_view";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The library of the MassBank records, `copies` times over; empty without the test data.
const std::string& library_path(int copies) {
  static testing_support::TempDir dir;
  static std::map<int, std::string> paths;
  if (auto found = paths.find(copies); found != paths.end()) return found->second;
  std::string path;
  if (const auto records = library_support::massbank_records(0.0)) {
    std::vector<library_support::SpectrumRecord> all;
    for (int i = 0; i < copies; ++i) all.insert(all.end(), records->begin(), records->end());
    path = dir.write("massbank" + std::to_string(copies) + ".MSL",
                     library_support::library_text(all, "\r\n"));
  }
  return paths[copies] = path;
}

// The view that run_library_view makes, with the library in its first slot.
struct LibraryViewSetup {
  explicit LibraryViewSetup(const std::string& path) {
    alloc_view(view, kAllocNew);
    view->display = &display;
    view->context = &engine_context();
    alloc_spectrum_pool(kAllocNew, view.get(), 0);
    library_window_buffers(1, *view);
    view->library_slots[0]->path = path;
  }
  ~LibraryViewSetup() {
    library_window_buffers(0, *view);
    alloc_spectrum_pool(kAllocFree, view.get(), 0);
  }
  DisplayState display;
  std::unique_ptr<PlotView> view;
};

void BM_OpenLibraryView(benchmark::State& state) {
  application();
  const std::string& path = library_path(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("no test data");
  int rows = 0;
  for (auto _ : state) {
    LibraryViewSetup setup(path);
    LibraryViewDialog dialog(nullptr, *setup.view, 0);
    rows = find_control_as<QListView>(&dialog, kLibraryViewList)->model()->rowCount();
  }
  state.counters["records"] = rows;
}

void BM_ScrollLibraryView(benchmark::State& state) {
  application();
  const std::string& path = library_path(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("no test data");
  LibraryViewSetup setup(path);
  LibraryViewDialog dialog(nullptr, *setup.view, -1);
  dialog.show();
  QCoreApplication::processEvents();
  auto* list = find_control_as<QListView>(&dialog, kLibraryViewList);
  QScrollBar* bar = list->verticalScrollBar();
  RecordTextCache& cache = dialog.widgets().delegates[0]->cache();
  const int rows = list->model()->rowCount();
  int reads = 0;
  for (auto _ : state) {
    cache.clear();
    for (int value = 0;; value += bar->pageStep()) {
      bar->setValue(value);
      benchmark::DoNotOptimize(list->viewport()->grab());
      if (value >= bar->maximum()) break;
    }
    reads = cache.reads();
  }
  state.counters["records"] = rows;
  state.counters["reads_per_record"] = rows > 0 ? static_cast<double>(reads) / rows : 0;
}

}  // namespace

BENCHMARK(BM_OpenLibraryView)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollLibraryView)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
