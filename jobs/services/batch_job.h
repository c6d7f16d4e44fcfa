// Batch job files: one line per data file with its analysis-type switch and, where it has one,
// its own settings file; and the state of the "Build Job File" dialog that edits them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/brenix_export.h"

namespace brenix {

struct JobSwitch {
  std::string_view text;
  int code;
};
// The analysis-type switches and their codes; 0..4 have a radio button in the dialog.
inline constexpr JobSwitch JobSwitchTable[] = {{"/S", 0}, {"/X", 1}, {"/I", 2}, {"/N", 3},
                                               {"/C", 4}, {"/K", 5}, {"/T", 6}};

// The settings list's entry 0: an entry with no settings file of its own.
inline constexpr std::string_view kStandardSettings = "==> Standard KELVO Settings ";

// A job entry: the data path, and the settings index (high word) and analysis code (low word).
struct JobEntry {
  std::string path;
  std::uint32_t datum = 0;
};

constexpr std::uint32_t job_datum(int settings_index, int code) {
  return static_cast<std::uint32_t>(settings_index) << 16 |
         (static_cast<std::uint32_t>(code) & 0xFFFFu);
}
constexpr int datum_settings(std::uint32_t datum) {
  return static_cast<int>(datum >> 16);
}
constexpr int datum_code(std::uint32_t datum) {
  return static_cast<int>(datum & 0xFFFFu);
}

// The "Build Job File" dialog's job and settings files and the reading and writing of its job
// file. The dialogs' module reaches the job services only through the virtual operations, which
// the job library builds.
class BatchJobRequest {
 public:
  BatchJobRequest();
  virtual ~BatchJobRequest();

  // The settings list with the standard entry alone.
  virtual void ResetSettingsList();
  // The index of the settings file in the list (compared without regard to case), added at the
  // end when it is not there.
  virtual int FindOrAddSettingsFile(const std::string& path);
  // Parses a job line: `line` becomes its data path; the entry's datum. A settings file named by
  // "/O:" is found in or added to the settings list.
  virtual std::uint32_t ParseJobLine(std::string& line);
  // Completes the entry text to its job line, with its CR LF.
  virtual void ComposeJobLine(std::string& text, std::uint32_t datum) const;
  // The entries of the job file, which is created empty when it does not exist. 0, or -1 when it
  // cannot be opened or created (nothing is then changed).
  virtual int ReadJob(const std::string& path, std::vector<JobEntry>& entries);
  // Writes the job file whole; 0, or -1 on a file error (the old file then stays).
  virtual int WriteJob(const std::string& path, const std::vector<JobEntry>& entries) const;
  // The path up to and including its last separator (GetDirOfPath).
  virtual std::string DirOfPath(const std::string& path) const;

  std::string m_strJobFile;
  std::string m_strIniFile;
  int m_nDataType = 99;
  std::string m_strModuleDir;          // GetModuleDir
  std::vector<std::string> settings_;  // the settings list, entry 0 the standard entry
};

}  // namespace brenix

// The "Build Job File" dialog on the job path in `job_path` (the buffer holds *length + 1 bytes),
// the settings file and the instrument type. 1 after "&Run" with the job path in the buffer and
// its length in *length; -1 when it does not fit (*length is then the length it needs); 2 when
// closed or when no dialog can be shown.
BRENIX_API int GetJobName(void* parent, char* job_path, const char* ini_file, int* length,
                          int data_type);
