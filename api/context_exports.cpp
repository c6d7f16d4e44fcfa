// Creating and freeing contexts.
#include <string>
#include <vector>

#include "api/export_guard.h"
#include "api/interface_context.h"
#include "api/kelvo2.h"
#include "jobs/services/result_names.h"
#include "platform/paths.h"

KELVO2_API AnalysisContext* KELVO_InitDLL(void) {
  return kelvo2::guarded<AnalysisContext*>(nullptr, [] {
    std::string folder = platform::program_folder();
    // The name is appended directly, so the folder must end in a slash: "/opt/host" gives
    // "/opt/host/KELVO.INI".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return kelvo2::create_context(folder + kelvo2::kDefaultIniName, kelvo2::kDefaultSection,
                                  folder);
  });
}

KELVO2_API AnalysisContext* KELVO_InitDLLEx(const char* ini_file, const char* section) {
  return kelvo2::guarded<AnalysisContext*>(nullptr, [&]() -> AnalysisContext* {
    if (ini_file == nullptr || section == nullptr) return nullptr;
    // GetParentDir works on the buffer it is given, so it gets a writable copy, zero included, and
    // ini_file stays whole for the call below.
    std::vector<char> folder(ini_file, ini_file + std::char_traits<char>::length(ini_file) + 1);
    GetParentDir(folder.data());
    return kelvo2::create_context(ini_file, section, folder.data());
  });
}

KELVO2_API void KELVO_CloseDLL(AnalysisContext* context) {
  // Deleting through the derived type also destroys ini_section; a null handle stays null, and
  // deleting null does nothing.
  kelvo2::guarded_void([&] { delete kelvo2::interface_context(context); });
}
