// Reading the scans of a data file open in the data-file library ahead, on a thread of their own,
// so that decoding the file overlaps the work the pass does on each scan.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "outside/gateway/data_file_context.h"

namespace platform {
class SerialWorker;
}

// Reads scans first, first + 1 ... of the run one after the other, as read_library_scan would, and
// gives them in that order. Nothing else may call the data-file library while it is there: its
// destructor stops the reading and waits for it. A read that fails ends the reading there; that
// scan is then given as failed, as the direct read would fail it (the library keeps a failure).
class ScanPrefetch {
 public:
  // Starts reading at scan `first` with the reading fields (capacity, mass-defect offset) of
  // `data` as they are now.
  ScanPrefetch(const DataFileContext& data, int first);
  // Stops the reading and waits for it.
  ~ScanPrefetch();
  ScanPrefetch(const ScanPrefetch&) = delete;
  ScanPrefetch& operator=(const ScanPrefetch&) = delete;

  // Puts scan `scan` into data's points and time as read_library_scan does: 0, or -1 when its read
  // failed. Gives the next scan, or the last one given once more; any other scan stops the reading
  // and gives kNotAhead: that scan, and every one after it, is then read directly.
  int take(int scan, DataFileContext* data);

  static constexpr int kNotAhead = 1;  // take(): the scan is not one this reads

 private:
  // Scans read one after the other, handed over together.
  struct Chunk {
    int first = 0;
    int failed_at = -1;              // the scan whose read failed, -1 for none
    std::vector<std::int32_t> ends;  // end of each scan's points in mz and abundances
    std::vector<double> times;
    std::vector<std::uint16_t> mz;
    std::vector<float> abundances;
    int scans() const { return static_cast<int>(ends.size()); }
  };

  void read_ahead(int first);
  bool hand_over(Chunk& chunk);  // false when the reading is to stop
  bool next_chunk();             // false when the scans read are all given
  void give(int index, DataFileContext* data) const;
  void stop();

  DataFileContext reader_;  // the reading thread's own context
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> ready_;
  bool stopping_ = false;
  bool finished_ = false;  // the reading thread has handed over its last chunk
  Chunk current_;          // the chunk being given, on the taking side
  int given_ = -1;         // index in current_ of the scan given last
  bool ended_ = false;     // the reading has stopped: nothing more is given
  std::unique_ptr<platform::SerialWorker>
      worker_;  // last: it starts once the members it uses are made
};

// Reads the context's scans ahead while it lives: when the context reads through the data-file
// library and a second thread may be used, from the first scan its scan cache does not hold.
class ScanReadAhead {
 public:
  explicit ScanReadAhead(DataFileContext& data);
  ~ScanReadAhead();  // stops the reading; the context reads directly again
  ScanReadAhead(const ScanReadAhead&) = delete;
  ScanReadAhead& operator=(const ScanReadAhead&) = delete;

 private:
  DataFileContext& data_;
  std::unique_ptr<ScanPrefetch> prefetch_;
};
