// The .ELU file a pass appends its component records to. During a pass it stays open from the first
// record to the end of the pass, its records written in large blocks: opening and closing the file,
// or writing it, for every record costs more than forming the record, and nothing reads the file
// before the pass ends. A component's hits go to the .RES file only once its record and those
// before it are in the .ELU file (stored), so that a pass whose component file fails leaves the
// hits of the components before the record that failed, and no others. Outside a pass each record
// opens and closes the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

constexpr std::size_t kComponentBlockBytes = 64 * 1024;  // records written at once during a pass

class ComponentRecords {
 public:
  ComponentRecords() = default;
  ~ComponentRecords();
  ComponentRecords(const ComponentRecords&) = delete;
  ComponentRecords& operator=(const ComponentRecords&) = delete;

  // Keeps the file open between records from now on, until finish().
  void keep_open() { keep_open_ = true; }
  // Writes the records not yet written and closes the file kept open, then goes back to opening
  // the file for every record: false when a record or the close failed.
  bool finish();

  // The file at `path` to append a record to; null when it cannot be opened. Only the first file
  // opened while kept open is kept.
  std::FILE* open(const char* path);
  // After the record: checks the file kept open, whose record may wait in its block, or closes the
  // file opened for the record. False when the record, or one before it, could not be written.
  bool written(std::FILE* file);

  // The records appended to the file kept open so far.
  std::size_t kept_records() const { return record_ends_.size(); }
  // Whether the first `records` records of the file kept open are in the file, writing the block
  // they wait in when they are not yet: false when one of them could not be written. True without
  // a file kept open.
  bool stored(std::size_t records);

 private:
  // After a write that failed: the records before it are whole in the file, no more are.
  void note_failure();

  bool keep_open_ = false;
  std::FILE* kept_ = nullptr;
  std::string kept_path_;
  std::unique_ptr<char[]> block_;  // the kept file's buffer, alive until the file is closed
  std::vector<long> record_ends_;  // the kept file's size after each of its records
  long stored_bytes_ = 0;          // how much of the kept file is known to be in the file
  bool failed_ = false;            // a write of the kept file failed
};

// The program-wide .ELU file of the run's components.
ComponentRecords& engine_component_records();
