// What the frame asks of the data windows; the display fills it when the program has data
// windows. Empty members: the frame has no data windows to open, and no key goes anywhere.
#pragma once

#include <cstdint>
#include <functional>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
struct AnalysisContext;

constexpr const char* kExitCaption = "Exit from Program";
constexpr const char* kExitQuestion = "Are you sure?";

struct FrameDataWindows {
  // Opens a data window for the context; false when none could be opened.
  std::function<bool(QMdiArea* area, AnalysisContext* context)> open;
  // Lays the open data windows out after the frame's size changed.
  std::function<void(QMdiArea* area)> tile;
  // Writes the window's state (maximized, hidden panes, panel) before it is closed.
  std::function<void(QMdiSubWindow* window)> save_state;
  // The user goes back to the results dialog: closing a data set keeps its result files.
  std::function<void()> going_to_results;
  // Hands a key the frame got to the master context's data window.
  std::function<void(QKeyEvent* key)> send_key;
  // Watches the frame's system keys for the pane under the cursor.
  std::function<void(QWidget* frame)> watch_system_keys;
  // Where the frame sends the commands it does not take itself, with their parameter.
  std::function<void(QWidget* frame, int id, std::intptr_t parameter)> command;
  // The master context takes the context of the active data window's active view, for the
  // frame's commands that work on the shown result; nothing without one.
  std::function<void(QWidget* frame)> take_active_context;
  // The working context of the active data window's active view; null without one.
  std::function<AnalysisContext*(QWidget* frame)> active_context;
};
FrameDataWindows& frame_data_windows();

// Before the program is left from a data window: with `ask` 1 asks whether to leave. 1 when the
// user answered No, else 0.
int confirm_exit(QWidget* owner, int ask);
