// Data windows, their slots and data sets.
#include "main/display/data_window.h"

#include <QMdiArea>
#include <QResizeEvent>
#include <filesystem>

#include "main/display/data_window_tiling.h"
#include "main/display/pane_widget.h"
#include "main/display/view_alloc.h"
#include "main/display/view_index.h"
#include "main/display/view_pens.h"
#include "main/display/view_set_table.h"
#include "main/display/view_settings.h"
#include "main/engine/engine_state.h"
#include "main/engine/ini_access.h"
#include "main/engine/result_options.h"
#include "main/engine/shell_services.h"
#include "main/shell/startup.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// Manages the data windows of an MDI area through a fixed table of slots, and the data sets each
// window holds. Attaching a data set copies the caller's context, allocates a view set, enters it
// in the window and in the program's view table, and then loads its data; closing undoes this in
// an order that keeps each pointer valid while it is needed. Activating a window or switching its
// data set copies that data set's context into the engine state, so the engine follows what the
// user looks at. The library window fields are kept in step across the view sets by one function
// with several modes.
constexpr const char* kSearchListName = "SEARCHMS.TMP";
constexpr const char* kActivationWatched = "dataWindowActivation";

// The table does not own the windows: they are deleted through Qt, and the DataWindow destructor
// takes its own pointers out again.
struct WindowSlots {
  DataWindow* windows[kWindowSlots] = {};
  DataWindow* active = nullptr;  // the data window activated last
};

WindowSlots& window_slots() {
  static WindowSlots table;
  return table;
}

// The value starts at 0, so a key for which nothing is stored into it reads as switched off.
int read_main_key(const AnalysisContext& context, const char* key) {
  int value = 0;
  read_int_setting(context.ini_file, kMainSection, key, &value, 0);
  return value;
}

// The data sets of the window that shows the context (else of the window activated last), for
// the engine's choice of result files.
std::vector<DataSetResult> window_results(const AnalysisContext& context) {
  PlotView* view = view_set_of_context(&context);
  auto* window =
      view != nullptr ? static_cast<DataWindow*>(view->data_window) : window_slots().active;
  std::vector<DataSetResult> results;
  if (window == nullptr) return results;
  // Each result carries its slot number, so a gap left by an empty slot does not shift the
  // numbering.
  for (int n = 0; n < kDataSetSlots; ++n)
    if (const AnalysisContext* working = window->data_set(n).working.get())
      results.push_back({working->results_path, n});
  return results;
}

void on_window_activated(QMdiSubWindow* activated) {
  auto* window = dynamic_cast<DataWindow*>(activated);
  WindowSlots& table = window_slots();
  // Qt also signals a null window when none is active. That and windows of other types are
  // ignored, so the last data window stays recorded as the active one.
  if (window == nullptr || window == table.active) return;
  PlotView* old_view = table.active != nullptr ? active_window_view(table.active) : nullptr;
  table.active = window;
  change_active_view(old_view, active_window_view(window));
}

// The data set's first settings: with no analysis result the TIC chart and the target; with
// KEEPNOGCMS only the target's own chromatogram.
void apply_start_switches(PlotView* master) {
  DisplayState& d = *master->display;
  if (master->result_count >= 0) return;
  d.tic_chart = 1;
  d.target = 1;
  if (read_main_key(*master->context, "KEEPNOGCMS") != 0) {
    d.target = 0;
    d.target_only = 1;
  }
}

// The component arrays and the spectrum pool are released through the master view, so the view set
// itself has to go last. A set without a master is left alone, which lets this run on an empty
// slot.
void free_view_set(DataSet& set) {
  if (set.master == nullptr) return;
  alloc_component_arrays(kAllocFree, set.master.get());
  alloc_spectrum_pool(kAllocFree, set.master.get(), 1);
  alloc_view_set(set.master, kAllocFree);
}

}  // namespace

// The constructor only remembers its slot number; attach_data_set enters the window in the slot
// table once a data set is in place.
DataWindow::DataWindow(int slot, QWidget* parent) : QMdiSubWindow(parent), slot_(slot) {
  setObjectName(QStringLiteral("ConfirmWindow"));
  setWindowTitle(QString::fromLatin1(kDataWindowTitle));
  // Made without a parent because setWidget takes ownership of it.
  panes_ = new PaneWidget(nullptr);
  setWidget(panes_);
  resize(kDataWindowStartSize, kDataWindowStartSize);
}

DataWindow::~DataWindow() {
  // Data sets are closed while the pane widget and the slot number still exist, since
  // close_data_set uses both.
  for (int n = 0; n < kDataSetSlots; ++n)
    if (sets_[n].master != nullptr) close_data_set(this, sets_[n].master.get());
  WindowSlots& table = window_slots();
  // A window whose first data set failed to attach was never entered in the table, so the entry is
  // cleared only if it is this window's.
  if (table.windows[slot_] == this) table.windows[slot_] = nullptr;
  if (table.active == this) table.active = nullptr;
}

// For the system key message, 0 means that a mouse button is held down in the active view;
// otherwise a mouse grab by the panes is released and the result is 1. The plot message only
// schedules a repaint and gives 0, as do all other messages.
int DataWindow::send_message(int message) {
  if (message == kMessageInvalidatePlot) {
    panes_->update();
    return 0;
  }
  if (message != kMessageSystemKey) return 0;
  PlotView* view = active_window_view(this);
  if (view != nullptr && view->display != nullptr && view->display->mouse_button_down != 0)
    return 0;
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber == panes_) panes_->releaseMouse();
  return 1;
}

void DataWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  panes_->update();
}

LibraryWindowHooks& library_window_hooks() {
  static LibraryWindowHooks hooks;
  return hooks;
}

DataWindow* active_data_window() {
  return window_slots().active;
}

DataWindow* data_window_in_slot(int slot) {
  if (slot < 0 || slot >= kWindowSlots) return nullptr;
  return window_slots().windows[slot];
}

// Looks up the lowest free slot without reserving it: the slot counts as taken only after
// attach_data_set has stored the window.
int find_free_window_slot() {
  for (int slot = 0; slot < kWindowSlots; ++slot)
    if (window_slots().windows[slot] == nullptr) return slot;
  return -1;
}

int find_free_window_slot_warn(QWidget* owner) {
  const int slot = find_free_window_slot();
  if (slot < 0)
    platform::user_interface().show_message(owner, kTooManyWindowsCaption, kTooManyWindowsText,
                                            platform::MessageIcon::Error);
  return slot;
}

DataWindow* open_window_in_free_slot(QMdiArea* area, AnalysisContext* context) {
  const int slot = find_free_window_slot_warn(area != nullptr ? area->window() : nullptr);
  if (slot < 0) return nullptr;
  DataWindow* window = create_data_window(area, slot, context);
  // The new window was attached with reattach 0, which does not share the library windows, so it
  // is done here.
  if (window != nullptr) share_library_windows(2, active_window_view(window));
  return window;
}

DataWindow* create_data_window(QMdiArea* area, int slot, AnalysisContext* context) {
  if (area == nullptr || slot < 0 || slot >= kWindowSlots) return nullptr;
  // A slot in use is not given a second window; the context becomes a further data set of the
  // window already there.
  if (DataWindow* live = data_window_in_slot(slot)) {
    attach_data_set(live, context, 1);
    return live;
  }
  // The property marks the area as connected, so the activation handler is attached once and not
  // again for each new window.
  if (area->property(kActivationWatched).isNull()) {
    QObject::connect(area, &QMdiArea::subWindowActivated, area, on_window_activated);
    area->setProperty(kActivationWatched, true);
  }
  auto* window = new DataWindow(slot);
  window->setAttribute(Qt::WA_DeleteOnClose);
  area->addSubWindow(window);
  // Every failure in attach_data_set comes before it writes to the tables, so the window can
  // simply be deleted.
  if (attach_data_set(window, context, 0) != 0) {
    delete window;
    return nullptr;
  }
  window->show();
  // Activation follows the attach, so the handler finds a view whose context it can pass to the
  // engine.
  area->setActiveSubWindow(window);
  tile_data_windows(area);
  return window;
}

int attach_data_set(DataWindow* window, AnalysisContext* context, int reattach) {
  if (window == nullptr || context == nullptr) return -1;
  const int index = free_data_set_slot(window);
  if (index < 0) return -1;
  // Everything is built in a local set and moved into the window only after all allocations
  // succeed, so a failure leaves the window as it was.
  DataSet made;
  made.working = std::make_unique<AnalysisContext>(*context);
  made.backup = std::make_unique<AnalysisContext>(*context);
  if (alloc_view_set(made.master, kAllocNew) == nullptr) return -1;
  PlotView* master = made.master.get();
  master->window_slot = window->slot();
  master->data_set_slot = index;
  master->context = made.working.get();
  master->backup_context = made.backup.get();
  // The two allocators report differently: the component arrays give 0 for success, while the
  // spectrum pool gives 0 for failure.
  if (alloc_component_arrays(kAllocNew, master) != 0 ||
      alloc_spectrum_pool(kAllocNew, master, 1) == 0) {
    free_view_set(made);
    return -1;
  }
  master->current_component = 0;
  master->rt_list_selection = -1;
  // No analysis result has been read for the data set.
  master->result_count = -1;
  // Moving the set hands over ownership only; the objects stay where they are, so master and its
  // context pointers remain valid.
  window->data_set(index) = std::move(made);
  window_slots().windows[window->slot()] = window;
  display_program().view_sets[window->slot()][index] = master;
  if (reattach == 1) share_library_windows(2, master);

  master->data_window = window;
  master->display->owner_window = window;
  init_view_set_modes(master);
  view_settings(0, master);
  if (reattach == 1) {
    master->display->tic_chart = 1;
    master->display->target = 1;
  }
  init_view_colors(master);
  // Runs after the reattach values are set, so its switches win: with no result and KEEPNOGCMS on,
  // target goes back to 0.
  apply_start_switches(master);
  master->component_number = 0;
  // The new data set comes to the front only if the active index holds none; otherwise the one
  // already shown stays.
  if (window->panes() != nullptr && window->data_set(window->active_index()).master == nullptr)
    window->set_active_index(index);
  window->panes()->set_master(active_window_view(window));
  load_data_into_view(1, master);
  window->setWindowTitle(QString::fromLatin1(master->context->data_path));
  if (read_main_key(*master->context, "ISMAXIMIZED") != 0) window->showMaximized();
  shell_hooks().data_window_results = window_results;
  return 0;
}

void close_data_set(DataWindow* window, PlotView* view) {
  if (window == nullptr || view == nullptr) return;
  const int index = view->data_set_slot;
  if (index < 0 || index >= kDataSetSlots) return;
  DataSet& set = window->data_set(index);
  // A view that is not the one held in its slot is ignored, so nothing is closed on behalf of
  // another view.
  if (set.master.get() != view) return;
  load_data_into_view(0, view);
  if (view->context != nullptr) {
    engine_state().context = *view->context;
    // The view is still registered here and counts itself, so 1 means that no other view has this
    // data file open. The count must be taken before the view table entry is cleared.
    if (count_data_file_views(view) == 1 && display_program().to_results == 0)
      delete_results_callback(window, 0, 0, 0);
    view_settings(1, view);
    // With an error code passed, a missing or locked file does not throw and closing goes on.
    std::error_code ignored;
    std::filesystem::remove(search_list_file_path(view->context), ignored);
  }
  // Has to run before the view table entry is cleared, because it closes the library windows when
  // this is the last data set counted.
  share_library_windows(1, view);
  display_program().view_sets[window->slot()][index] = nullptr;
  // The window turns to its other data set if there is one; 1 - index swaps slots 0 and 1.
  if (window->active_index() == index && window->data_set(1 - index).master != nullptr)
    window->set_active_index(1 - index);
  if (window->panes() != nullptr) window->panes()->set_master(active_window_view(window));
  // The master holds plain pointers to the working and backup contexts, so the view set is freed
  // before them.
  free_view_set(set);
  set.working.reset();
  set.backup.reset();
  if (count_all_data_sets() == 0) shell_hooks().data_window_results = nullptr;
}

PlotView* data_set_view(DataWindow* window, int n) {
  if (window == nullptr || n < 0 || n >= kDataSetSlots) return nullptr;
  return window->data_set(n).master.get();
}

PlotView* active_window_view(DataWindow* window) {
  return window != nullptr ? data_set_view(window, window->active_index()) : nullptr;
}

int free_data_set_slot(DataWindow* window) {
  for (int n = 0; n < kDataSetSlots; ++n)
    if (data_set_view(window, n) == nullptr) return n;
  return -1;
}

int switch_data_set(DataWindow* window) {
  if (window == nullptr) return -1;
  const int other = 1 - window->active_index();
  // Fetched before the active index changes, after which the same call would give the other view.
  PlotView* previous = active_window_view(window);
  if (data_set_view(window, other) == nullptr) return -1;
  window->set_active_index(other);
  change_active_view(previous, active_window_view(window));
  window->panes()->set_master(active_window_view(window));
  return 0;
}

void change_active_view(PlotView* old_view, PlotView* new_view) {
  (void)old_view;
  if (new_view == nullptr || new_view->context == nullptr) return;
  link_view_contexts(new_view);
  share_library_windows(3, new_view);
  // The engine gets a copy, so a later change to the view's context does not reach it until the
  // view is made active again.
  engine_state().context = *new_view->context;
}

int count_all_data_sets() {
  int count = 0;
  for_each_view_set([&](PlotView&) { ++count; });
  return count;
}

// With clear set to 1 it also zeroes the first effective pane entry of each view that has a
// display state.
int count_window_data_sets(DataWindow* window, int clear) {
  int count = 0;
  for (int n = 0; n < kDataSetSlots; ++n) {
    PlotView* view = data_set_view(window, n);
    if (view == nullptr) continue;
    ++count;
    if (clear == 1 && view->display != nullptr) view->display->effective_panes[0] = 0;
  }
  return count;
}

int count_data_file_views(const PlotView* view) {
  if (view == nullptr || view->context == nullptr) return 0;
  int count = 0;
  for_each_view_set([&](PlotView& other) {
    if (other.context != nullptr &&
        platform::iequals(other.context->data_path, view->context->data_path))
      ++count;
  });
  return count;
}

// Mode 0 copies the view's library window, list state and popup to all view sets, and mode 4 only
// the popup. Mode 2 goes the other way and takes them from another view set. Mode 1 lets go of the
// library window when a data set closes, and mode 3 points the library window at the view. Other
// modes do nothing.
void share_library_windows(int mode, PlotView* view) {
  if (view == nullptr) return;
  switch (mode) {
    case 0:
      for_each_view_set([&](PlotView& other) {
        other.library_window = view->library_window;
        other.library_list_state[0] = view->library_list_state[0];
        other.library_list_state[1] = view->library_list_state[1];
        other.library_popup = view->library_popup;
      });
      break;
    case 1:
      // The closing view is still counted, so 1 means it is the last one and the library windows
      // have no view left to serve.
      if (count_all_data_sets() == 1 && library_window_hooks().close_library_windows)
        library_window_hooks().close_library_windows();
      view->library_window = nullptr;
      break;
    case 2: {
      PlotView* source = nullptr;
      for_each_view_set([&](PlotView& other) {
        // The view may already be registered, so it is skipped; the first other view set is the
        // source, and with none the fields stay as they are.
        if (source == nullptr && &other != view) source = &other;
      });
      if (source == nullptr) break;
      view->library_window = source->library_window;
      view->library_list_state[0] = source->library_list_state[0];
      view->library_list_state[1] = source->library_list_state[1];
      view->library_popup = source->library_popup;
      break;
    }
    case 3:
      if (library_window_hooks().point_library_window)
        library_window_hooks().point_library_window(view);
      break;
    case 4:
      for_each_view_set([&](PlotView& other) { other.library_popup = view->library_popup; });
      break;
    default:
      break;
  }
}

// The folder comes from the context, so closing a data set removes the list from that data set's
// own work folder.
std::string search_list_file_path(const AnalysisContext* context) {
  if (context == nullptr) return {};
  return platform::join_path(work_folder_for(*context), kSearchListName);
}
