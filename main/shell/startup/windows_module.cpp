// Loading the module of the program's windows and running the program in it.
#include "main/shell/startup/windows_module.h"

#include <cstdio>

#include "main/shell/startup/program.h"
#include "platform/modules.h"

int run_windows_module(int argc, char** argv) {
  platform::ModuleHandle module = platform::load_module(kWindowsModuleName);
  auto* entry = reinterpret_cast<WindowsEntry*>(platform::module_symbol(module, kWindowsEntryName));
  if (entry == nullptr) {
    std::fprintf(stderr, "KELVO: the program's windows cannot be loaded: %s\n",
                 platform::module_error().c_str());
    return kExitStartFailed;
  }
  // The module stays loaded until the process ends: Qt's widget stack keeps state of its own
  // beyond the application's life.
  return entry(argc, argv);
}
