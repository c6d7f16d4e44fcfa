// COutputReport: reads one result text and appends its report lines, one for each reported hit
// of each component, to a report file that is already open.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <string_view>

#include "jobs/services/report_fields.h"

namespace brenix {

class COutputReport {
 public:
  COutputReport();
  virtual ~COutputReport() = default;

  // The file-name column on and every field shown in id order.
  void ResetOptions();

  // Appends the lines of the result of `path` (a .FIN or .FII result, or a data file whose .FIN
  // is read) to `report`. 0 when the result was read to its end; -1 when the report file is not
  // open, the result cannot be read, or a line could not be written (the report's stream then
  // shows the failure). Lines already written stay.
  int WriteResult(std::fstream& report, std::string_view path, int report_all_hits, int hits);

  // What the reader keeps from one record to the next of one result file: the component line of
  // the block and the hits counted in it. A separator line clears both.
  struct ReaderState {
    std::string component_line;
    int hit_count = 0;
  };
  // The next reported hit record (the block's component line, then the hit's lines up to an
  // empty line or "LIBRARY SPECTRUM") into `record`; 0, or -1 at the end of the file.
  int ReadRecord(std::istream& result, std::string& record, ReaderState& state) const;
  // The data line of the record, with its line end.
  std::string FormatLine(std::string_view record, std::string_view result_path) const;

  int m_bFileNameColumn = 1;
  ColumnSlots m_columns{};
  int m_bReportAllHits = 0;
  int m_nHits = 0;
};

// The report-line end: the files are 8-bit text with CR LF.
constexpr std::string_view kReportLineEnd = "\r\n";

// Reads the next line without its line end (LF or CR LF); false at the end of the text.
bool read_text_line(std::istream& text, std::string& line);

}  // namespace brenix
