// The road of a run with windows: the frame, the results dialog and the data windows.
#pragma once

#include <memory>

#include "main/shell/startup/program.h"

// The frame runs the results dialog and its message loop, with the Qt user interface and common
// dialogs installed for the road's life and the headless ones again after it.
std::unique_ptr<ProgramRoad> make_program_with_windows(int& argc, char** argv);
