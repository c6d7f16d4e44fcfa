// The run's library jobs: the loads, and the searches with the copies their hits are written from.
#include "main/engine/deconvolution/library_jobs.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "main/engine/deconvolution/component_records.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/search/library_store.h"

// A value of a scan the hit file prints.
struct PrintedValue {
  std::int32_t mz;
  float value;
};

// A search beside the poster, with what writing its hits takes, copied when it is posted: the
// ring moves on while it runs. The run's noise statistics stay as they are during the pass. The
// copies take the room of what they hold: many searches may wait at once.
struct LibraryJobs::Search {
  SearchListContents list;  // the query, then what the search found
  // Set when the search has run, under the jobs' lock: the hit count or the search's negative
  // code.
  bool searched = false;
  int found = 0;
  SparseBytes component;
  ModelPeak key;
  AnalysisParameters parameters;
  int number = 0;
  std::size_t records = 0;  // the component records of the pass up to this component's
  int low_mz = 0;
  int high_mz = 0;
  std::string library_path;
  const NoiseStatistics* noise = nullptr;
  // The non-zero values of the scans the hit file prints (those of the component's window within
  // the run), scan after scan; each scan's first value and the scans' first m/z.
  std::vector<PrintedValue> values;
  std::vector<std::size_t> scan_starts;
  int first_scan = 0;
};

namespace {

static_assert(std::is_trivially_copyable_v<ResolvedComponent>);

// The scans of the component's window within the run.
std::pair<int, int> printed_scans(const ResolvedComponent& c, const AnalysisParameters& p) {
  return {std::max(c.apex_scan - c.left_extent, 0),
          std::min(c.apex_scan + c.right_extent, p.scan_count - 1)};
}

// Keeps the non-zero values of the scans the component's hits print, as far as the hit file reads
// them.
void copy_printed_values(const ResolvedComponent& c, float* const* ring,
                         const AnalysisParameters& p, std::vector<PrintedValue>& values,
                         std::vector<std::size_t>& scan_starts) {
  const auto [first, last] = printed_scans(c, p);
  values.clear();
  scan_starts.clear();
  for (int scan = first; scan <= last; ++scan) {
    scan_starts.push_back(values.size());
    for_each_nonzero(ring[scan % kScanRingRows], 0, std::max(p.max_mz, 0),
                     [&](int mz, float value) {
                       values.push_back({mz, value});
                     });
  }
  scan_starts.push_back(values.size());
}

// The list that the searches on this thread fill: a list is large, and new memory slow to touch.
SearchHitList& thread_search_list() {
  thread_local std::unique_ptr<SearchHitList> list = std::make_unique<SearchHitList>();
  return *list;
}

}  // namespace

LibraryJobs::LibraryJobs(platform::ThreadPool* pool)
    : pool_(pool), worker_(std::make_unique<platform::SerialWorker>(false)) {}

LibraryJobs::~LibraryJobs() {
  worker_.reset();  // the jobs still queued start their searches, which use the records
  wait_for_searches();
}

void LibraryJobs::restart(bool threaded) {
  worker_.reset();
  wait_for_searches();
  worker_ = std::make_unique<platform::SerialWorker>(threaded);
  for (std::unique_ptr<Search>& search : pending_) spare_.push_back(std::move(search));
  pending_.clear();
  write_failed_ = false;
  load_ticket_ = 0;
  load_code_ = 0;
  index_next_ = true;
}

void LibraryJobs::wait_for_searches() {
  std::unique_lock<std::mutex> lock(searched_mutex_);
  searched_.wait(lock, [&] { return running_ == 0 && chains_ == 0; });
}

void LibraryJobs::post_load(const char* target, const char* second, std::int32_t ri_column,
                            int reverse_only) {
  const std::string first_path = target != nullptr ? target : "";
  const std::string second_path = second != nullptr ? second : "";
  const bool has_target = target != nullptr, has_second = second != nullptr;
  load_ticket_ = worker_->post([=, this] {
    wait_for_searches();  // they read the store that the load changes
    index_next_ = true;
    std::int32_t column = ri_column;
    int code = library_request(kLibraryLoad, &column, reverse_only, 0, 0,
                               has_target ? first_path.c_str() : nullptr);
    if (code >= 0 && has_second)
      code = library_request(kLibraryLoad, &column, reverse_only, 0, 0, second_path.c_str());
    load_code_ = std::min(code, 0);
  });
}

int LibraryJobs::loaded() {
  worker_->wait(load_ticket_);
  return load_code_;
}

int LibraryJobs::search(ResolvedComponent& component, SearchHitList& list, float* const* rows,
                        const AnalysisParameters& parameters, int number, const ModelPeak& key,
                        const NoiseStatistics& noise, int low_mz, int high_mz) {
  while (write_oldest(false)) {
  }
  if (pending_.size() == kSearchesAhead) write_oldest(true);
  if (write_failed_) return kErrorResultFile;
  const std::size_t records = engine_component_records().kept_records();
  if (!threaded()) {
    const int found =
        library_request(kLibrarySearch, &list, 0, low_mz, high_mz, parameters.target_library_path);
    if (found >= 0)
      write_hits(component, {list.hits, static_cast<std::size_t>(std::max(list.hit_count, 0))},
                 rows, parameters, number, records, key, noise);
    return write_failed_ ? kErrorResultFile : 0;
  }

  // A search's records are large and new memory is slow to touch: those written are used again.
  std::unique_ptr<Search> made;
  if (spare_.empty()) {
    made = std::make_unique<Search>();
  } else {
    made = std::move(spare_.back());
    spare_.pop_back();
  }
  Search& s = *made;
  s.list.keep(list);
  s.component.keep(&component, sizeof component);
  s.key = key;
  s.parameters = parameters;
  s.number = number;
  s.records = records;
  s.low_mz = low_mz;
  s.high_mz = high_mz;
  s.library_path = parameters.target_library_path != nullptr ? parameters.target_library_path : "";
  s.noise = &noise;
  s.first_scan = printed_scans(component, parameters).first;
  copy_printed_values(component, rows, parameters, s.values, s.scan_starts);
  s.searched = false;
  s.found = -1;  // no hits until the search has run
  pending_.push_back(std::move(made));
  // With nothing left on the worker the search needs no hop through its thread. The flag is read
  // only then: the jobs that set it have run.
  if (worker_->idle() && !index_next_)
    start_on_pool(s);
  else
    worker_->post([this, &s] { start(s); });
  while (write_oldest(false)) {
  }
  return write_failed_ ? kErrorResultFile : 0;
}

void LibraryJobs::start(Search& s) {
  if (!index_next_) {
    start_on_pool(s);
    return;
  }
  index_next_ = false;
  {
    std::lock_guard<std::mutex> lock(searched_mutex_);
    ++running_;
  }
  run_search(s);
}

void LibraryJobs::start_on_pool(Search& s) {
  platform::ThreadPool& pool = pool_ != nullptr ? *pool_ : platform::shared_thread_pool();
  const int most_chains = std::max(pool.threads() - 1, 1);  // one a worker
  bool another = false;
  {
    std::lock_guard<std::mutex> lock(searched_mutex_);
    ++running_;
    ready_.push_back(&s);
    another = static_cast<int>(ready_.size()) > chains_ && chains_ < most_chains;
    if (another) ++chains_;
  }
  if (another) pool.post([this] { run_chain(); });
}

void LibraryJobs::run_chain() {
  for (;;) {
    Search* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(searched_mutex_);
      if (ready_.empty()) {
        // Notified under the lock: the jobs may end once no chain is left.
        if (--chains_ == 0) searched_.notify_all();
        return;
      }
      next = ready_.front();
      ready_.pop_front();
    }
    run_search(*next);
  }
}

void LibraryJobs::run_search(Search& s) {
  SearchHitList& list = thread_search_list();
  s.list.put(list);
  const int found =
      library_request(kLibrarySearch, &list, 0, s.low_mz, s.high_mz, s.library_path.c_str());
  s.list.keep_hits(list);
  // Notified under the lock: the jobs may end, and with them the condition, once the count is 0.
  std::lock_guard<std::mutex> lock(searched_mutex_);
  s.found = found;
  s.searched = true;
  --running_;
  searched_.notify_all();
}

int LibraryJobs::write_all() {
  while (write_oldest(true)) {
  }
  return write_failed_ ? kErrorResultFile : 0;
}

bool LibraryJobs::write_oldest(bool wait) {
  if (pending_.empty()) return false;
  Search& s = *pending_.front();
  {
    std::unique_lock<std::mutex> lock(searched_mutex_);
    if (!wait && !s.searched) return false;
    searched_.wait(lock, [&] { return s.searched; });
  }
  if (s.found >= 0 && !s.list.hits().empty()) {
    if (written_component_ == nullptr) written_component_ = std::make_unique<ResolvedComponent>();
    s.component.put(written_component_.get());
    write_hits(*written_component_, s.list.hits(), printed_rows(s), s.parameters, s.number,
               s.records, s.key, *s.noise);
  }
  spare_.push_back(std::move(pending_.front()));
  pending_.pop_front();
  return true;
}

float* const* LibraryJobs::printed_rows(const Search& s) {
  const auto length = static_cast<std::size_t>(std::max(s.parameters.max_mz, 0));
  const std::size_t scans = s.scan_starts.size() - 1;
  written_values_.assign(scans * length, 0.0f);
  written_rows_.assign(kScanRingRows, nullptr);
  for (std::size_t k = 0; k < scans; ++k) {
    float* row = written_values_.data() + k * length;
    for (std::size_t v = s.scan_starts[k]; v < s.scan_starts[k + 1]; ++v)
      row[s.values[v].mz] = s.values[v].value;
    written_rows_[(static_cast<std::size_t>(s.first_scan) + k) % kScanRingRows] = row;
  }
  return written_rows_.data();
}

void LibraryJobs::write_hits(ResolvedComponent& component, std::span<const SearchHit> hits,
                             float* const* rows, const AnalysisParameters& parameters, int number,
                             std::size_t records, const ModelPeak& key,
                             const NoiseStatistics& noise) {
  if (write_failed_ || hits.empty() || parameters.res_path[0] == '\0') return;
  // The component's record goes to the .ELU file first: hits are never written for a component
  // whose record could not be.
  if (!engine_component_records().stored(records)) {
    write_failed_ = true;
    return;
  }
  write_failed_ = write_search_hits(parameters.res_path, component, hits, rows, parameters, number,
                                    key, noise) != 0;
}
