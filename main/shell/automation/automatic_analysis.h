// The automatic analysis of the results dialog: the program-wide context's data file analysed
// with a progress window, without asking anything.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/engine/context/analysis_context.h"

constexpr int kErrorNoProgressWindow = -5;  // the code of a run that found no progress window

// The analysis itself (analyze_data_file in the program; tests give their own).
using AnalysisRunner = std::function<int(AnalysisContext*)>;

// "KELVO: <analysis type name>" for types 0 to 6, else " Analysis of GC/MS Data".
std::string format_analysis_caption(const AnalysisContext& context);

// Clears the automatic flag, opens the progress window (with Cancel when `cancellable`), parks
// the previous result (RenameResult mode 0), runs the analysis with update_progress as its
// callback and closes the window with "Done". Returns the run's code, or nothing when no window
// could be opened and nothing ran.
std::optional<int> run_automatic_analysis(AnalysisContext& context, void* owner,
                                          const AnalysisRunner& analyze, bool cancellable = true);

// The automatic analysis of a run that nobody attends: its code, or kErrorNoProgressWindow when
// no window could be opened and nothing ran, so that such a run never passes for a success.
int run_unattended_analysis(AnalysisContext& context, void* owner, const AnalysisRunner& analyze);

// The text a failed run leaves on stderr: its code and, where there is one, its message.
std::string analysis_failure_text(int code);
