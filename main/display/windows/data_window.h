// Data windows: the program's ten window slots, the one or two data sets of each window with their
// working and backup contexts and view sets, activation, closing and the library windows all data
// sets share.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <memory>

#include "main/display/panes/pane_menu.h"
#include "main/display/views/view_records.h"

class QMdiArea;
class PaneWidget;
struct AnalysisContext;

constexpr const char* kTooManyWindowsText = "Too many windows have been open !";
constexpr const char* kTooManyWindowsCaption = "Warning";
constexpr const char* kFinReadFailedText = "Failed to read *.FIN file.";
constexpr const char* kDataWindowTitle = "KELVO";
constexpr int kDataWindowStartSize = 500;
// Sent within the program: repaint the whole window; hide the read-out and answer whether a
// system key may pass (0 while a mouse button is down in the window).
constexpr int kMessageInvalidatePlot = 4654;
constexpr int kMessageSystemKey = 4655;
constexpr int kCommandShowWindow = 260;    // "Show &Window..."
constexpr int kShowWindowFromIni = 65537;  // its parameter: the switches of HIDDEN_WINDOWS
constexpr int kCommandUndock = 270;        // "&Undock"

// One data set of a window: its view set and the two contexts it owns.
struct DataSet {
  std::unique_ptr<PlotView> master;
  std::unique_ptr<AnalysisContext> working;
  std::unique_ptr<AnalysisContext> backup;
  std::unique_ptr<PaneMenu> menu;  // the pane context menus
};

class DataWindow : public QMdiSubWindow {
 public:
  explicit DataWindow(int slot, QWidget* parent = nullptr);
  // Closes both data sets, leaves the slot and refreshes the "Open In" state.
  ~DataWindow() override;

  int slot() const { return slot_; }
  int active_index() const { return active_; }
  void set_active_index(int index) { active_ = index; }
  DataSet& data_set(int n) { return sets_[n]; }
  PaneWidget* panes() const { return panes_; }

  // 4654 repaints; 4655 hides the read-out and answers 1 when a system key may pass, 0 to
  // swallow it.
  int send_message(int message);

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Presses in the panes: a press into the other data set's chromatogram makes it active, and a
  // right press opens the pane's menu.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int slot_;
  int active_ = 0;
  DataSet sets_[kDataSetSlots];
  PaneWidget* panes_ = nullptr;
};

// What the library subsystem lends the data windows: closing the shared library window and
// library transfer dialog when the last data set goes, and pointing the library window at a view.
struct LibraryWindowHooks {
  std::function<void()> close_library_windows;
  std::function<void(PlotView* view)> point_library_window;
  // Reloads every library slot of the view's library window that shows the file.
  std::function<void(PlotView* view, const std::string& path)> reload_library_file;
  // The view's library dialog takes the view's current component as its Add candidate.
  std::function<void(PlotView& view)> show_library_spectrum;
};

// What the results library lends a data set: indexing its result (.FIN) file's component blocks
// (the last block index, negative without a result) and reading one component's spectra with a
// hit (1 read, 0 block not found, -1 file not opened), and loading the component list of the
// .ELU file (keep_current 1 leaves the shown component's spectra), and reading one component of
// the .ELU file with its labels and spectra into the panes (0 read, -1 failed). Empty: data sets
// show no result.
struct DataSetResultHooks {
  std::function<int(PlotView& view)> load_results;
  std::function<int(PlotView& view, int component, int hit)> load_component;
  std::function<int(int keep_current, PlotView& view)> load_components;
  std::function<int(PlotView& view, int component)> read_component;
};
DataSetResultHooks& data_set_result_hooks();
LibraryWindowHooks& library_window_hooks();

// Brings the frame's menu up to date for a data set just attached to its window or just made the
// active one; the window commands fill it. Empty: the menu stays as it is.
std::function<void(PlotView& view)>& data_set_menu_refresh();

// With a result, the selected component (the first one when beyond the result) is shown with its
// first hit from the result file; `tell` reports a failed read in a message box.
void show_result_component(PlotView* master, bool tell);

// Enables or disables the view's window, its panel and every data window; the view is busy while
// they are disabled. Enabling brings the frame to the top.
void enable_data_windows(bool enable, PlotView& view);

// The data window activated last, or null.
DataWindow* active_data_window();
// The window of a slot (0-9) that holds at least its first data set, or null.
DataWindow* data_window_in_slot(int slot);
// The lowest free slot, or -1; the warning form tells the user when none is free.
int find_free_window_slot();
int find_free_window_slot_warn(QWidget* owner);

// The first free slot gets a new window with the context as its data set, then the window takes
// the shared library windows. Null (after the warning) when every slot is used.
DataWindow* open_window_in_free_slot(QMdiArea* area, AnalysisContext* context);
// An empty slot gets a new window, which is tiled with the others; a slot with a live window
// gets the context as a further data set. The slot's window, or null.
DataWindow* create_data_window(QMdiArea* area, int slot, AnalysisContext* context);

// Gives the window a data set over a copy of `context` (working and backup). With `reattach` 1
// the new data set takes the shared library windows and opens with the TIC chart and target
// switches on; the frame is then sent Show Window from HIDDEN_WINDOWS and, when ISUNDOCKED is
// set, Undock. 0, or -1 when both data-set entries are used or the view set cannot be made.
int attach_data_set(DataWindow* window, AnalysisContext* context, int reattach);
// Closes the data set's classifier dialog, releases the data set's data and records, writes its
// display keys back, runs the result-file clean-up when it was the last view of its data file and
// the user is not going to the results.
void close_data_set(DataWindow* window, PlotView* view);

PlotView* data_set_view(DataWindow* window, int n);
PlotView* active_window_view(DataWindow* window);
int free_data_set_slot(DataWindow* window);
// Makes the other existing data set active; 0, or -1 without one.
int switch_data_set(DataWindow* window);
// A point of the window's client area in the chromatogram pane of the other data set makes that
// one active; 0 when it did, else -1.
int select_data_set_at(DataWindow* window, ViewPoint point);
// The active data set's panel is shown and enabled (not in manual mode), the other's hidden.
void show_active_data_set(DataWindow* window);
// A sub-view takes the master's display state, working context, spectrum slots and scan buffer.
void copy_view_links(const PlotView* view, PlotView* sub_view);
// The current profile-scan index (0-100) of the master and its three sub-views.
void set_current_component(PlotView* view, int n);
// The title mode (3 manual, 0 TIC chart with target only, 1 TIC chart, 2 otherwise), then the
// titles.
void update_title_mode(PlotView* view);
// The data window's title (and an undocked panel's) is the working context's data path; the main
// frame's title names the view's title mode and the data file.
void update_window_titles(PlotView* view);
// Manual mode is on exactly when the TIC chart, the target and the loaded data are on and no
// RT-list line is selected; switching it on starts scan mode at profile-scan index 100.
void update_manual_mode(PlotView* view);
// Ends a rubber-band drag of the context's data window.
void finish_pane_drag(const AnalysisContext* context);
// Unloads the data, moves the m/z offset into the ion table, forgets the built index and loads
// the data again, which builds it anew.
void rebuild_data_index(PlotView* view);
// The library slots that show the search-list file reload it, in every data window's active view
// that has a library window.
void reload_search_list_libraries(PlotView* view);
// The old view's context goes back into the master context's place; the new one's comes in.
void change_active_view(PlotView* old_view, PlotView* new_view);

int count_all_data_sets();
// Data sets of the window (0-2); with `clear` 1 also clears their chromatogram-hidden flags.
int count_window_data_sets(DataWindow* window, int clear);
// Data sets in all windows whose working context shows the view's data file (case ignored).
int count_data_file_views(const PlotView* view);

// Mode 0 copies the view's library windows into every view, 1 releases them as the view closes
// (closing them with the last data set), 2 takes them from the first other view, 3 points the
// library window at the view, 4 gives every view the view's popup.
void share_library_windows(int mode, PlotView* view);

// Paints at once the view's data window (the library windows' busy flag cleared meanwhile), its
// library dialog and its spectrum popup, those that exist.
void update_library_windows(PlotView& view);
// After the current component may have changed: the view's library dialog, when one is open,
// shows that component as its Add candidate.
void show_library_spectrum(PlotView& view);

// The path of the context's search-list file: "SEARCHMS.TMP" in the display's work folder.
std::string search_list_file_path(const AnalysisContext* context);
// Mode 1: the number of lines beginning "NA" in the search-list file minus 1 (-1 when it cannot
// be read); mode 0 deletes the file (0).
int search_list_count_or_clear(int mode, const AnalysisContext* context);
