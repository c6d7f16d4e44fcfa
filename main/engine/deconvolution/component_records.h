// The .ELU file a pass appends its component records to. During a pass it stays open from the first
// record to the end of the pass, its records written in large blocks: opening and closing the file,
// or writing it, for every record costs more than forming the record. Nothing reads the file before
// the pass ends; the hits of a component go to the .RES file only once its record is in the .ELU
// file (flush), so that a pass that fails leaves no hits of a component whose record failed.
// Outside a pass each record opens and closes the file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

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
  // the file for every record: false when the records or the close failed.
  bool finish();

  // The file at `path` to append a record to; null when it cannot be opened. Only the first file
  // opened while kept open is kept.
  std::FILE* open(const char* path);
  // After the record: checks the file kept open, whose record may wait in its block, or closes the
  // file opened for the record. False when the record, or one before it, could not be written.
  bool written(std::FILE* file);
  // Writes the records of the file kept open that wait in its block: false when they, or any
  // before them, could not be written.
  bool flush();

 private:
  bool keep_open_ = false;
  std::FILE* kept_ = nullptr;
  std::string kept_path_;
  std::unique_ptr<char[]> block_;  // the kept file's buffer, alive until the file is closed
};

// The program-wide .ELU file of the run's components.
ComponentRecords& engine_component_records();
