// CResultMS: one open component, result or library text file with an index of its records, their
// components, best models, amounts, identification numbers and selection marks.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/elu_spectrum.h"

namespace brenix {

// File kinds by extension.
constexpr int kResultKindElu = 1;
constexpr int kResultKindFin = 2;
constexpr int kResultKindMsl = 3;
constexpr int kResultKindMsp = 4;
constexpr int kResultKindIsl = 5;
constexpr int kResultKindCsl = 6;
constexpr int kResultKindOther = -1;

// Component classes of the selections.
constexpr int kClassAll = 0;
constexpr int kClassUnidentified = 1;  // identification number 0
constexpr int kClassIdentified = 2;    // identification number not 0

// What the index knows of one record.
struct ResultRecordInfo {
  double amount = 0;                // |RA, 0 when absent
  std::int16_t component = 0;       // from 1
  std::int16_t best = -1;           // |OR as read (-1 when absent); after indexing 0 best, 1 other
  std::int16_t identification = 0;  // |CN, 0 when absent
  std::uint8_t selected = 0;        // 1 after indexing
};

class CResultMS {
 public:
  CResultMS() = default;
  virtual ~CResultMS();
  CResultMS(const CResultMS&) = delete;
  CResultMS& operator=(const CResultMS&) = delete;

  // For writers: with `truncate` the file is created empty, else it is opened keeping its contents
  // and created empty when missing; read and write access. Closes any open file first, then
  // indexes. 1 when opened, 0 when not (the holder is then closed and empty).
  int OpenFile(const std::string& path, int truncate);
  // For readers: opens an existing file for reading only and indexes it; true when opened. A
  // missing file leaves the holder closed and empty and creates nothing.
  bool OpenFileReadOnly(const std::string& path);
  void CloseFile();
  // True when the file is open and its path is `path` (with case).
  bool IsOpenFile(const std::string& path) const;
  // Writes the text at the end of the file; 1, or 0 on a file error or a read-only holder. The
  // index is not extended.
  int AppendText(std::string_view text);

  int GetRecordCount() const { return static_cast<int>(offsets_.size()); }
  double GetMaxAmount() const { return max_amount_; }
  int GetComponentCount() const { return component_count_; }
  int GetBestModelCount() const { return best_model_count_; }
  // The count of numbers last given to SelectComponents.
  int GetListedCount() const { return listed_count_; }
  // The records whose mark was set when the file was indexed.
  int GetIdentifiedCount() const { return identified_count_; }

  // The record's first line and its following lines up to the first empty line or the next record
  // start, each trimmed and joined with "\n"; empty outside the records or on a file error.
  std::string GetRecordText(int index);

  // Marks the records of `component_class` whose amount is at or above the threshold: all records
  // with `all_models` 1, else only best models. The count marked.
  int SelectByThreshold(double threshold, int component_class, int all_models);
  // Marks at most `count` best models of `component_class`, the largest amounts first (equal
  // amounts in file order). The count marked.
  int SelectLargest(int count, int component_class);
  // `numbers` gets every record's identification number; the record count.
  int GetComponentNumbers(std::vector<int>& numbers) const;
  // Keeps the identification numbers of the components of the `count` listed numbers and marks
  // every record; with a count of 0 or less every identification number becomes 0. The record
  // count.
  int SelectComponents(int count, const int* numbers);
  // The record's mark; 0 outside the records.
  int IsSelected(int index) const;
  // The m/z limits of the file's NOISE line ("LoHi=low:high"); -1 and -1 when there are none.
  void GetMzLimits(int* low, int* high);
  // Parses `text`, or with an empty text the text of record `index`, into `spectrum`, the peaks
  // with a note only with `include_flagged`. The text parsed; empty (and `spectrum` untouched)
  // when `index` lies outside the records.
  std::string GetEluSpectrum(int index, bool include_flagged, EluSpectrum* spectrum,
                             std::string text = {});
  // The lines of hit `hit` (from 0) of component block `component` (from 0) of a result (.FIN)
  // file, each followed by "\r\n"; empty when there is no such hit.
  std::string GetHitText(int component, int hit);

 private:
  void index_records();
  // Puts the read position at `offset`; false when the file is not open or cannot be read there.
  bool seek(std::int64_t offset);

  std::string path_;
  int kind_ = kResultKindOther;
  std::fstream file_;
  bool writable_ = false;
  int component_count_ = 0;
  int best_model_count_ = 0;
  int listed_count_ = 0;
  int identified_count_ = 0;
  double max_amount_ = 0;
  std::vector<std::int64_t> offsets_;  // where each record's first line starts
  std::vector<ResultRecordInfo> records_;
};

}  // namespace brenix
