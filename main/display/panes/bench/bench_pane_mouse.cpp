// Timed mouse work on real runs in a data window of 1600 x 1000 through synthetic events: the
// release of a zoom drag on GC01 to the end of its repaint, a mouse move with its read-out, and
// the manual component of 200 marked scans of the petrol run read through one open of the file,
// beside the same scans read one open a scan.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <memory>

#include "main/display/bench/real_run_copy.h"
#include "main/display/bench/widget_bench_main.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kMarkedScans = 200;

// A real run shown in a data window of a frame; no window without test data.
struct WindowOnRun {
  testing_support::TempDir dir;
  std::unique_ptr<QMainWindow> frame;
  DataWindow* window = nullptr;
  PlotView* view = nullptr;

  bool open(const testing_support::RealRun& run) {
    if (!testing_support::use_real_run_copy(dir, run)) return false;
    AnalysisContext& context = engine_context();
    frame = std::make_unique<QMainWindow>();
    auto* area = new QMdiArea(frame.get());
    frame->setCentralWidget(area);
    frame->resize(kWidth, kHeight);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    window = create_data_window(area, 0, &context);
    if (window == nullptr) return false;
    window->showMaximized();
    view = active_window_view(window);
    window->panes()->grab();  // lays the panes out
    return view != nullptr && view->display->data_loaded != 0 &&
           view->plot_rect.right > view->plot_rect.left;
  }
  ~WindowOnRun() {
    frame.reset();
    reset_display_program();
    reset_engine_state();
    platform::install_user_interface(nullptr);
  }
  void send(QEvent::Type type, ViewPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, window->panes()->mapToGlobal(local), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window->panes(), &event);
  }
  ViewPoint in_plot(double fx) const {
    const ViewRect& r = view->plot_rect;
    return {r.left + static_cast<int>((r.right - r.left) * fx), (r.top + r.bottom) / 2};
  }
};

void BM_ZoomDragRelease(benchmark::State& state) {
  WindowOnRun run;
  if (!run.open(testing_support::kRealRuns[0])) {
    state.SkipWithError("no test data");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    unzoom_all(*run.view);
    run.window->panes()->grab();
    run.send(QEvent::MouseButtonPress, run.in_plot(0.3), Qt::LeftButton, Qt::LeftButton);
    run.send(QEvent::MouseMove, run.in_plot(0.6), Qt::NoButton, Qt::LeftButton);
    state.ResumeTiming();
    run.send(QEvent::MouseButtonRelease, run.in_plot(0.6), Qt::LeftButton, Qt::NoButton);
    run.window->panes()->grab();  // the repaint
  }
  state.counters["scans"] = run.view->last_shown - run.view->first_shown + 1;
}
BENCHMARK(BM_ZoomDragRelease)->Unit(benchmark::kMillisecond);

void BM_MouseMoveWithReadout(benchmark::State& state) {
  WindowOnRun run;
  if (!run.open(testing_support::kRealRuns[0])) {
    state.SkipWithError("no test data");
    return;
  }
  run.view->show_mouse_position = 1;
  int k = 0;
  for (auto _ : state) {
    run.send(QEvent::MouseMove, run.in_plot(0.2 + 0.001 * (k++ % 500)), Qt::NoButton, Qt::NoButton);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_MouseMoveWithReadout)->Unit(benchmark::kMicrosecond);

// Arg 0: the manual component through one open; arg 1: the same scans, one open each.
void BM_ManualComponentOfMarkedScans(benchmark::State& state) {
  WindowOnRun run;
  if (!run.open(testing_support::kRealRuns[1])) {
    state.SkipWithError("no test data");
    return;
  }
  PlotView& view = *run.view;
  view.display->manual_mode = 1;
  std::vector<int> scans;
  const int first = view.header->scan_count / 4;
  for (int k = 0; k < kMarkedScans; ++k) {
    view.display->scan_marks[first + k] = k % 4 == 0 ? -1 : 1;
    scans.push_back(first + k);
  }
  auto spectrum = std::make_unique<MzSpectrum>();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      compute_manual_component(view);
    } else {
      for (int scan : scans) read_scan_into_spectrum(scan, spectrum.get(), view);
    }
    benchmark::DoNotOptimize(view.lower_view->fixed_spectra[0]->largest);
  }
  state.counters["scans"] = kMarkedScans;
}
BENCHMARK(BM_ManualComponentOfMarkedScans)
    ->ArgName("one_open_each")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_widget_benchmarks(argc, argv);
}
