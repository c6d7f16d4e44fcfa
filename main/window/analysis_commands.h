// The analysis window's dispatcher: every command of a data window, its panes, panels and the
// frame's menu runs on the active data set of that window.
#pragma once

#include <cstdint>

class QMdiArea;
class QWidget;
struct AnalysisContext;
struct PlotView;

constexpr int kCommandModeSwitch = 11001;  // the target-only switch of a view

// Runs the command with its parameter on the view: nothing unless the view exists, is not busy
// and has its three pane views. 0.
int analysis_window_command(int command, std::intptr_t parameter, PlotView* view);

// The frame's commands with their parameter: to the active data window's active view when there is
// one, else the frame's own handling without data (leaving, settings, open).
void forward_frame_command(QWidget* frame, int command, std::intptr_t parameter);
// The master context becomes that of the active data window's active view, when there is one.
void take_active_view_context(QWidget* frame);
// The working context of the frame's active data window's active view; null without one.
AnalysisContext* active_view_context(QWidget* frame);

// Closes, one by one, the area's data windows; the other windows in it stay.
void close_all_mdi_children(QMdiArea* area);
// Lines the minimized windows of the area up along its bottom edge, left to right.
void arrange_minimized_windows(QMdiArea* area);
