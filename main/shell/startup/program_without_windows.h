// The road of a run that nobody sees: no Qt, and the headless user-interface service.
#pragma once

#include <memory>

#include "main/shell/startup/program.h"

// The results dialog's steps and its automatic analysis without the windows nobody would see.
std::unique_ptr<ProgramRoad> make_program_without_windows(int& argc, char** argv);
