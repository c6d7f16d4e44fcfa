// The resolution of the scan pass's key models as jobs beside the pass, or each at once when
// posted. Beside the pass, the jobs' fits run side by side on a few threads, each job reading its
// scans from the run's ring while the pass reads further, and one thread extracts what they found
// job after job in the order posted: the components, their .ELU records and their searches come in
// the same order either way.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/model_peak.h"
#include "platform/serial_worker.h"
#include "platform/thread_pool.h"

// The scans up to the one just read that a resolution may read: those a pass that resolves each
// key at once still holds in its ring.
constexpr int kResolveReach = 128;
static_assert(kScanRingRows > kResolveReach, "the ring holds more scans than a resolution reads");

// The scans whose rows the resolutions beside the pass keep copies of: far more than the ring
// holds, so that resolutions that fall behind in a stretch rich in components hold up the pass
// only after this many scans. The ring itself stays as a pass on one thread has it.
constexpr int kResolutionRows = 1024;
static_assert(kResolutionRows >= kScanRingRows);

// The threads that fit resolutions beside the pass, besides the one that extracts them: none
// (that one fits too) when the process may use no more than the pass's and that one.
int resolution_fitting_threads();

// The zeroed room of the rows kept beside a pass whose rows hold `length` values, made on the
// shared thread pool while the caller goes on: new memory is slow to touch first, and a pass that
// made the room itself would touch its pages one by one as it reads its first scans.
std::future<std::vector<float>> make_kept_rows(int length);

class DeconvolutionJobs {
 public:
  // Beside the pass (`threaded`), the jobs fit on `fitting_threads` threads of their own, or with
  // none on the thread that extracts them.
  DeconvolutionJobs(bool threaded, int fitting_threads);
  ~DeconvolutionJobs();  // waits for the jobs posted
  DeconvolutionJobs(const DeconvolutionJobs&) = delete;
  DeconvolutionJobs& operator=(const DeconvolutionJobs&) = delete;

  // Beside the pass, keeps a copy of scan `scan`'s ring row of `length` values for the jobs, which
  // read their scans from the copies: to be called once the scan is read into its row and the row
  // is complete, after free_row_for(scan). At once, the jobs read the ring and nothing is kept.
  void keep_row(int scan, const float* row, int length);
  // Takes the room that make_kept_rows(length) made for the rows kept beside the pass; without
  // it keep_row makes its own.
  void take_kept_rows(std::vector<float> rows, int length);
  // Resolves the key model `key` and the models resolved with it, with the models as they are now
  // and the scans read up to `scan` (the ring's `rows`, or beside the pass the copies kept), which
  // must stay as they are until free_row_for lets the pass go on. Gives the index of the next key
  // to resolve, or resolve_model_peak's negative code (or an index past `count`) of this or an
  // earlier resolution that failed; after a failure nothing more is resolved. `noise` and
  // `parameters` stay as they are until finish().
  int resolve(int count, const ModelPeak* models, float* const* rows, int key, int scan,
              const NoiseStatistics& noise, const AnalysisParameters& parameters);
  // Returns once no job reads the row that scan `scan` is read into: the ring's, or beside the
  // pass its kept copy.
  void free_row_for(int scan);
  // Waits for every job: 0, or the failed resolution's answer as resolve() gives it.
  int finish();

 private:
  struct Job {
    std::vector<ModelPeak> models;  // the pass's models when it was posted
    int scan = 0;                   // the last scan read then
    std::vector<float*> rows;       // beside the pass: its scans' rows, as the ring places them
    FittedComponents fitted;        // what its fits found, written on the thread that fits it
    std::atomic<bool> fit_done = false;  // set once `fitted` is written beside the extraction
    std::uint64_t ticket = 0;            // of its extraction, the last of its work
  };
  // Drops the oldest job once it has run (waiting for it with `wait`): false when none is left or,
  // without `wait`, when it still runs.
  bool drop_oldest(bool wait);

  std::vector<float> kept_rows_;  // beside the pass: kResolutionRows rows of kept_length_ values
  int kept_length_ = 0;
  std::deque<std::unique_ptr<Job>> pending_;  // posted and maybe running, oldest first
  std::vector<std::unique_ptr<Job>> spare_;   // run, to be used again
  int failure_ = 0;                           // the first failed answer, written before failed_
  std::atomic<bool> failed_ = false;          // set on the extracting thread
  // Fits the jobs, each on the first of its threads that is free; none when they fit where they
  // are extracted. After the jobs: its threads may still touch a job as they end.
  std::unique_ptr<platform::ThreadPool> fitting_;
  platform::SerialWorker worker_;  // extracts; last: its thread uses the members above
};
