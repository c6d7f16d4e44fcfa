// The context menus of a data window's panes: the sub-menu of the pane under a right click, the
// enable and check states of its items from the view, the commands a pane carries out itself and
// the seam through which the other commands reach the analysis dispatcher.
#pragma once

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/display/views/view_records.h"

class DataWindow;
class QAction;
class QMenu;
class QMenuBar;

// The sub-menus by pane.
constexpr int kPaneMenuChromatogram = 0;
constexpr int kPaneMenuProfile = 1;
constexpr int kPaneMenuLibrary = 2;
constexpr int kPaneMenuScan = 3;
constexpr int kPaneMenuManual = 4;  // the chromatogram in manual mode
constexpr int kPaneMenuCount = 5;

constexpr int kCommandAddToSearchList = 247;
constexpr const char* kSearchListItemText = "Add &Component/Scan to Search List";
// The text of 247 with its count: "Add &Component/Scan to Search List (n)", n the spectra already
// in the search list (search_list_count_or_clear) plus 1.
std::string search_list_item_text(int listed);
constexpr const char* kLibraryShowKey = "SHOWLIBELU";
constexpr const char* kScanShowKey = "SHOWSCANELU";
constexpr int kCommandOpenInNew = 278;  // "New Window..." of the frame's "Open In"

// The state one item takes.
struct MenuItemState {
  bool enabled = true;
  bool checked = false;
};

// What the menu states need beyond the view: facts of the window and of the panel.
struct PaneMenuFacts {
  bool free_data_set = false;         // the window can take a further data set
  int data_sets = 1;                  // data sets in the window
  bool manual_button_enabled = true;  // the panel's "Manual-On" button
  int search_list_count = -1;         // search_list_count_or_clear's count; -1 without a file
};

struct PaneMenuStates {
  std::map<int, MenuItemState> items;  // by command id; items not listed keep their state
  std::string search_list_text;        // the text of 247 where it ends a sub-menu
};

// The states of the items from the master view of a data set and the facts. The master's pane
// flags are read as they stand: a pane whose read-out is on top counts as showing it.
PaneMenuStates pane_menu_states(const PlotView& master, const PaneMenuFacts& facts);

// The profile pane shows less than its full abundance range.
bool profile_zoomed(const PlotView& profile);

// The sub-menu of the pane at a point of the window's client area: scan spectrum, library
// spectrum, profile, then chromatogram (manual mode: kPaneMenuManual); -1 outside every pane.
int pane_menu_at(const PlotView& master, ViewPoint point);

// The menu "NEWPROJECT" of one data set: the five sub-menus the panes show, each item an action
// that carries its command id and reports it through `command`.
class PaneMenu {
 public:
  explicit PaneMenu(std::function<void(int command)> command);
  ~PaneMenu();
  QMenu* sub_menu(int n) const;
  // Every action with the id, over all sub-menus.
  std::vector<QAction*> actions(int id) const;
  void apply(const PaneMenuStates& states);

 private:
  std::array<std::unique_ptr<QMenu>, kPaneMenuCount> menus_;
  std::multimap<int, QAction*> actions_;
};

// Where the commands the pane menus pass on go: the analysis dispatcher, with the command and its
// parameter. Empty: they go nowhere.
std::function<void(int command, std::intptr_t parameter)>& pane_command_dispatcher();

// Mode 1 builds the data set's menu, mode 0 destroys it. 0.
int load_pane_menu(DataWindow* window, int mode, PlotView* view);
// Shows the sub-menu of the pane at the client point (the screen point places it). 1 when a menu
// was shown, 0 outside every pane or without a menu.
int pane_context_menu(DataWindow* window, PlotView* view, ViewPoint client, QPoint screen);
// Keeps the sub-menu as the view's pane menu, brings its states up to date and opens it.
int track_pane_menu(DataWindow* window, int sub_menu, QPoint screen, PlotView* view);
// Applies the menu states of the view's data set to its menu. 0.
int update_pane_menu_states(PlotView* view);
// A command of the window's active data set: the pane-local ones are carried out, the others go
// to the dispatcher. 0.
int pane_menu_command(DataWindow* window, int command, std::intptr_t parameter);

// The frame's "Show Mouse Position" items: the one all four panes of the view agree on is checked,
// none when they differ.
constexpr int kFrameMouseOnCursor = 189;
constexpr int kFrameMouseOnTop = 224;
constexpr int kFrameMouseOff = 225;
void update_mouse_position_menu(QMenuBar* bar, const PlotView& view);

// Enables or greys "Active Window..." with the recent files' "Add" popup, or "New Window...", in
// the frame's menu.
void enable_open_in_active(QMenuBar* bar, bool enable);
void enable_open_in_new(QMenuBar* bar, bool enable);
// The menu bar of the frame that holds the data window, or null.
QMenuBar* frame_menu_bar(DataWindow* window);
