// The frame's commands: the active data window's dispatcher, or the frame's own handling while no
// data window is active.
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_commands.h"
#include "main/window/view_results.h"

namespace {

// The active view of the data window that is the frame's active child; null without one.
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

AnalysisContext* active_view_context(QWidget* frame) {
  PlotView* view = active_frame_view(frame);
  return view != nullptr ? view->context : nullptr;
}

void take_active_view_context(QWidget* frame) {
  if (PlotView* view = active_frame_view(frame)) copy_view_context_to_master(*view);
}

void forward_frame_command(QWidget* frame, int command, std::intptr_t parameter) {
  AnalysisContext& master = engine_context();
  if (PlotView* view = active_frame_view(frame)) {
    analysis_window_command(command, parameter, view);
    // The command may have closed the view: the master takes the times of the active one.
    if (PlotView* active = active_frame_view(frame); active != nullptr && command != 259)
      master.retention_times = active->times;
    return;
  }
  if (count_all_data_sets() > 0) return;
  switch (command) {
    case kCommandExit:
      QCoreApplication::postEvent(frame, new QEvent(kEventLeaveProgram));
      break;
    case 1219:
      run_settings_dialog(frame, kOpenLastSettingsPage);
      break;
    case 1218: {
      auto* main_frame = dynamic_cast<MainFrame*>(frame);
      int new_window = 0;
      RecentFiles* recent = main_frame != nullptr ? &main_frame->recent_files() : nullptr;
      if (choose_data_file(frame, nullptr, &master, 1, recent, &new_window) == 0) return;
      shell_state().no_data = false;
      clear_selection(master);
      QCoreApplication::postEvent(frame, new QEvent(kEventOpenDataWindow));
      break;
    }
    default:
      break;
  }
}
