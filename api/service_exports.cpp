// The two job-library services the interface library hands on: the text report of a result and
// the outside library search.
#include <optional>
#include <string>

#include "api/export_guard.h"
#include "api/kelvo2.h"
#include "jobs/dialogs/unattended_search.h"
#include "jobs/services/result_names.h"
#include "platform/modules.h"
#include "platform/paths.h"

namespace {

constexpr int kReportFailed = -1;  // what the report builder answers when it cannot write

// CreateReport (#25): report file, result path, INI file, append flag, all-hits flag, reserved.
using CreateReportFunction = int (*)(const char*, const char*, const char*, int, int, int);

// CreateReport of the job library this library is linked with, found by name in that library's
// own folder; null when that library does not export it.
CreateReportFunction bound_create_report() {
  static const CreateReportFunction function = []() -> CreateReportFunction {
    std::optional<std::string> folder =
        platform::module_folder(reinterpret_cast<const void*>(&GetParentDir));
    if (!folder) return nullptr;
    platform::ModuleHandle module =
        platform::load_module(platform::join_path(*folder, "brenix32.dll"));
    if (module == nullptr) return nullptr;
    return reinterpret_cast<CreateReportFunction>(platform::module_symbol(module, "CreateReport"));
  }();
  return function;
}

}  // namespace

KELVO2_API int KELVO_BuildReport(const char* report_file, const char* result_path,
                                 const char* ini_file, int append, int all_hits, int reserved) {
  return kelvo2::guarded(kReportFailed, [&] {
    CreateReportFunction create_report = bound_create_report();
    if (create_report == nullptr) return kReportFailed;
    return create_report(report_file, result_path, ini_file, append, all_hits, reserved);
  });
}

KELVO2_API int KELVO_SearchVORN(const char* result_path, const char* ini_file,
                                const char* section) {
  return kelvo2::guarded(0, [&] { return BuildAndSearchVORN(result_path, ini_file, section); });
}
