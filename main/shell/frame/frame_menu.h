// The frame's menu "CONFIRMMENU1": every item a QAction that carries its command id, and the
// state the menu takes while no data window shows a data set.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

constexpr int kCommandOpen = 1218;         // "&Open..."
constexpr int kCommandOpenInActive = 274;  // "Active Window...": a further data set
constexpr int kCommandSettings = 1219;     // "&Settings...": the analysis settings dialog
constexpr int kCommandAnalyzeData = 1220;  // "&Analyze GC/MS Data..."; also Ctrl+A
// The object names of the File menu's recent-file popups, by which the frame finds them.
constexpr const char* kOpenRecentMenuName = "OpenRecentFiles";
constexpr const char* kAddRecentMenuName = "AddRecentFiles";

// Fills the menu bar; each item calls `dispatch` with its id. Answers the "&Window" menu, which
// the frame fills with its window list.
QMenu* build_frame_menu(QMenuBar* bar, const std::function<void(int)>& dispatch);

// The item of the menu bar with the id; null when none.
QAction* find_menu_action(QMenuBar* bar, int id);

// The state without a data set: the data commands, "Active Window...", "New Window...", the
// "Add Recent Files" popup and the result-variant commands are greyed.
void update_menu_without_view(QMenuBar* bar);

// Enables or greys the "Add Recent Files" popup itself, so that it opens only while a further
// data set can be added.
void enable_add_recent_files_menu(QMenuBar* bar, bool enable);

// Reads KEEPNOGCMS of the INI (default 0) and writes it back; above 0 the display modes
// Target Only, Component, No Chromatogram and Manual are greyed.
void apply_keep_no_gcms_menu(QMenuBar* bar, const char* ini_file);
