// CBuildReport: writes a tab-separated report into one report file, with a header line wherever
// the file's last header differs, for one result or for every data file of a job file; the
// report exports and the state of the "Generate Report" dialog.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/brenix_export.h"
#include "jobs/services/output_report.h"

namespace brenix {

class CBuildReport {
 public:
  CBuildReport();
  virtual ~CBuildReport();
  CBuildReport(const CBuildReport&) = delete;
  CBuildReport& operator=(const CBuildReport&) = delete;

  // The file-name column, the header line and every field in id order; no stored choice is read.
  void ResetOptions();
  // Opens (creates) the report file, emptied unless `append` is 1, and writes the header line
  // unless the file's last header is that line. 0, or -1 after a message.
  int OpenOutput(const std::string& path, int append, int report_all_hits, int hits);
  // The lines of one result or data file; WriteResult's answer, -1 without an open report.
  int BuildForResult(std::string_view path);
  // The lines of every data file the job file names, in its order. 0, or -1 when the job file
  // cannot be read or the report could not be written.
  int BuildForJob(const std::string& job_path);
  // The data paths of the job file's lines (the text before the first " /"); 0, or -1 on a read
  // error, keeping the entries read so far.
  int ReadJobEntries(const std::string& job_path, std::vector<std::string>& entries) const;
  int ReportList(const std::vector<std::string>& entries);
  // The header line for the file-name column and the column slots, with its line end.
  std::string MakeHeaderLine() const;
  void FindLastHeader();

  // True once a write to the report file failed.
  bool write_failed() const { return m_file.is_open() && m_file.bad(); }

  COutputReport m_report;
  std::string m_strLastHeader;  // without its line end
  std::fstream m_file;
  int m_bAppend = 0;
  int m_bHeader = 1;
  int m_bFileNameColumn = 1;
  int m_bReportAllHits = 0;
  int m_nHits = 0;
  ColumnSlots m_columns{};
};

// What building a report came to.
enum class ReportOutcome { Written, NotWritten, WriteFailed };

// The "Generate Report" dialog's fields and its "&Generate". The dialogs' module reaches the job
// services only through the virtual operation, which the job library builds.
class ReportRequest {
 public:
  virtual ~ReportRequest();
  // The report of m_strResultFile into m_strReportFile with the dialog's switches. The builder
  // shows its messages when the report file cannot be opened; a failed write is left to the
  // caller.
  virtual ReportOutcome Generate() const;

  int m_bAppend = 1;
  std::string m_strReportFile;
  std::string m_strResultFile;
  int m_bReportAllHits = 1;
  unsigned m_nHits = 1;
  void* m_hOwner = nullptr;
  std::string m_strHelpFile;
};

constexpr int kReportHelpContext = 1124;

}  // namespace brenix

// Writes (appends with `append` 1) the report of one result or data file into `report_file`, with
// every hit (`all_hits` not 0) or the first HitsReort hits of each component. 0; -1 when the
// report could not be opened or written or the result could not be read. `reserved` is not read.
BRENIX_API int CreateReport(const char* report_file, const char* result_path, const char* ini_file,
                            int append, int all_hits, int reserved);

// With BuildReport 1 in the settings, writes the report of every data file of the job file into
// the job path with ".TXT" in place of its ".job" ending (found without regard to case). 0 (also
// when nothing is to be written), or -1 when the report could not be opened or written or the job
// file could not be read.
BRENIX_API int BuildReportForJob(const char* job_path, const char* ini_file);

// The "Generate Report" dialog for the result; the report is written by its "&Generate", and the
// report file and switches are stored in the settings.
BRENIX_API void GenerateReport(void* window, const char* ini_file, const char* result_path);
