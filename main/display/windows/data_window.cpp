// Data windows, their slots and data sets.
#include "main/display/windows/data_window.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <filesystem>

#include "main/display/manual/manual_cursors.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/display/views/view_settings.h"
#include "main/display/windows/data_window_tiling.h"
#include "main/display/windows/panel_placement.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/index/data_view.h"
#include "main/engine/results/result_options.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/manual_deconv_request.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/files/library_operation.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/results_window_title.h"
#include "main/shell/startup/program_icons.h"
#include "main/shell/startup/startup.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

constexpr const char* kSearchListName = "SEARCHMS.TMP";
constexpr const char* kActivationWatched = "dataWindowActivation";
constexpr double kCascadedShare = 0.75;  // of the area, each side of a cascaded data window

// The table does not own the windows. attach_data_set enters a window once its first data set is
// complete, and the window's destructor takes it out again. The active entry stays null until the
// first activation reaches on_window_activated.
struct WindowSlots {
  DataWindow* windows[kWindowSlots] = {};
  DataWindow* active = nullptr;  // the data window activated last
};

WindowSlots& window_slots() {
  static WindowSlots table;
  return table;
}

int read_main_key(const AnalysisContext& context, const char* key) {
  int value = 0;
  read_int_setting(context.ini_file, kMainSection, key, &value, 0);
  return value;
}

// The data sets of the window that shows the context (else of the window activated last), for
// the engine's choice of result files.
std::vector<DataSetResult> window_results(const AnalysisContext& context) {
  PlotView* view = view_set_of_context(&context);
  // A view set whose data_window is not set yet yields a null window here, so the list is empty;
  // the window activated last is used only when no view set has the context.
  auto* window =
      view != nullptr ? static_cast<DataWindow*>(view->data_window) : window_slots().active;
  std::vector<DataSetResult> results;
  if (window == nullptr) return results;
  // Each entry carries its slot number because empty slots are skipped: a window with only slot 1
  // filled returns one entry whose number is 1.
  for (int n = 0; n < kDataSetSlots; ++n)
    if (const AnalysisContext* working = window->data_set(n).working.get())
      results.push_back({working->results_path, n});
  return results;
}

void on_window_activated(QMdiSubWindow* activated) {
  auto* window = dynamic_cast<DataWindow*>(activated);
  WindowSlots& table = window_slots();
  // Qt also emits the signal with a null window when no subwindow is active. The cast then gives
  // null, and the window activated last keeps its role.
  if (window == nullptr || window == table.active) return;
  // The view being left has to be read before the table changes; it is null for the first window,
  // which change_active_view accepts.
  PlotView* old_view = table.active != nullptr ? active_window_view(table.active) : nullptr;
  table.active = window;
  change_active_view(old_view, active_window_view(window));
}

// The data set's first settings: with no analysis result the TIC chart and the target; with
// KEEPNOGCMS only the target's own chromatogram.
void apply_start_switches(PlotView* master) {
  DisplayState& d = *master->display;
  // A negative result_count stands for no result. With a result, the switches stay as
  // view_settings read them, so this must run after it.
  if (master->result_count >= 0) return;
  d.tic_chart = 1;
  d.target = 1;
  if (read_main_key(*master->context, "KEEPNOGCMS") != 0) {
    d.target = 0;
    d.target_only = 1;
  }
}

// The data set becomes the active one of its window, takes the master context's place and shows.
void make_active(DataWindow* window, int index) {
  // active_window_view follows the active index, so the old view is fetched before the index moves
  // and the new one after it.
  PlotView* previous = active_window_view(window);
  window->set_active_index(index);
  PlotView* view = active_window_view(window);
  change_active_view(previous, view);
  window->panes()->set_master(view);
  show_active_data_set(window);
  window->panes()->invalidate_plot(*view);
}

// Releases what hangs on the master view before the view set itself, since each step reaches its
// arrays through the master. attach_data_set also calls it for a set whose allocations succeeded
// only in part.
void free_view_set(DataSet& set) {
  if (set.master == nullptr) return;
  alloc_component_arrays(kAllocFree, set.master.get());
  alloc_spectrum_pool(kAllocFree, set.master.get(), 1);
  set.master->manual_request = alloc_manual_request(set.master->manual_request, kRequestFree);
  alloc_view_set(set.master, kAllocFree);
}

}  // namespace

// Loads the selected component of the result through the hook. A selection equal to result_count
// is still valid: with a count of 5, selection 5 stays and 6 falls back to 0. The tell flag
// decides whether a failed read is shown to the user.
void show_result_component(PlotView* master, bool tell) {
  if (master->result_count < 0) return;
  master->result.hit = 0;
  if (master->selected_component > master->result_count) master->selected_component = 0;
  const DataSetResultHooks& hooks = data_set_result_hooks();
  if (!hooks.load_component) return;
  if (hooks.load_component(*master, master->selected_component, 0) != 1 && tell)
    platform::user_interface().show_message(static_cast<DataWindow*>(master->data_window), "Error",
                                            kFinReadFailedText, platform::MessageIcon::Error);
}

// The constructor builds an empty window that no table knows yet. setWidget hands the panes to the
// subwindow, which deletes them with itself, and the event filter lets the window see mouse
// presses before the panes do.
DataWindow::DataWindow(int slot, QWidget* parent) : QMdiSubWindow(parent), slot_(slot) {
  setObjectName(QStringLiteral("ConfirmWindow"));
  setWindowTitle(QString::fromLatin1(kDataWindowTitle));
  setWindowIcon(program_icon());
  panes_ = new PaneWidget(nullptr);
  setWidget(panes_);
  panes_->installEventFilter(this);
  resize(kDataWindowStartSize, kDataWindowStartSize);
}

DataWindow::~DataWindow() {
  // The data sets are closed in the destructor body, while the panes still exist; close_data_set
  // uses them, and Qt destroys child widgets only after this body has run.
  for (int n = 0; n < kDataSetSlots; ++n)
    if (sets_[n].master != nullptr) close_data_set(this, sets_[n].master.get());
  WindowSlots& table = window_slots();
  // The comparison matters for a window whose first attach failed: it was never entered, so it
  // must not clear an entry that is not its own.
  if (table.windows[slot_] == this) table.windows[slot_] = nullptr;
  if (table.active == this) table.active = nullptr;
  // This comes after the slot is given back, so that the search for a free slot already counts it.
  enable_open_in_new(frame_menu_bar(this), find_free_window_slot() >= 0);
}

// Cascading gives each window the size it hints: three quarters of the data windows' area, so that
// a cascaded window keeps its panes.
QSize DataWindow::sizeHint() const {
  const QMdiArea* area = mdiArea();
  if (area == nullptr) return {kDataWindowStartSize, kDataWindowStartSize};
  // An area of 1200 by 800 gives 900 by 600. In a very small area the minimum size hint wins over
  // the share.
  return (area->viewport()->size() * kCascadedShare).expandedTo(minimumSizeHint());
}

// The result is 1 only for a system key that arrives while no mouse button is held in the active
// view. A handled repaint and an unknown message both return 0.
int DataWindow::send_message(int message) {
  if (message == kMessageInvalidatePlot) {
    panes_->update();
    return 0;
  }
  if (message != kMessageSystemKey) return 0;
  // A leave takes the read-out off the panes.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(panes_, &leave);
  PlotView* view = active_window_view(this);
  if (view != nullptr && view->display != nullptr && view->display->mouse_button_down != 0)
    return 0;
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber == panes_) panes_->releaseMouse();
  return 1;
}

void DataWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  // Before the first data set is attached, and after the last one is closed, there is no active
  // view and only the repaint remains.
  if (PlotView* view = active_window_view(this)) place_docked_panels(*view, panes_->size());
  panes_->update();
}

// Handles mouse presses on the panes and leaves other events to the base class. A press first
// activates the data set under the pointer; a left press is then passed on, so one click both
// selects and acts. A right press is consumed here, so the panes do not receive it.
bool DataWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != panes_ || event->type() != QEvent::MouseButtonPress)
    return QMdiSubWindow::eventFilter(watched, event);
  auto* press = static_cast<QMouseEvent*>(event);
  const QPoint at = press->position().toPoint();
  // The selection precedes the button test, so the context menu further down belongs to the data
  // set that was clicked and not to the one active before.
  select_data_set_at(this, {at.x(), at.y()});
  if (press->button() != Qt::RightButton) return QMdiSubWindow::eventFilter(watched, event);
  if (mdiArea() != nullptr) mdiArea()->setActiveSubWindow(this);
  PlotView* view = active_window_view(this);
  if (view == nullptr) return true;
  // A right press while the left button drags only ends the drag.
  if (display_program().drag.dragging != 0) {
    cancel_pane_drag(this, *view);
    return true;
  }
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(panes_, &leave);
  pane_context_menu(this, view, {at.x(), at.y()}, press->globalPosition().toPoint());
  return true;
}

LibraryWindowHooks& library_window_hooks() {
  static LibraryWindowHooks hooks;
  return hooks;
}

// The hooks are empty until the program fills them in, so callers test a member before calling it.
// Without load_results a data set counts as having no result.
DataSetResultHooks& data_set_result_hooks() {
  static DataSetResultHooks hooks;
  return hooks;
}

std::function<void(PlotView& view)>& data_set_menu_refresh() {
  static std::function<void(PlotView&)> refresh;
  return refresh;
}

DataWindow* active_data_window() {
  return window_slots().active;
}

DataWindow* data_window_in_slot(int slot) {
  if (slot < 0 || slot >= kWindowSlots) return nullptr;
  return window_slots().windows[slot];
}

// Locks or unlocks the data windows around a longer operation started from one view. Only that
// view is marked busy and only its own panel is switched; panels of other data sets are left
// alone. Unlocking also raises the top-level window that holds the view's window.
void enable_data_windows(bool enable, PlotView& view) {
  view.busy = enable ? 0 : 1;
  auto* own = static_cast<DataWindow*>(view.data_window);
  if (own != nullptr) own->setEnabled(enable);
  if (view.display != nullptr && view.display->panel_window != nullptr)
    static_cast<QWidget*>(view.display->panel_window)->setEnabled(enable);
  for (int slot = 0; slot < kWindowSlots; ++slot)
    if (DataWindow* window = data_window_in_slot(slot)) window->setEnabled(enable);
  if (enable && own != nullptr) own->window()->raise();
}

// A slot counts as free until attach_data_set has entered a window, so a window that is still
// being built does not occupy one.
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
  // A first data set is attached with reattach 0, which skips the sharing inside attach_data_set;
  // the links to library windows that are already open are taken over here instead.
  if (window != nullptr) share_library_windows(2, active_window_view(window));
  return window;
}

// An occupied slot gets the context as a further data set of its live window. Otherwise a new
// window is made, given its data set and only then shown, so that the activation signal finds a
// view to switch to.
DataWindow* create_data_window(QMdiArea* area, int slot, AnalysisContext* context) {
  if (area == nullptr || slot < 0 || slot >= kWindowSlots) return nullptr;
  // The display's repaints after a view changed reach the window that shows it.
  display_program().repaint = [](void* window) {
    static_cast<DataWindow*>(window)->send_message(kMessageInvalidatePlot);
  };
  if (DataWindow* live = data_window_in_slot(slot)) {
    attach_data_set(live, context, 1);
    return live;
  }
  // The property on the area marks that the signal is connected, so further windows in the same
  // area do not connect it again.
  if (area->property(kActivationWatched).isNull()) {
    QObject::connect(area, &QMdiArea::subWindowActivated, area, on_window_activated);
    area->setProperty(kActivationWatched, true);
  }
  auto* window = new DataWindow(slot);
  // Closing the window deletes it, and its destructor closes the data sets. No other code has to
  // free them.
  window->setAttribute(Qt::WA_DeleteOnClose);
  area->addSubWindow(window);
  if (attach_data_set(window, context, 0) != 0) {
    delete window;
    return nullptr;
  }
  window->show();
  area->setActiveSubWindow(window);
  tile_data_windows(area);
  return window;
}

// Builds a data set in a local object and moves it into the window only when all allocations have
// succeeded, so a return of -1 leaves the window and the tables unchanged. After the move come
// settings, result, data and panels in that order; each of these steps relies on the state set by
// the ones before it.
int attach_data_set(DataWindow* window, AnalysisContext* context, int reattach) {
  if (window == nullptr || context == nullptr) return -1;
  const int index = free_data_set_slot(window);
  if (index < 0) return -1;
  DataSet made;
  // The set works on its own two copies, so the caller keeps its context and later changes to the
  // working copy do not touch the backup.
  made.working = std::make_unique<AnalysisContext>(*context);
  made.backup = std::make_unique<AnalysisContext>(*context);
  if (alloc_view_set(made.master, kAllocNew) == nullptr) return -1;
  PlotView* master = made.master.get();
  master->window_slot = window->slot();
  master->data_set_slot = index;
  master->context = made.working.get();
  master->backup_context = made.backup.get();
  master->manual_request = alloc_manual_request(nullptr, kRequestAllocate);
  // The two allocators report differently: the component arrays return 0 on success, while the
  // spectrum pool returns 0 on failure.
  if (alloc_component_arrays(kAllocNew, master) != 0 ||
      alloc_spectrum_pool(kAllocNew, master, 1) == 0 || master->manual_request == nullptr) {
    free_view_set(made);
    return -1;
  }
  // The sub-views receive the links as they stand at this moment, so the context and the
  // allocations must be in place first.
  for (PlotView* sub : {master->profile_view, master->upper_view, master->lower_view})
    copy_view_links(master, sub);
  master->current_component = 0;
  master->rt_list_selection = -1;
  const DataSetResultHooks& results = data_set_result_hooks();
  master->result_count = results.load_results ? results.load_results(*master) : -1;
  // Moving the set moves only the owning pointers. The objects stay where they are, so master and
  // the context pointers in it remain valid.
  window->data_set(index) = std::move(made);
  window_slots().windows[window->slot()] = window;
  display_program().view_sets[window->slot()][index] = master;
  if (reattach == 1) share_library_windows(2, master);

  master->data_window = window;
  master->display->owner_window = window;
  // The new data set's panel is docked or undocked as the program's others are.
  place_panel_window(master, kPlacementFlip);
  init_view_set_modes(master);
  load_pane_menu(window, 1, master);
  // The stored settings come first and the lines below override them. For a reattached set without
  // a result and with KEEPNOGCMS set, tic_chart and target are first forced to 1, then
  // apply_start_switches puts target back to 0 and target_only to 1.
  view_settings(0, master);
  if (reattach == 1) {
    master->display->tic_chart = 1;
    master->display->target = 1;
  }
  read_component_names(*master);
  init_view_colors(master);
  apply_start_switches(master);
  show_result_component(master, true);
  master->component_number = 0;
  // The new set becomes active only if the active slot is empty. With a set in slot 0 and the new
  // one in slot 1, slot 0 stays active and its view remains the panes' master.
  if (window->panes() != nullptr && window->data_set(window->active_index()).master == nullptr)
    window->set_active_index(index);
  window->panes()->set_master(active_window_view(window));
  // A negative result means the data could not be loaded; the data set stays attached, but without
  // the refresh and the info panel.
  if (load_data_into_view(1, master) >= 0) {
    refresh_view_data(master);
    create_info_panel(window, master);
  }
  const DisplayState& d = *master->display;
  // This second load is silent because the earlier call has already told the user about a failed
  // read.
  if (master->result_count >= 0 && (d.tic_chart == 0 || d.target == 0))
    show_result_component(master, false);
  for (PlotView* pane : {master->upper_view, master->lower_view})
    if (pane != nullptr) apply_spectrum_show_mode(*pane);
  if (data_set_menu_refresh()) data_set_menu_refresh()(*master);
  update_title_mode(master);
  // A data set attached beside the active one leaves the window named after the active one.
  if (PlotView* active = active_window_view(window); active != master) update_window_titles(active);
  if (read_main_key(*master->context, "ISMAXIMIZED") != 0) window->showMaximized();
  // The frame's dispatcher takes the hidden panes from HIDDEN_WINDOWS and undocks the panel as the
  // window was left.
  if (QWidget* frame = window->mdiArea() != nullptr ? window->mdiArea()->window() : nullptr) {
    post_command(frame, kCommandShowWindow, kShowWindowFromIni);
    if (read_main_key(*master->context, "ISUNDOCKED") != 0 && master->display->undocked == 0)
      post_command(frame, kCommandUndock);
  }
  shell_hooks().data_window_results = window_results;
  // The drag cursors are loaded with the first data set of the whole program and freed in
  // close_data_set with the last, so the two calls must stay paired.
  if (count_all_data_sets() == 1) drag_with_cursor(window, {-1, -1}, kCursorLoad, *master);
  return 0;
}

// Takes a data set out of its window and frees it. The view must be the master of its slot; a
// sub-view or a view of another window is ignored. Settings are saved while the view and its
// context still exist, then the tables and panes let go of the view, and only then is the memory
// released.
void close_data_set(DataWindow* window, PlotView* view) {
  if (window == nullptr || view == nullptr) return;
  const int index = view->data_set_slot;
  if (index < 0 || index >= kDataSetSlots) return;
  DataSet& set = window->data_set(index);
  if (set.master.get() != view) return;
  close_classifier_dialog(view);
  load_data_into_view(0, view);
  if (view->context != nullptr) {
    // The engine is switched to this data set's context first, because the set being closed need
    // not be the active one.
    engine_context() = *view->context;
    // The view is still registered here and counts itself, so 1 means that no other open data set
    // shows the same file.
    if (count_data_file_views(view) == 1 && display_program().to_results == 0)
      delete_results_callback(window, 0, 0, 0);
    view_settings(1, view);
    search_list_count_or_clear(0, view->context);
  }
  // This has to precede the clearing of the view_sets entry: mode 1 closes the library windows
  // when the count is 1, which includes the set being closed.
  share_library_windows(1, view);
  load_pane_menu(window, 0, view);
  display_program().view_sets[window->slot()][index] = nullptr;
  if (window->active_index() == index && window->data_set(1 - index).master != nullptr)
    window->set_active_index(1 - index);
  // The panes must stop pointing at the view before it is freed; they get the remaining data set's
  // view, or null if there is none.
  if (window->panes() != nullptr) window->panes()->set_master(active_window_view(window));
  const bool last = count_all_data_sets() == 0;
  if (last) drag_with_cursor(window, {-1, -1}, kCursorFree, *view);
  // The view is invalid from here on. The contexts go after it because the view set points at
  // them, and the cursor call above had to come earlier because it still uses the view.
  free_view_set(set);
  set.working.reset();
  set.backup.reset();
  if (last) shell_hooks().data_window_results = nullptr;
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
  // A window has two data set slots, so 1 minus the active index turns 0 into 1 and 1 into 0.
  const int other = 1 - window->active_index();
  if (data_set_view(window, other) == nullptr) return -1;
  make_active(window, other);
  return 0;
}

// Only the pane area of the other data set is tested; a point in the active one returns -1 and
// changes nothing. Right and bottom edges are outside: for an area from 400 to 800, x 400 hits and
// 800 does not.
int select_data_set_at(DataWindow* window, ViewPoint point) {
  if (window == nullptr) return -1;
  const int other = 1 - window->active_index();
  const PlotView* view = data_set_view(window, other);
  if (view == nullptr) return -1;
  const ViewRect& r = view->pane_rect;
  if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) return -1;
  make_active(window, other);
  return 0;
}

void show_active_data_set(DataWindow* window) {
  for (int n = 0; n < kDataSetSlots; ++n) {
    PlotView* view = data_set_view(window, n);
    if (view == nullptr || view->panel_window == nullptr) continue;
    auto* panel = static_cast<QWidget*>(view->panel_window);
    // In manual mode even the active data set's panel is hidden, which is why update_manual_mode
    // ends with this function.
    const bool shown = n == window->active_index() && view->display->manual_mode == 0;
    panel->setEnabled(shown);
    panel->setVisible(shown);
  }
}

// A sub-view borrows the master's display state and context by pointer, so a change made through
// one is seen by the other. The copy is not kept up to date: if the master is given new links,
// this must be called again.
void copy_view_links(const PlotView* view, PlotView* sub_view) {
  if (view == nullptr || sub_view == nullptr) return;
  sub_view->display = view->display;
  sub_view->context = view->context;
  sub_view->scan_buffer = view->scan_buffer;
  std::copy(std::begin(view->fixed_spectra), std::end(view->fixed_spectra),
            sub_view->fixed_spectra);
  std::copy(std::begin(view->source_spectra), std::end(view->source_spectra),
            sub_view->source_spectra);
  std::copy(std::begin(view->working_spectra), std::end(view->working_spectra),
            sub_view->working_spectra);
  std::copy(std::begin(view->scan_spectra), std::end(view->scan_spectra), sub_view->scan_spectra);
}

void set_current_component(PlotView* view, int n) {
  if (view == nullptr) return;
  PlotView* master = view->master != nullptr ? view->master : view;
  // An index out of range is moved to the nearest slot instead of being refused: -1 selects slot
  // 0. The master and its panes get the same slot, whichever of them was passed in.
  const int index = std::clamp(n, 0, kScanSpectrumSlots - 1);
  for (PlotView* pane : {master, master->profile_view, master->upper_view, master->lower_view})
    if (pane != nullptr) pane->current_scan_slot = index;
}

void update_title_mode(PlotView* view) {
  if (view == nullptr || view->display == nullptr) return;
  DisplayState& d = *view->display;
  // Manual mode takes precedence over the chart switches, and target_only matters only while the
  // TIC chart is on.
  if (d.manual_mode != 0)
    d.title_mode = kTitleModeManual;
  else if (d.tic_chart != 0)
    d.title_mode = d.target_only == 1 ? kTitleModeTarget : kTitleModeComponent;
  else
    d.title_mode = kTitleModeNoChromatogram;
  update_window_titles(view);
}

void update_window_titles(PlotView* view) {
  if (view == nullptr || view->context == nullptr || view->data_window == nullptr) return;
  const QString title = QString::fromLatin1(view->context->data_path);
  static_cast<DataWindow*>(view->data_window)->setWindowTitle(title);
  if (view->panel_window != nullptr && view->display->undocked != 0)
    static_cast<QWidget*>(view->panel_window)->setWindowTitle(title);
  if (view->display != nullptr) set_results_window_title(view->display->title_mode, *view->context);
}

// Derives manual mode from the state instead of toggling it: chart and target on, data loaded and
// no entry selected in the retention time list, which is the value -1. It can therefore be called
// after a change to these values.
void update_manual_mode(PlotView* view) {
  if (view == nullptr || view->display == nullptr) return;
  DisplayState& d = *view->display;
  const int was = d.manual_mode;
  d.manual_mode =
      d.tic_chart != 0 && d.target != 0 && d.data_loaded != 0 && view->rt_list_selection == -1;
  // Only the change from off to on sets these start values. Repeated calls within manual mode
  // leave the user's kind, scan mode and picked slot as they are.
  if (d.manual_mode != 0 && was == 0) {
    d.manual_kind = 1;
    d.scan_mode = 1;
    set_current_component(view, kPickedScanSlot);
    // The lower pane shows the manual component of the marks, the scan pane the picked scan, its
    // time and its m/z range.
    compute_manual_component(*view);
    update_spectrum_panes(view->data_window, *view);
  }
  if (d.manual_mode == 0) close_manual_dialog(*view);
  auto* window = static_cast<DataWindow*>(view->data_window);
  if (window == nullptr) return;
  // The panes are laid out anew in or out of manual mode, and a docked panel follows them.
  if (d.manual_mode != was && window->panes() != nullptr)
    place_docked_panels(*view, window->panes()->size());
  show_active_data_set(window);
}

// The context only serves to find the window. The drag is cancelled on that window's active view,
// which may belong to its other data set.
void finish_pane_drag(const AnalysisContext* context) {
  const PlotView* owner = view_set_of_context(context);
  if (owner == nullptr || owner->data_window == nullptr) return;
  auto* window = static_cast<DataWindow*>(owner->data_window);
  PlotView* view = active_window_view(window);
  if (view == nullptr || view->display == nullptr) return;
  cancel_pane_drag(window, *view);
}

void rebuild_data_index(PlotView* view) {
  if (view == nullptr || view->context == nullptr || view->display == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto* window = static_cast<DataWindow*>(view->data_window);
  // repaint draws at once, whereas update would wait for the event loop, which does not run during
  // the rebuild.
  if (window != nullptr) window->panes()->repaint();
  // The data is unloaded before the ion table is rebased and the stored index entry is
  // overwritten, so the load that follows works from the new m/z values and the changed entry.
  load_data_into_view(0, view);
  rebase_ion_table(view);
  write_string_setting(view->context->ini_file, kBuiltIndexSection, view->display->index_key, "");
  load_data_into_view(1, view);
  QApplication::restoreOverrideCursor();
  if (window != nullptr) window->panes()->update();
}

void reload_search_list_libraries(PlotView* view) {
  if (view == nullptr || view->context == nullptr) return;
  const LibraryWindowHooks& hooks = library_window_hooks();
  if (!hooks.reload_library_file) return;
  // The path comes from the given view and is used for every window. Only each window's active
  // data set is told to reload, and only if it has a library window.
  const std::string path = search_list_file_path(view->context);
  for (int slot = 0; slot < kWindowSlots; ++slot) {
    PlotView* active = active_window_view(data_window_in_slot(slot));
    if (active != nullptr && active->library_window != nullptr)
      hooks.reload_library_file(active, path);
  }
}

// Hands the program over from one data set to another: panel position, library windows, engine
// context, menu and titles. Either view may be null; without a new view only the old panel's
// position is taken, and the engine keeps its context.
void change_active_view(PlotView* old_view, PlotView* new_view) {
  // The panel being left gives its position to the one that shows next.
  if (old_view != nullptr && old_view->panel_window != nullptr)
    place_panel_window(old_view, kPlacementTake);
  if (new_view == nullptr || new_view->context == nullptr) return;
  link_view_contexts(new_view);
  share_library_windows(3, new_view);
  // The engine gets a copy, so the view's own context is not altered by later changes in the
  // engine's.
  engine_context() = *new_view->context;
  if (check_elu_file_changed(1, new_view) == -1) read_component_names(*new_view);
  if (data_set_menu_refresh()) data_set_menu_refresh()(*new_view);
  place_panel_window(new_view, kPlacementMove);
  update_title_mode(new_view);  // the window names the data file that is now active
}

int count_all_data_sets() {
  int count = 0;
  for_each_view_set([&](PlotView&) { ++count; });
  return count;
}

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

// Paths are compared without regard to case, and a registered view counts itself, so the answer is
// 1 when it alone shows the file.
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

// Keeps the library window links equal across data sets. Mode 0 pushes the view's links to all
// sets and mode 4 only the popup; mode 2 pulls them from another open set; mode 3 turns the open
// windows to this view; mode 1 drops the view's links before it closes.
void share_library_windows(int mode, PlotView* view) {
  if (view == nullptr) return;
  switch (mode) {
    case 0:
      for_each_view_set([&](PlotView& other) {
        other.library_window = view->library_window;
        other.library_transfer = view->library_transfer;
        other.library_list_state[0] = view->library_list_state[0];
        other.library_list_state[1] = view->library_list_state[1];
        other.library_popup = view->library_popup;
        other.library_slots[0] = view->library_slots[0];
        other.library_slots[1] = view->library_slots[1];
        other.library_dialog_kind = view->library_dialog_kind;
        other.edit_choice = view->edit_choice;
        other.edit_result = view->edit_result;
      });
      break;
    case 1:
      if (count_all_data_sets() == 1 && library_window_hooks().close_library_windows)
        library_window_hooks().close_library_windows();
      view->library_window = nullptr;
      view->library_transfer = nullptr;
      break;
    case 2: {
      PlotView* source = nullptr;
      for_each_view_set([&](PlotView& other) {
        if (source == nullptr && &other != view) source = &other;
      });
      // The first data set has nobody to copy from and keeps its fields as they are.
      if (source == nullptr) break;
      view->library_window = source->library_window;
      view->library_transfer = source->library_transfer;
      view->library_list_state[0] = source->library_list_state[0];
      view->library_list_state[1] = source->library_list_state[1];
      view->library_popup = source->library_popup;
      view->library_slots[0] = source->library_slots[0];
      view->library_slots[1] = source->library_slots[1];
      view->library_dialog_kind = source->library_dialog_kind;
      break;
    }
    case 3:
      if (library_window_hooks().point_library_window)
        library_window_hooks().point_library_window(view);
      if (auto* popup = static_cast<SpectrumPopup*>(view->library_popup)) popup->take_links(*view);
      break;
    case 4:
      for_each_view_set([&](PlotView& other) { other.library_popup = view->library_popup; });
      break;
    default:
      break;
  }
}

void update_library_windows(PlotView& view) {
  if (auto* window = static_cast<QWidget*>(view.data_window)) {
    const int busy = library_operation_flag();
    // The flag is 0 only while the window paints, then gets its old value back. This depends on
    // repaint being synchronous; with update the painting would happen after the flag is restored.
    library_operation_flag() = 0;
    window->repaint();
    library_operation_flag() = busy;
  }
  // library_window points to a window pointer, so both levels are tested before the window is
  // used.
  if (view.library_window != nullptr && *view.library_window != nullptr)
    static_cast<QWidget*>(*view.library_window)->repaint();
  if (auto* popup = static_cast<QWidget*>(view.library_popup)) popup->repaint();
}

void show_library_spectrum(PlotView& view) {
  if (view.library_window == nullptr || *view.library_window == nullptr) return;
  if (const auto& show = library_window_hooks().show_library_spectrum) show(view);
}

std::string search_list_file_path(const AnalysisContext* context) {
  if (context == nullptr) return {};
  return platform::join_path(work_folder_for(*context), kSearchListName);
}

// Mode 0 deletes the list, and a file that does not exist is no error. Other modes count the lines
// that start with NA and return one less: three such lines give 2, one gives 0. A file without any
// gives -1, the same as one that cannot be read.
int search_list_count_or_clear(int mode, const AnalysisContext* context) {
  const std::string path = search_list_file_path(context);
  if (mode == 0) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return 0;
  }
  std::string text;
  if (path.empty() || !platform::read_whole_file(path, text)) return -1;
  int names = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "NA") == 0) ++names;
    const std::size_t end = text.find('\n', at);
    // The last line is compared before this test, so it counts even without a closing line break.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names - 1;
}
