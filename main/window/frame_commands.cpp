// The frame's commands: the active data window's dispatcher, or the frame's own handling while no
// data window is active.
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "main/display/data_window.h"
#include "main/engine/engine_state.h"
#include "main/shell/command_event.h"
#include "main/shell/data_file_choice.h"
#include "main/shell/main_frame.h"
#include "main/shell/settings_dialog.h"
#include "main/shell/startup.h"
#include "main/window/analysis_commands.h"

namespace {

// The active view of the data window that is the area's active child, with the window and its
// panel recorded in its working context.
PlotView* active_frame_view(QWidget* frame) {
  auto* main_frame = qobject_cast<QMainWindow*>(frame);
  if (main_frame == nullptr) return nullptr;
  auto* area = qobject_cast<QMdiArea*>(main_frame->centralWidget());
  if (area == nullptr) return nullptr;
  for (int slot = 0; slot < kWindowSlots; ++slot) {
    DataWindow* window = data_window_in_slot(slot);
    if (window == nullptr || window != area->activeSubWindow()) continue;
    return active_window_view(window);
  }
  return nullptr;
}

}  // namespace

void forward_frame_command(QWidget* frame, int command) {
  if (PlotView* view = active_frame_view(frame)) {
    analysis_window_command(command, 0, view);
    return;
  }
  if (count_all_data_sets() > 0) return;
  AnalysisContext& master = engine_state().context;
  switch (command) {
    case kCommandExit:
      QCoreApplication::postEvent(frame, new QEvent(kEventLeaveProgram));
      break;
    case 1219:
      run_settings_dialog(frame, kOpenLastSettingsPage);
      break;
    case 1218: {
      auto* main_frame = static_cast<MainFrame*>(frame);
      int new_window = 0;
      if (choose_data_file(frame, nullptr, &master, 1, &main_frame->recent_files(), &new_window) ==
          0)
        return;
      shell_state().no_data = false;
      QCoreApplication::postEvent(frame, new QEvent(kEventOpenDataWindow));
      break;
    }
    default:
      break;
  }
}
