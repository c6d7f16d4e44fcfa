// Opening data files into data windows, step by step.
#include "main/window/data_set_open.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <string>

#include "main/display/panes/pane_widget.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_settings.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/startup/startup.h"
#include "main/window/view_results.h"

namespace {

// Brings a data file, picked by the user or left pending by the frame, into a data window. The
// choice is made on the view's own context, while the master context keeps a copy from before it.
// The mode then decides the exchange: a new window opens from the master, an added data set from
// the view's context, and a replacement stays in the view and is reloaded.
AnalysisContext& master() {
  return engine_context();
}

QWidget* frame_of(DataWindow* window) {
  return window != nullptr && window->mdiArea() != nullptr ? window->mdiArea()->window() : nullptr;
}

// The window for the master context in the first free slot; negative after the warning when none
// is free.
int open_in_new_window(DataWindow* window) {
  if (find_free_window_slot_warn(window) < 0) return -1;
  if (window == nullptr || window->mdiArea() == nullptr) return -1;
  return open_window_in_free_slot(window->mdiArea(), &master()) != nullptr ? 0 : -1;
}

void focus_parent(DataWindow* window) {
  if (window != nullptr && window->parentWidget() != nullptr) window->parentWidget()->setFocus();
}

}  // namespace

int open_data_in_window(std::intptr_t, PlotView* view, int mode) {
  if (view == nullptr || view->context == nullptr) return 0;
  auto* window = static_cast<DataWindow*>(view->data_window);
  // The master context already holds this file, so nothing is chosen and the view's context stays
  // as it is.
  if (mode == kOpenAnalysed) return open_in_new_window(window);
  if (mode == kOpenAdd) {
    if (window == nullptr) return 0;
    // The slot is looked for before the dialog, so that nobody picks a file that could not be
    // added.
    if (const int slot = free_data_set_slot(window); slot < 0) return slot;
  }
  copy_view_context_to_master(*view);
  AnalysisContext& working = *view->context;
  auto* frame = dynamic_cast<MainFrame*>(frame_of(window));
  const std::string pending = frame != nullptr ? frame->take_pending_recent_path() : std::string();
  // An automatic spectra print shows the component mode its switch asked for.
  if (!pending.empty() && automatic_spectra_print_asked(working.ini_file))
    read_int_setting(working.ini_file, kViewSection, "TARGET", &view->display->target, 0);
  // Open gives 0 when the count is 1 and 1 when it is, say, 2; New Window and Add give 1 whatever
  // the count.
  const int keep_previous =
      mode == kOpenNewWindow || mode == kOpenAdd || count_data_file_views(view) != 1 ? 1 : 0;
  int new_window = mode == kOpenReplace && find_free_window_slot() >= 0 && pending.empty() ? 1 : 0;
  QWidget* owner = window != nullptr ? static_cast<QWidget*>(window) : frame_of(window);
  const int taken =
      choose_data_file(owner, pending.empty() ? nullptr : pending.c_str(), &working, keep_previous,
                       frame != nullptr ? &frame->recent_files() : nullptr, &new_window);
  // From here New Window runs as Open: a free slot forces new_window to 1, and without one the
  // file can still replace the view's.
  if (mode == kOpenNewWindow) {
    if (taken != 0 && find_free_window_slot() >= 0) new_window = 1;
    mode = kOpenReplace;
  }
  if (taken == 0) {
    if (window == nullptr) return 0;
    update_window_titles(view);
    focus_parent(window);
    return 0;
  }
  if (mode == kOpenReplace && new_window == 1) {
    link_view_contexts(view);
    // The master must take the chosen file before the backup overwrites the view's context.
    master() = working;
    working = *view->backup_context;
    return open_in_new_window(window);
  }
  if (mode == kOpenAdd) {
    create_data_window(window->mdiArea(), view->window_slot, &working);
    // The context copied before the choice comes back only after the new window was given the
    // chosen one.
    working = master();
    link_view_contexts(view);
    focus_parent(window);
    return 0;
  }
  if (window == nullptr) {
    shell_state().no_data = false;
    if (QWidget* target = frame_of(window))
      QCoreApplication::postEvent(target, new QEvent(kEventOpenDataWindow));
    return 0;
  }
  window->update();
  // A negative result goes to the caller, 0 repaints the panes and leaves the focus alone, and a
  // positive one moves the focus.
  const int loaded = reload_view_after_open(*view);
  if (loaded < 0) return loaded;
  update_window_titles(view);
  if (loaded == 0) {
    window->panes()->update();
    return 0;
  }
  focus_parent(window);
  return 0;
}
