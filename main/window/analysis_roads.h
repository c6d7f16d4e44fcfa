// The Analyze and Settings commands of a data set, step by step: the run dialog, the analysis
// under its progress window and what the view shows after it; the settings dialog and the reload
// or re-analysis its changes call for.
#pragma once

#include <cstdint>

struct PlotView;

constexpr int kCommandSettingsRoad = 1219;
constexpr int kCommandAnalyzeRoad = 1220;
constexpr const char* kAnalysisFailedCaption = "KELVO Analysis";
constexpr int kCodeReanalyzeQuestion =
    75;  // "Parameters of analysis have been changed. Reanalyze?"

// Analyzes the view's data set, asking first with the run dialog unless `ask` is false. Ignored
// while an analysis runs. A failed run keeps the previous data file and shows its code; a
// successful run of another data file opens it in a new window when a slot was free.
void analyze_command(PlotView& view, std::intptr_t parameter, bool ask);

// The settings dialog on the view's data set: a changed data-file type opens a file of it, display
// changes reload the results, analysis changes ask whether to analyse again.
void settings_command(PlotView& view, std::intptr_t parameter);

