// The two job-library services the interface library hands on: the text report of a result and
// the outside library search.
#include "api/export_guard.h"
#include "api/kelvo2.h"
#include "jobs/dialogs/unattended_search.h"
#include "jobs/services/build_report.h"

namespace {

constexpr int kReportFailed = -1;  // what the report builder answers when it cannot write

}  // namespace

KELVO2_API int KELVO_BuildReport(const char* report_file, const char* result_path,
                                 const char* ini_file, int append, int all_hits, int reserved) {
  return kelvo2::guarded(kReportFailed, [&] {
    return CreateReport(report_file, result_path, ini_file, append, all_hits, reserved);
  });
}

KELVO2_API int KELVO_SearchVORN(const char* result_path, const char* ini_file,
                                const char* section) {
  return kelvo2::guarded(0, [&] { return BuildAndSearchVORN(result_path, ini_file, section); });
}
