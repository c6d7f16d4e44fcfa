// The library work of a run, loading its libraries and searching its components, as jobs that
// run in the order posted beside the scan pass, or each at once. Beside the pass, a thread of
// their own loads the libraries and hands the searches to the pool, where successive searches run
// side by side; a load waits for the searches posted before it. The hits are written to the .RES
// file on the poster's thread in component order, so the file is the same whichever way the jobs
// run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/deconvolution/resolved_component.h"
#include "main/engine/peaks/model_peak.h"
#include "main/engine/search/search_hit_list.h"
#include "platform/serial_worker.h"
#include "platform/thread_pool.h"

// Searches that may wait for their hits to be written: enough that the components of a crowded
// stretch of the run are posted without waiting for the searches before them.
constexpr std::size_t kSearchesAhead = 128;

class LibraryJobs {
 public:
  // Searches beside the pass run on `pool`, or on the process's pool, made when first needed.
  explicit LibraryJobs(platform::ThreadPool* pool = nullptr);
  ~LibraryJobs();
  LibraryJobs(const LibraryJobs&) = delete;
  LibraryJobs& operator=(const LibraryJobs&) = delete;

  // Waits for the jobs posted so far and drops the hits not yet written; from now on the jobs run
  // beside the poster (`threaded`) or each at once when posted.
  void restart(bool threaded);
  bool threaded() const { return worker_->threaded(); }
  // The worker the jobs start on in their order: what else is posted to it runs after the loads
  // and the starts of the searches posted before it.
  platform::SerialWorker& worker() { return *worker_; }

  // Loads the target library and, when `second` is given, the second library after it.
  void post_load(const char* target, const char* second, std::int32_t ri_column, int reverse_only);
  bool load_posted() const { return load_ticket_ != 0; }
  // Waits for the last load: 0, or the negative code of the library that failed.
  int loaded();

  // Searches the component with the query in `list` and writes its hits after those of the
  // components searched before it. At once, the search fills `list` and the hits are written from
  // the ring; beside the poster, it searches a copy of the query and the hits are written later
  // from copies of the scans they print. Gives 0, or kErrorResultFile when the hits of this or an
  // earlier component could not be written, after which no hits are written any more. A search
  // that fails writes no hits.
  int search(ResolvedComponent& component, SearchHitList& list, float* const* rows,
             const AnalysisParameters& parameters, int number, const ModelPeak& key,
             const NoiseStatistics& noise, int low_mz, int high_mz);
  // Waits for every search and writes the hits not yet written: 0 or kErrorResultFile.
  int write_all();

 private:
  struct Search;
  // Starts the search on the worker's thread when it is the first since the last load or
  // restart (that one builds the search index, which the pool's threads help with), else on the
  // pool.
  void start(Search& search);
  // Queues the search for the chains of searches on the pool, and starts another chain when the
  // searches waiting outnumber the chains: searches that come no faster than one chain runs them
  // run one after another on one warm thread, a backlog spreads over the pool.
  void start_on_pool(Search& search);
  // Runs the queued searches one after another until none is left.
  void run_chain();
  // Runs the search on this thread and marks it searched.
  void run_search(Search& search);
  // Waits until every search that was started is done and every chain has ended.
  void wait_for_searches();
  // Writes the hits of the oldest search once it has run (waiting for it with `wait`): false when
  // no search is left or, without `wait`, when the oldest one is still running.
  bool write_oldest(bool wait);
  // The ring rows of the scans a search's hits print, made anew from its copy of their values.
  float* const* printed_rows(const Search& search);
  // Writes a component's hits, once the first `records` component records of the pass (up to the
  // component's own) are in the .ELU file, unless an earlier write failed; hits that cannot be
  // written, or follow a record that could not be, end the writing.
  void write_hits(ResolvedComponent& component, std::span<const SearchHit> hits, float* const* rows,
                  const AnalysisParameters& parameters, int number, std::size_t records,
                  const ModelPeak& key, const NoiseStatistics& noise);

  std::deque<std::unique_ptr<Search>> pending_;  // posted and not yet written, oldest first
  std::vector<std::unique_ptr<Search>> spare_;   // written, to be used again
  // What the hits of a search beside the poster are written from.
  std::unique_ptr<ResolvedComponent> written_component_;
  std::vector<float> written_values_;
  std::vector<float*> written_rows_;
  platform::ThreadPool* pool_;  // none for the process's pool
  std::mutex searched_mutex_;   // guards what follows and each search's result
  std::condition_variable searched_;
  int running_ = 0;            // searches started and not yet done
  std::deque<Search*> ready_;  // started searches that no chain has taken yet, oldest first
  int chains_ = 0;
  // The next search starts on the worker's thread, alone: it builds the search index.
  bool index_next_ = true;
  std::unique_ptr<platform::SerialWorker> worker_;  // after what its jobs use
  bool write_failed_ = false;
  std::uint64_t load_ticket_ = 0;
  int load_code_ = 0;
};

// The program-wide library jobs of the run.
LibraryJobs& engine_library_jobs();
