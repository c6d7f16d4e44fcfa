// What the interface library's tests share: a data file with its library in a temporary folder, a
// context on an INI there, the progress a run reports, and the program's own run of a copy.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/kelvo2.h"
#include "datafiles/core/testing/example_run.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/built_program.h"
#include "platform/testing/temp_dir.h"

namespace kelvo2_test {

constexpr const char* kSection = "KELVO-DLL";

// One progress report of a run.
struct Progress {
  int percent;
  std::string text;
};

// Records every report; answers 0 from report `stop_at` on (never with -1).
struct ProgressLog {
  std::vector<Progress> reports;
  int stop_at = -1;

  static int callback(intptr_t user_value, int percent, const char* text) {
    auto* log = reinterpret_cast<ProgressLog*>(user_value);
    log->reports.push_back({percent, text != nullptr ? text : ""});
    return log->stop_at >= 0 && static_cast<int>(log->reports.size()) > log->stop_at ? 0 : 1;
  }
  void install(AnalysisContext* context) {
    KELVO_SetCallback(context, reinterpret_cast<intptr_t>(this), &ProgressLog::callback);
  }
};

// The synthetic example run as FOLDER/EXAMPLE.D/DATA.MS with its library FOLDER/dazido.msl.
inline std::string write_example(const std::string& folder) {
  std::filesystem::create_directories(folder + "/EXAMPLE.D");
  testing_support::TempDir scratch;
  std::filesystem::copy_file(scratch.write("DATA.MS", example_data_file(example_compounds())),
                             folder + "/EXAMPLE.D/DATA.MS");
  std::filesystem::copy_file(scratch.write("dazido.msl", example_library_text(example_compounds())),
                             folder + "/dazido.msl");
  return folder + "/EXAMPLE.D/DATA.MS";
}

inline std::string read_file(const std::string& path) {
  std::string bytes;
  return platform::read_whole_file(path, bytes) ? bytes : std::string();
}

// Every occurrence of `folder` replaced by <RUN_FOLDER>.
inline std::string masked(std::string text, const std::string& folder) {
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    text.replace(at, folder.size(), "<RUN_FOLDER>");
  return text;
}

// Empty when the texts are equal, else the number and both forms of their first differing line.
inline std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()) && a[i] == b[i]; ++i)
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  auto line_of = [start](const std::string& text) {
    return start < text.size() ? text.substr(start, text.find('\n', start) - start) : "";
  };
  return "line " + std::to_string(line) + ": " + line_of(a) + " <> " + line_of(b);
}

// An INI for the program with the keys of the context's section under the program's section.
inline std::string write_program_ini(const std::string& context_ini, const std::string& path) {
  for (const auto& [key, value] : platform::profile_read_section(context_ini, kSection))
    platform::profile_write_string(path, "DA-ZIDO PARMS", key, value);
  return path;
}

// Runs kelvo_32 /A /E from a copy of the program folder inside `work`: its exit code.
inline int run_program_copy(const std::string& work, const std::string& ini,
                            const std::string& data) {
  auto bin = testing_support::built_program_folder();
  if (!bin) return -1000;
  const std::string program = work + "/bin";
  if (!std::filesystem::exists(program))
    std::filesystem::copy(*bin, program, std::filesystem::copy_options::recursive);
  return testing_support::run_program_unattended(program, ini, data, work + "/win.ini");
}

}  // namespace kelvo2_test
