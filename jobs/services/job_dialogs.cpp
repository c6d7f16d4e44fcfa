// The slot of the job library's dialogs and the loading of their module.
#include "jobs/services/job_dialogs.h"

#include <cstdio>
#include <utility>

#include "jobs/services/data_file_probes.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace brenix {
namespace {

struct DialogSlot {
  JobDialogs dialogs;
  bool filled = false;  // installed, or the module was asked (once, whether or not it loaded)
};

DialogSlot& slot() {
  static DialogSlot dialogs;
  return dialogs;
}

// Loads the module, which lies beside the job library, and lets it fill the dialogs; a module that
// cannot load leaves them empty, so every export ends as for a dialog that cannot be created.
void load_dialog_module(JobDialogs& dialogs) {
  const std::optional<std::string> folder =
      platform::module_folder(reinterpret_cast<const void*>(&shown_job_dialogs));
  platform::ModuleHandle module = platform::load_module(
      folder ? platform::join_path(*folder, kDialogModuleName) : kDialogModuleName);
  auto* entry =
      reinterpret_cast<DialogModuleEntry*>(platform::module_symbol(module, kDialogEntryName));
  if (entry == nullptr) {
    std::fprintf(stderr, "KELVO Job DLL: the dialogs cannot be loaded: %s\n",
                 platform::module_error().c_str());
    return;
  }
  static const JobServices services = job_services();
  entry(&services, &dialogs);  // the module stays loaded: its dialogs live as long as the process
}

}  // namespace

JobServices job_services() {
  return {file_type_of, IsDataMsDirectory, IsHeaderInfDirectory};
}

JobDialogs install_job_dialogs(JobDialogs dialogs) {
  slot().filled = true;
  return std::exchange(slot().dialogs, std::move(dialogs));
}

const JobDialogs* shown_job_dialogs() {
  if (!platform::user_interface().interactive()) return nullptr;
  DialogSlot& dialogs = slot();
  if (!dialogs.filled) {
    dialogs.filled = true;
    load_dialog_module(dialogs.dialogs);
  }
  return &dialogs.dialogs;
}

}  // namespace brenix
