// The resolution of the scan pass's key models as jobs beside the pass, or each at once when
// posted. Beside the pass, the jobs' fits run side by side on a few threads, each job reading its
// scans from the run's ring while the pass reads further, and one thread extracts what they found
// job after job in the order posted: the components, their .ELU records and their searches come in
// the same order either way.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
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

// The threads that fit resolutions beside the pass, besides the one that extracts them: none
// (that one fits too) when the process may use no more than the pass's and that one.
int resolution_fitting_threads();

class DeconvolutionJobs {
 public:
  // Beside the pass (`threaded`), the jobs fit on `fitting_threads` threads of their own, or with
  // none on the thread that extracts them.
  DeconvolutionJobs(bool threaded, int fitting_threads);
  ~DeconvolutionJobs();  // waits for the jobs posted
  DeconvolutionJobs(const DeconvolutionJobs&) = delete;
  DeconvolutionJobs& operator=(const DeconvolutionJobs&) = delete;

  // Resolves the key model `key` and the models resolved with it, with the models as they are now
  // and the ring's scans read up to `scan`, which must stay as they are until free_row_for lets
  // the pass go on. Gives the index of the next key to resolve, or resolve_model_peak's negative
  // code (or an index past `count`) of this or an earlier resolution that failed; after a failure
  // nothing more is resolved. `noise` and `parameters` stay as they are until finish().
  int resolve(int count, const ModelPeak* models, float* const* rows, int key, int scan,
              const NoiseStatistics& noise, const AnalysisParameters& parameters);
  // Returns once no job reads the ring row that scan `scan` is read into.
  void free_row_for(int scan);
  // Waits for every job: 0, or the failed resolution's answer as resolve() gives it.
  int finish();

 private:
  struct Job {
    std::vector<ModelPeak> models;       // the pass's models when it was posted
    int scan = 0;                        // the last scan read then
    FittedComponents fitted;             // what its fits found, written on the thread that fits it
    std::atomic<bool> fit_done = false;  // set once `fitted` is written beside the extraction
    std::uint64_t ticket = 0;            // of its extraction, the last of its work
  };
  // Drops the oldest job once it has run (waiting for it with `wait`): false when none is left or,
  // without `wait`, when it still runs.
  bool drop_oldest(bool wait);

  std::deque<std::unique_ptr<Job>> pending_;  // posted and maybe running, oldest first
  std::vector<std::unique_ptr<Job>> spare_;   // run, to be used again
  int failure_ = 0;                           // the first failed answer, written before failed_
  std::atomic<bool> failed_ = false;          // set on the extracting thread
  // Fits the jobs, each on the first of its threads that is free; none when they fit where they
  // are extracted. After the jobs: its threads may still touch a job as they end.
  std::unique_ptr<platform::ThreadPool> fitting_;
  platform::SerialWorker worker_;  // extracts; last: its thread uses the members above
};
