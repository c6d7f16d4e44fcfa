// The automatic text report and the spectra printout without data windows.
#include "main/shell/automation/automatic_report.h"

#include <cstdio>
#include <string>

#include "jobs/services/build_report.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"

namespace {

// Carries out the report and print actions that one-shot INI keys ask for after a run. A key is
// emptied once it has been handled, so an action armed for one run does not come back with the
// next. Without a data window the spectra key is only used up, with a line on stderr when the
// program leaves by itself.
constexpr std::size_t kReplacedEnding = 4;  // ".FIN" gives way to ".txt"

std::string setting(const char* ini_file, const char* key) {
  char value[kSettingTextCapacity] = {};
  read_string_setting(ini_file, kMainSection, key, value, "");
  return value;
}

// The report file of "A", made when it does not exist; false when it cannot be written.
bool prepare_named_report(const std::string& path) {
  if (path.empty()) return false;
  // A missing file is made empty first, because the tests below need a file to look at; an
  // existing one keeps its text.
  if (!platform::file_exists(path) && !platform::replace_file_contents(path, "")) return false;
  return platform::can_open_regular_file(path) && is_writable_file(path);
}

}  // namespace

int auto_generate_report(int result, QWidget* owner, AnalysisContext* context) {
  if (result != 0 || context == nullptr) return 0;
  const char* ini = context->ini_file;
  const std::string mode = setting(ini, kAutoReportKey);
  const std::string results = context->results_path;
  if (mode == "D") {
    if (results.size() <= kReplacedEnding) return 0;
    // The ending is cut by count and not compared: "run1.FIN" loses four characters and becomes
    // "run1.txt".
    const std::string report = results.substr(0, results.size() - kReplacedEnding) + ".txt";
    CreateReport(report.c_str(), results.c_str(), ini, 0, 1, 1);
  } else if (mode == "A") {
    std::string report = setting(ini, kAutoReportFileKey);
    if (report.empty()) report = setting(ini, "ReportFile");
    if (prepare_named_report(report)) CreateReport(report.c_str(), results.c_str(), ini, 1, 1, 1);
  }
  // This is reached also when the mode is neither letter or the named file could not be prepared,
  // so a failed attempt is not repeated after the next run.
  write_string_setting(ini, kMainSection, kAutoReportKey, "");
  write_string_setting(ini, kMainSection, kAutoReportFileKey, "");
  // Printing does not depend on the mode above: "P" alone prints without writing a report file.
  // Without an owner nothing is printed, yet the key is still cleared.
  if (setting(ini, kAutoPrintReportKey).starts_with('P') && owner != nullptr)
    report_printing().print_text_report(owner);
  write_string_setting(ini, kMainSection, kAutoPrintReportKey, "");
  return 1;
}

int auto_print_spectra_without_view(const char* ini_file) {
  if (setting(ini_file, kAutoPrintSpectraKey).starts_with('S') && is_auto_exit() != 0)
    std::fprintf(stderr, "%s\n", kNoSpectraPrintedText);
  write_string_setting(ini_file, kMainSection, kAutoPrintSpectraKey, "");
  return 1;
}
