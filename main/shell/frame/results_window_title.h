// The main frame's title for a view mode or for the results: the program, the mode and the
// result name of the context's data file.
#pragma once

#include <string>
#include <string_view>

#include "main/engine/context/analysis_context.h"
#include "platform/user_interface.h"

constexpr int kResultsTitleMode = 4;        // the results dialog is up
constexpr int kDialogTitleCapacity = 1039;  // characters of a title a dialog takes

// "DEBUG-KELVO", for modes 0 to 3 " Chromatogram - " and the mode's name (target, component, no
// chromatogram, manual), for kResultsTitleMode " Results", then " - " and the result name of the
// context's data path.
std::string results_window_title(int mode, const AnalysisContext& context);

// Gives the main frame, when there is one, the title for `mode`; answers the title.
std::string set_results_window_title(int mode, const AnalysisContext& context);

// Gives a window of the GUI (a dialog) at most kDialogTitleCapacity characters of `title`.
void set_dialog_title(platform::WindowRef dialog, std::string_view title);
