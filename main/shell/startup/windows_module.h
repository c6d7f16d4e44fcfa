// The program's windows as a module of their own, which the program loads only for a run that
// shows them, so that a run without windows maps nothing of the widget stack.
#pragma once

constexpr const char* kWindowsModuleName = "kelvo_windows";  // libkelvo_windows.so, program folder
constexpr const char* kWindowsEntryName = "RunProgramWithWindows";

// The module's entry: the whole run with windows, as run_program answers it.
using WindowsEntry = int(int argc, char** argv);

// Loads the module and runs the program in it; kExitStartFailed, with the loader's reason on
// stderr, when the module or its entry cannot be loaded.
int run_windows_module(int argc, char** argv);
