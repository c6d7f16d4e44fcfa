// Timed drawing of the real run GC01 at 1600 x 1000: the chromatogram pane with the TIC and three
// ion traces, the same at zoom level 1, and a spectrum pane of 2,000 slots with its labels.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>

#include "main/display/bench/real_run_copy.h"
#include "main/display/bench/widget_bench_main.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/drawing/pane_painter.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// GC01 in a view set with m/z 73, 147 and 207 traced; null without test data.
struct LoadedRun {
  testing_support::TempDir dir;
  AnalysisContext backup;
  std::unique_ptr<PlotView> master;

  bool load() {
    // A failed copy returns before the view set exists, so the destructor tests master before it
    // unloads and frees anything.
    if (!testing_support::use_real_run_copy(dir, testing_support::kRealRuns[0])) return false;
    AnalysisContext& context = engine_context();
    alloc_view_set(master, kAllocNew);
    master->context = &context;
    master->backup_context = &backup;
    init_view_set_modes(master.get());
    master->ion_table->entries[1].selected_mz = 73;
    master->ion_table->entries[2].selected_mz = 147;
    master->ion_table->entries[3].selected_mz = 207;
    return load_data_into_view(1, master.get()) == 0;
  }
  // Teardown runs against the order of the setup: the data leaves the views while they still
  // exist, then the view set is freed, and the program-wide display and engine states are reset
  // last. This lets the next benchmark start from a fresh state.
  ~LoadedRun() {
    if (master) {
      load_data_into_view(0, master.get());
      alloc_view_set(master, kAllocFree);
    }
    reset_display_program();
    reset_engine_state();
    platform::install_user_interface(nullptr);
  }
};

QFont bench_font() {
  QFont font(kPaneFontFace);
  font.setPixelSize(kPaneFontPixels);
  font.setBold(true);
  return font;
}

void draw_set(PlotView& master, int shown_pane, QImage& image) {
  // A 0 requests the pane and a 1 leaves it out, so the timing covers the one pane at index
  // shown_pane.
  for (int i = 0; i < 4; ++i) master.display->requested_panes[i] = i == shown_pane ? 0 : 1;
  QPainter painter(&image);
  PaneLayoutInput input;
  input.client = {0, 0, kWidth - 1, kHeight - 1};
  paint_view_set(painter, master, input, bench_font());
}

void BM_ChromatogramRedraw(benchmark::State& state) {
  LoadedRun run;
  if (!run.load()) {
    state.SkipWithError("no test data");
    return;
  }
  PlotView& m = *run.master;
  if (state.range(0) == 1) {  // the middle half of the run at zoom level 1
    m.zoom_level = 1;
    m.zoom[1] = m.zoom[0];
    const double span = m.zoom[0].time_to - m.zoom[0].time_from;
    // A quarter of the span is cut from both ends, for the times and the point indices alike: 4 to
    // 20 minutes becomes 8 to 16, and 4000 points become 1000 to 3000. The level's entry and the
    // view's shown range must agree, so both are set together.
    m.zoom[1].time_from = m.zoom[0].time_from + span / 4;
    m.zoom[1].time_to = m.zoom[0].time_to - span / 4;
    m.zoom[1].first_point = m.first_shown = m.point_count / 4;
    m.zoom[1].last_point = m.last_shown = m.point_count * 3 / 4;
    save_zoom_level(&m);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    draw_set(m, 0, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  // Both ends of the shown range are drawn, hence the + 1.
  state.counters["scans"] = m.last_shown - m.first_shown + 1;
}
BENCHMARK(BM_ChromatogramRedraw)->ArgName("zoom")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SpectrumPaneRedraw(benchmark::State& state) {
  LoadedRun run;
  if (!run.load()) {
    state.SkipWithError("no test data");
    return;
  }
  PlotView& upper = *run.master->upper_view;
  auto spectrum = std::make_unique<MzSpectrum>();
  // A fixed pattern makes each run draw the same bars: slots 0, 1 and 2 get 0, 919 and 838. Since
  // 7919 and 1000 share no factor, 1000 consecutive slots take each height from 0 to 999 once.
  for (int j = 0; j < kMzSpectrumSlots; ++j)
    spectrum->abundance[j] = static_cast<float>((j * 7919) % 1000);
  run.master->display->scan_mode = 1;
  upper.current_scan_slot = kScanSpectrumSlots - 1;
  // The view borrows the spectrum, which the local unique_ptr owns, for as long as the traces are
  // being built from it.
  upper.scan_spectra[upper.current_scan_slot] = spectrum.get();
  upper.first_shown = 0;
  upper.last_shown = 1999;
  build_pane_traces(&upper, nullptr);
  // The borrowed pointer is taken back before the views are torn down, so they do not keep or
  // release memory the unique_ptr owns. The drawing takes its bars from the pane's traces.
  upper.scan_spectra[upper.current_scan_slot] = nullptr;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    draw_set(*run.master, 2, image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_SpectrumPaneRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_widget_benchmarks(argc, argv);
}
