// The main() of a benchmark that draws widgets: a Qt application on the offscreen platform unless
// another is set, the display's default fonts, then every registered benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "main/display/views/view_fonts.h"

inline int run_widget_benchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  init_default_fonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
