// The index of a final-results text (.FIN, .FNN): its header, its count line and one entry per
// component block, and the copying of those parts into a new result text.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

// Where one component block of a final-results text lies and what its component line says.
struct FinComponentEntry {
  std::int32_t scan = 0;      // |SC, truncated
  double retention_time = 0;  // |RT, minutes
  std::int32_t block_position =
      0;  // of the separator line; -1 in an entry asked for that is missing
  std::int32_t first_hit_position = 0;           // of the first "|CA" line, 0 when none
  std::int32_t extracted_spectrum_position = 0;  // of "EXTRACTED SPECTRUM", 0 when none
  std::int32_t scan_spectra_position = 0;        // of "SCAN SPECTRA", 0 when none
  std::int32_t scan_spectra_count = 0;           // n of "SCAN SPECTRA(n)"
  std::int32_t hit_count = 0;                    // |Nh, truncated
  std::int32_t component_number = 0;             // |CN, truncated
};

// A final-results text opened read-only and indexed. Positions are byte offsets of line starts,
// whatever ends the lines (LF or CR LF). What it writes ends its lines with CR LF, as result texts
// are written.
class CFinFile {
 public:
  CFinFile() = default;
  // Opens and indexes `path`; the object is usable when the open succeeded (Open gave 0).
  explicit CFinFile(std::string_view path);
  virtual ~CFinFile() = default;
  CFinFile(const CFinFile&) = delete;
  CFinFile& operator=(const CFinFile&) = delete;

  // 0 when the file is open and indexed, 1 when it cannot be opened or read (the object is then
  // empty and GetLastError says why).
  int Open(std::string_view path);
  // Indexes the open file again; 0, or 1 when no file is open or a read fails.
  int Read();
  // The number of component blocks indexed.
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Copies the entry of component `ordinal` (1 to GetCount()) into `entry`; -1, with the entry's
  // block position -1, when there is no such entry or no file is open.
  int GetRecord(int ordinal, FinComponentEntry* entry) const;
  // Writes the header text at the start of `out` and then the count line with `count`; the
  // position of the count line, 0 when this file is not open or has no header text (nothing is
  // written), -1 when `out` fails or a read fails.
  std::int64_t WriteHeader(std::ostream& out, int count);
  // The header lines ("\n" after each, trailing blanks removed, empty lines left out) up to the
  // count line into `text`; its length, 0 for a file without a count line, -1 when no file is open
  // or a read fails.
  int ReadHeaderText(std::string& text);
  // Appends the block of component `ordinal` to `out`: its separator line and the lines after it
  // up to the next separator, the QA/QC section, the end of the file or, without
  // `with_scan_spectra`, the SCAN SPECTRA section. 0, or -1 when there is no such entry, `out`
  // fails or a read fails.
  int WriteRecord(std::ostream& out, int ordinal, bool with_scan_spectra);

  // The component count the file's count line states.
  int GetStatedCount() const { return stated_count_; }
  // Position of the QA/QC section, 0 when the file has none.
  std::int64_t GetQaQcPosition() const { return qaqc_position_; }
  // Why the last open or read failed; empty when none did.
  const std::string& GetLastError() const { return last_error_; }

 private:
  void Reset();
  // Puts the input back to its start, ready for a new pass.
  bool Rewind(std::int64_t position);

  bool not_open_ = true;
  std::string path_;
  std::int64_t header_position_ = 0;  // the start of the file, where the STATE line stands
  int stated_count_ = 0;
  std::int64_t qaqc_position_ = 0;
  std::map<int, FinComponentEntry> entries_;  // by component ordinal, 1 to n
  std::ifstream input_;
  std::string last_error_;
};
