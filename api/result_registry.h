// The process-wide registry of result files opened by handle: an ordered map from handle to the
// open file, with the counter that gives the next handle.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "jobs/services/result_ms.h"

namespace kelvo2 {

class ResultFileRegistry {
 public:
  ResultFileRegistry() = default;
  ~ResultFileRegistry();
  ResultFileRegistry(const ResultFileRegistry&) = delete;
  ResultFileRegistry& operator=(const ResultFileRegistry&) = delete;

  // The file's record count with its handle in *handle, or -1 when it does not exist or cannot be
  // opened. The path is resolved without regard to case; a file already open under the path found
  // keeps its handle.
  int open(int* handle, const char* path);
  // True when the handle was open; its file is closed.
  bool close(int handle);
  // Closes every file; the counter starts again only when there was one.
  void close_all();
  // The open file of the handle, or null.
  brenix::CResultMS* file(int handle);

 private:
  struct Entry {
    std::string path;  // as found on disk
    std::unique_ptr<brenix::CResultMS> file;
  };
  std::map<int, Entry> entries_;
  int counter_ = 0;
};

// The registry of the loaded library.
ResultFileRegistry& result_file_registry();

}  // namespace kelvo2
