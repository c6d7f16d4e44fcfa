// The .ELU file a pass appends its component records to. During a pass it stays open from the first
// record to the end of the pass, flushed after every record: opening and closing the file costs
// more than writing a record. Outside a pass each record opens and closes it.
#pragma once

#include <cstdio>
#include <string>

class ComponentRecords {
 public:
  ComponentRecords() = default;
  ~ComponentRecords();
  ComponentRecords(const ComponentRecords&) = delete;
  ComponentRecords& operator=(const ComponentRecords&) = delete;

  // Keeps the file open between records from now on, until finish().
  void keep_open() { keep_open_ = true; }
  // Closes the file kept open and goes back to opening it for every record: false when closing
  // it failed.
  bool finish();

  // The file at `path` to append a record to; null when it cannot be opened. Only the first file
  // opened while kept open is kept.
  std::FILE* open(const char* path);
  // After the record: flushes the file kept open, or closes the file opened for the record. False
  // when the record could not be written.
  bool written(std::FILE* file);

 private:
  bool keep_open_ = false;
  std::FILE* kept_ = nullptr;
  std::string kept_path_;
};

// The program-wide .ELU file of the run's components.
ComponentRecords& engine_component_records();
