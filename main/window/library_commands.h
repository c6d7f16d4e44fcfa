// The data window's commands that reach library management: the hand-off to the outside search
// program (156), the search list (247), saving the current component as a spectrum file (191),
// the Library window (192) and Library Transfer (162).
#pragma once

#include <string>

#include "main/display/panes/pane_menu.h"                        // kCommandAddToSearchList
#include "main/libraries/dialogs/library_dialog_window.h"  // kCommandBuildOneLibrary, 162

class QMenuBar;
struct AnalysisContext;
struct PlotView;

constexpr int kCommandGoToSearchProgram = 156;
constexpr int kCommandSaveComponent = 191;

// 156: repaints the chromatogram when it is shown, focuses the data window and starts the
// search program with the current spectrum.
void go_to_search_program(PlotView& view);
// 191: "There is no component to write" without a peak, else "Save Component As".
void save_component_spectrum(PlotView& view);
// 247: appends the current spectrum to the search list (a failure is told), shows the list's
// count in the menu and reloads the search list where a library window shows it.
void add_to_search_list(PlotView& view);
// 192: opens the Library window for the view (nothing while it has a library dialog).
void build_one_library(PlotView& view);
// 162: opens Library Transfer for the view (nothing while it has a library dialog).
void open_library_transfer_command(PlotView& view);
// Closes the open Library window and Library Transfer, as the last data set closes.
void close_library_windows();
// The open library dialog serves the view from now on.
void point_library_windows(PlotView* view);
// Reloads the lists of the open library dialog that show the file.
void reload_library_file(PlotView* view, const std::string& path);

// The text of 247 in the frame's menu: "Add &Component/Scan to Search List (n)", n the spectra in
// the context's search list plus 1.
void update_search_list_menu(QMenuBar* bar, const AnalysisContext* context);
