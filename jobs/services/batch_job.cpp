// Job lines, job files and GetJobName.
#include "jobs/services/batch_job.h"

#include <fstream>

#include "jobs/services/caller_buffer.h"
#include "jobs/services/job_dialogs.h"
#include "jobs/services/option_file.h"
#include "jobs/services/output_report.h"
#include "jobs/services/text_utilities.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace brenix {
namespace {

// Turns job lines into a data path plus a packed datum and back, and reads and writes whole job
// files made of them. The datum holds a switch code and an index into settings_, the list of
// settings files this request has met, so it has meaning only together with that list. GetJobName
// wraps a request around the caller's buffer, lets the installed dialog edit it and copies the
// chosen job file back.
constexpr std::string_view kSwitchStart = " /";

}  // namespace

BatchJobRequest::BatchJobRequest() {
  ResetSettingsList();
}

BatchJobRequest::~BatchJobRequest() = default;

void BatchJobRequest::ResetSettingsList() {
  // Index 0 is the standard settings; ComposeJobLine relies on this and writes no /O: for it.
  settings_.assign(1, std::string(kStandardSettings));
}

int BatchJobRequest::FindOrAddSettingsFile(const std::string& path) {
  // Compared without regard to case, so one file spelled two ways keeps one index.
  for (std::size_t i = 0; i < settings_.size(); ++i)
    if (platform::iequals(settings_[i], path)) return static_cast<int>(i);
  settings_.push_back(path);
  return static_cast<int>(settings_.size() - 1);
}

std::uint32_t BatchJobRequest::ParseJobLine(std::string& line) {
  const std::size_t start = line.find(kSwitchStart);
  if (start == std::string::npos) return 0;
  // Skips the blank but keeps the slash, since the table's texts are searched for with it; the
  // erase then leaves the bare path in the caller's string.
  std::string rest = line.substr(start + 1);
  line.erase(start);
  std::string file;
  int settings_index = 0;
  if (ExtractOptionFile(rest, file) == kOptionFileFound && !file.empty())
    settings_index = FindOrAddSettingsFile(file);
  int code = 0;
  // The first entry found in the rest wins, so the table's order decides when several match. Code
  // 0 stays when none does.
  for (const JobSwitch& entry : JobSwitchTable) {
    if (rest.find(entry.text) != std::string::npos) {
      code = entry.code;
      break;
    }
  }
  return job_datum(settings_index, code);
}

void BatchJobRequest::ComposeJobLine(std::string& text, std::uint32_t datum) const {
  std::string_view switch_text = JobSwitchTable[0].text;  // a code outside the table is "/S"
  for (const JobSwitch& entry : JobSwitchTable) {
    if (entry.code == datum_code(datum)) {
      switch_text = entry.text;
      break;
    }
  }
  text += ' ';
  text += switch_text;
  const int settings_index = datum_settings(datum);
  // An index past the end of the list is dropped like index 0, and the line then names no settings
  // file.
  if (settings_index != 0 && settings_index < static_cast<int>(settings_.size()))
    text += " /O:\"" + settings_[settings_index] + '"';
  text += kReportLineEnd;
}

int BatchJobRequest::ReadJob(const std::string& path, std::vector<JobEntry>& entries) {
  // A missing job file is created empty, so a new name reads as a job without entries.
  if (!platform::file_exists(path) && !platform::replace_file_contents(path, "")) return -1;
  std::ifstream job;
  if (!platform::open_regular_file(path, job)) return -1;
  std::vector<JobEntry> read;
  // Lines are read whole: a deep data path with a deep settings path stays one entry.
  std::string line;
  while (read_text_line(job, line)) {
    const std::uint32_t datum = ParseJobLine(line);
    // The path is what ParseJobLine left; blank lines and lines with switches alone add no entry.
    if (!line.empty()) read.push_back({line, datum});
  }
  // Checked before the assignment, so a read error leaves the caller's entries as they were.
  if (job.bad()) return -1;
  entries = std::move(read);
  return 0;
}

int BatchJobRequest::WriteJob(const std::string& path, const std::vector<JobEntry>& entries) const {
  std::string text;
  for (const JobEntry& entry : entries) {
    std::string line = entry.path;
    ComposeJobLine(line, entry.datum);
    text += line;
  }
  return platform::replace_file_contents(path, text) ? 0 : -1;
}

std::string BatchJobRequest::DirOfPath(const std::string& path) const {
  return GetDirOfPath(path);
}

}  // namespace brenix

int GetJobName(void*, char* job_path, const char* ini_file, int* length, int data_type) {
  using namespace brenix;
  const JobDialogs* dialogs = shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->batch_job || job_path == nullptr || length == nullptr)
    return kCancelled;
  BatchJobRequest request;
  request.m_strJobFile = job_path;
  request.m_strIniFile = ini_file != nullptr ? ini_file : "";
  request.m_nDataType = data_type;
  request.m_strModuleDir = GetModuleDir();
  if (!dialogs->batch_job(request)) return kCancelled;
  // A failed copy into the caller's buffer gives -1 although the dialog was accepted.
  return copy_to_buffer(request.m_strJobFile, job_path, length) ? kDone : -1;
}
