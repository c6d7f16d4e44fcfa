// How the frame runs the results dialog, which lives with the results review that the shell
// cannot link: the program fills the hook where it installs its windows.
#pragma once

#include <functional>
#include <optional>

#include "main/shell/automation/automatic_analysis.h"

class QWidget;

// Runs the dialog modally over the frame with its parameter (0 at start-up, 1 on return from a
// data window) and the analysis it runs; answers the code of the analysis it ran, if it ran one.
// The dialog ends with the shell's selected component set (Confirm) or -1.
using ResultsDialogRun =
    std::function<std::optional<int>(QWidget* frame, int parameter, const AnalysisRunner& analyze)>;

// Empty until the program installs the dialog: the frame then ends as after Done.
ResultsDialogRun& results_dialog_run();
