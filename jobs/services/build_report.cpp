// The report builder, the report exports and the Generate Report dialog's "&Generate".
#include "jobs/services/build_report.h"

#include "jobs/services/job_dialogs.h"
#include "jobs/services/job_strings.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace brenix {
namespace {

// Builds tab-separated reports in one text file and serves the exported calls and the dialog
// request that ask for them. OpenOutput comes first: it opens the stream, finds the last header
// already in the file and writes a new one when it differs. BuildForResult and BuildForJob then
// write through that same stream with the hit options OpenOutput stored. The callers take those
// options from the settings, their arguments or the dialog, and ask write_failed afterwards
// whether the output broke.
constexpr const char* kParms = "DA-ZIDO PARMS";
constexpr std::string_view kHeaderMark = "\tCAS\t";
constexpr std::string_view kJobSwitchStart = " /";
constexpr const char* kCannotOpen = "Error: cannot open Report Output File";
constexpr const char* kCannotWork = "Error: cannot work with Report Output File";
constexpr std::size_t kReportFileLength = 260;  // what "ReportFile" keeps

void show_error(const char* text) {
  platform::user_interface().show_message(nullptr, job_string(kApplicationTitle), text,
                                          platform::MessageIcon::Error);
}

// Opens the report for reading and writing, created when missing and emptied unless appending.
// Only a regular file is opened: a FIFO or device would block or never end.
bool open_report(std::fstream& file, const std::string& path, bool append) {
  if (platform::file_exists(path) && !platform::regular_file_exists(path)) return false;
  constexpr auto kReadWrite = std::ios::in | std::ios::out | std::ios::binary;
  if (!append) {
    file.open(path, kReadWrite | std::ios::trunc);
    return file.is_open();
  }
  file.open(path, kReadWrite);
  if (file.is_open()) return true;
  // Opening for reading and writing without truncation fails on a missing file and leaves the
  // stream failed, so the state is cleared before the file is created.
  file.clear();
  file.open(path, kReadWrite | std::ios::trunc);  // a new file
  return file.is_open();
}

int setting(const char* ini_file, const char* key, int default_value) {
  return platform::profile_read_int(ini_file, kApplicationSection, key, default_value);
}

}  // namespace

CBuildReport::CBuildReport() {
  ResetOptions();
}

CBuildReport::~CBuildReport() = default;

void CBuildReport::ResetOptions() {
  m_bFileNameColumn = 1;
  m_bHeader = 1;
  m_columns = default_column_slots();
}

// Only an `append` of exactly 1 keeps the old content; with another value the file is emptied, no
// old header is found and the header is always written.
int CBuildReport::OpenOutput(const std::string& path, int append, int report_all_hits, int hits) {
  ResetOptions();
  m_bAppend = append;
  m_bReportAllHits = report_all_hits;
  m_nHits = hits;
  // A file stream refuses to open while it is still open, so a builder used a second time lets go
  // of its former report first.
  if (m_file.is_open()) m_file.close();
  m_file.clear();
  if (!open_report(m_file, path, append == 1)) {
    show_error(kCannotOpen);
    return -1;
  }
  FindLastHeader();
  // The header search reads to the end of the file and leaves the end state set, which would block
  // writing. Clear it before the seek; the seek is also needed to switch the stream from reading
  // to writing.
  m_file.clear();
  m_file.seekp(0, std::ios::end);
  m_bHeader = 1;
  const std::string header = MakeHeaderLine();
  // The stored header has no line end, so the new one is compared without its own. Appending two
  // results with the same columns therefore gives one header line above both.
  if (header.substr(0, header.size() - kReportLineEnd.size()) != m_strLastHeader) {
    m_file << header;
    m_file.flush();
  }
  if (!m_file) {
    show_error(kCannotWork);
    return -1;
  }
  m_report.ResetOptions();
  return 0;
}

// Scans the whole file and keeps the last match, since columns may have changed midway. The mark
// needs a tab before CAS, which the file-name column supplies.
void CBuildReport::FindLastHeader() {
  m_strLastHeader.clear();
  m_file.seekg(0);
  std::string line;
  while (read_text_line(m_file, line))
    if (line.find(kHeaderMark) != std::string::npos) m_strLastHeader = line;
}

// FileName and CAS come first, then the shown slots in slot order. Any change of text or order
// here makes OpenOutput write a new header into existing reports.
std::string CBuildReport::MakeHeaderLine() const {
  std::string line = m_bFileNameColumn != 0 ? "FileName\t" : "";
  line += "CAS";
  for (std::uint32_t slot : m_columns) {
    if (!slot_shows_column(slot)) continue;
    line += '\t';
    line += ReportFieldNames[slot_field(slot)];
  }
  line += kReportLineEnd;
  return line;
}

int CBuildReport::BuildForResult(std::string_view path) {
  return m_report.WriteResult(m_file, path, m_bReportAllHits, m_nHits);
}

int CBuildReport::BuildForJob(const std::string& job_path) {
  std::vector<std::string> entries;
  const int read = ReadJobEntries(job_path, entries);
  // Entries read before a read error are still reported, though the answer is then -1.
  const int written = ReportList(entries);
  return read == 0 && written == 0 ? 0 : -1;
}

int CBuildReport::ReadJobEntries(const std::string& job_path,
                                 std::vector<std::string>& entries) const {
  std::ifstream job;
  if (!platform::open_regular_file(job_path, job)) return -1;
  // Lines are read whole: a deep data path with a deep settings path stays one entry.
  std::string line;
  while (read_text_line(job, line)) {
    std::string_view text = platform::trim_blanks(line);
    // The switch start includes the blank, so the leading slash of a path is kept: "/data/a.cdf
    // /S" gives "/data/a.cdf". Without a switch the whole line is the path.
    text = text.substr(0, text.find(kJobSwitchStart));
    const std::string_view path = platform::trim_blanks(text);
    if (!path.empty()) entries.emplace_back(path);
  }
  return job.bad() ? -1 : 0;
}

// A result that cannot be read adds nothing and the next one follows; a failed write ends the
// report.
int CBuildReport::ReportList(const std::vector<std::string>& entries) {
  // Without this test an empty job list would count as success even with no report open.
  if (!m_file.is_open()) return -1;
  for (const std::string& entry : entries) {
    m_report.WriteResult(m_file, entry, m_bReportAllHits, m_nHits);
    if (write_failed()) return -1;
  }
  return 0;
}

ReportRequest::~ReportRequest() = default;

ReportOutcome ReportRequest::Generate() const {
  CBuildReport builder;
  builder.OpenOutput(m_strReportFile, m_bAppend, m_bReportAllHits, static_cast<int>(m_nHits));
  const int result = builder.BuildForResult(m_strResultFile);
  // Asked before the result's own answer, so a broken output file is told apart from an unreadable
  // result. A report that never opened gives NotWritten.
  if (builder.write_failed()) return ReportOutcome::WriteFailed;
  return result == 0 ? ReportOutcome::Written : ReportOutcome::NotWritten;
}

}  // namespace brenix

int CreateReport(const char* report_file, const char* result_path, const char* ini_file, int append,
                 int all_hits, int) {
  using namespace brenix;
  if (report_file == nullptr || result_path == nullptr) return -1;
  CBuildReport builder;
  // The answer can be ignored: without an open report BuildForResult gives -1, and a failed header
  // write shows in write_failed. The key is spelled "HitsReort" wherever it is read or stored, so
  // a change in one place would lose the stored value.
  builder.OpenOutput(report_file, append, all_hits,
                     setting(ini_file == nullptr ? "" : ini_file, "HitsReort", 1));
  const int result = builder.BuildForResult(result_path);
  return result == 0 && !builder.write_failed() ? 0 : -1;
}

int BuildReportForJob(const char* job_path, const char* ini_file) {
  using namespace brenix;
  if (job_path == nullptr) return 0;
  const char* ini = ini_file == nullptr ? "" : ini_file;
  if (setting(ini, "BuildReport", 0) != 1) return 0;
  const int all_hits = setting(ini, "ReportAllHits", 1) == 1 ? 1 : 0;
  const int hits = setting(ini, "HitsReort", 1);
  const std::string job = job_path;
  constexpr std::string_view kJobEnding = ".JOB";
  if (!platform::iends_with(job, kJobEnding)) return 0;
  // The report keeps the job path's case; only its ending is replaced.
  const std::string report = job.substr(0, job.size() - kJobEnding.size()) + ".TXT";
  CBuildReport builder;
  if (builder.OpenOutput(report, 0, all_hits, hits) != 0) return -1;
  return builder.BuildForJob(job);
}

void GenerateReport(void* window, const char* ini_file, const char* result_path) {
  using namespace brenix;
  const JobDialogs* dialogs = shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->generate_report || result_path == nullptr) return;
  const std::string ini = ini_file == nullptr ? "" : ini_file;
  // The append switch is neither loaded nor stored, so each request starts with the default of 1.
  ReportRequest request;
  request.m_strReportFile = platform::profile_read_string(ini, kParms, "ReportFile", "Report.txt")
                                .substr(0, kReportFileLength);
  request.m_bReportAllHits = setting(ini.c_str(), "ReportAllHits", 1) == 1 ? 1 : 0;
  request.m_nHits = static_cast<unsigned>(setting(ini.c_str(), "HitsReort", 1));
  request.m_strResultFile = result_path;
  request.m_hOwner = window;
  request.m_strHelpFile = platform::profile_read_string(ini, kParms, "PATHTOHELP", "");
  // When the dialog callback returns false, the settings stay as they were.
  if (!dialogs->generate_report(request)) return;
  platform::profile_write_string(ini, kParms, "ReportFile",
                                 request.m_strReportFile.substr(0, kReportFileLength));
  platform::profile_write_string(ini, kApplicationSection, "ReportAllHits",
                                 request.m_bReportAllHits != 0 ? "1" : "0");
  platform::profile_write_string(ini, kApplicationSection, "HitsReort",
                                 platform::format_c("%d", static_cast<int>(request.m_nHits)));
}
