// The data file a mailslot command or a job line names, made current and analysed.
#pragma once

#include <string>

#include "main/shell/automation/automatic_analysis.h"

class QWidget;
class RecentFiles;

constexpr int kErrorUnresolvedDataPath = -15;  // the command names no data file

// Makes the data file of `text` (a command without its switches) the context's data file and,
// with the automatic flag set, analyses it with a progress window over `frame`; the frame comes
// forward when the flag is 0. Answers the analysis's code (0 only after a successful run, or when
// nothing was to be analysed), kErrorNoProgressWindow, kErrorStoppedByUser (the previous data file
// is current again) or kErrorUnresolvedDataPath. `frame` and `recent` may be null.
int open_commanded_data(const std::string& text, AnalysisContext& context,
                        const AnalysisRunner& analyze, QWidget* frame, RecentFiles* recent);

// Brings the frame to the top and gives it the focus.
void bring_frame_forward(QWidget* frame);
