// The pass's resolution jobs, their fitting and extracting threads, and the ring rows they hold.
#include "main/engine/run/deconvolution_jobs.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Fitting threads beyond these gain nothing: the extracting thread then takes as long as the
// fits that reach it.
constexpr int kMostFittingThreads = 2;

}  // namespace

int resolution_fitting_threads() {
  // The pass's own thread and the extracting thread come first.
  return std::clamp(platform::configured_thread_count() - 2, 0, kMostFittingThreads);
}

std::future<std::vector<float>> make_kept_rows(int length) {
  const std::size_t values =
      static_cast<std::size_t>(kResolutionRows) * static_cast<std::size_t>(length);
  auto make = std::make_shared<std::packaged_task<std::vector<float>()>>(
      [values] { return std::vector<float>(values, 0.0f); });
  std::future<std::vector<float>> made = make->get_future();
  platform::shared_thread_pool().post([make] { (*make)(); });
  return made;
}

DeconvolutionJobs::DeconvolutionJobs(bool threaded, int fitting_threads) : worker_(threaded) {
  // A pool's caller is one of its threads; the extracting thread never takes part in it.
  if (threaded && fitting_threads > 0)
    fitting_ = std::make_unique<platform::ThreadPool>(fitting_threads + 1);
}

DeconvolutionJobs::~DeconvolutionJobs() {
  finish();
}

void DeconvolutionJobs::take_kept_rows(std::vector<float> rows, int length) {
  if (!worker_.threaded() ||
      rows.size() != static_cast<std::size_t>(kResolutionRows) * static_cast<std::size_t>(length))
    return;
  kept_rows_ = std::move(rows);
  kept_length_ = length;
}

void DeconvolutionJobs::keep_row(int scan, const float* row, int length) {
  if (!worker_.threaded()) return;
  if (kept_length_ != length) {
    kept_rows_.assign(static_cast<std::size_t>(kResolutionRows) * static_cast<std::size_t>(length),
                      0.0f);
    kept_length_ = length;
  }
  std::copy(row, row + length,
            kept_rows_.begin() + static_cast<std::ptrdiff_t>(scan % kResolutionRows) * length);
}

int DeconvolutionJobs::resolve(int count, const ModelPeak* models, float* const* rows, int key,
                               int scan, const NoiseStatistics& noise,
                               const AnalysisParameters& parameters) {
  while (drop_oldest(false)) {
  }
  if (failed_.load(std::memory_order_acquire)) return failure_;
  const int next = keys_resolved_together(count, models, key);

  std::unique_ptr<Job> made;
  if (spare_.empty()) {
    made = std::make_unique<Job>();
  } else {
    made = std::move(spare_.back());
    spare_.pop_back();
  }
  Job& job = *made;
  job.models.assign(models, models + count);
  job.scan = scan;
  if (worker_.threaded()) {
    // The scans the job may read lie in the ring's span up to `scan`: their kept rows take the
    // ring's places, the rest stay the ring's as the pass left them.
    job.rows.assign(rows, rows + kScanRingRows);
    for (int s = std::max(scan - kScanRingRows + 1, 0); s <= scan; ++s)
      job.rows[static_cast<std::size_t>(s % kScanRingRows)] =
          kept_rows_.data() + static_cast<std::ptrdiff_t>(s % kResolutionRows) * kept_length_;
    rows = job.rows.data();
  }
  pending_.push_back(std::move(made));
  // Nothing after a failure is fitted or extracted; a fit already under way ends unused.
  auto fit = [this, &job, count, rows, key, &noise, &parameters] {
    if (failed_.load(std::memory_order_relaxed)) return;
    fit_model_peaks(count, job.models.data(), rows, key, noise, parameters, job.fitted);
  };
  auto extract = [this, &job, rows, next, &noise, &parameters] {
    if (failed_.load(std::memory_order_relaxed)) return;
    const int answer = extract_fitted_components(job.fitted, rows, noise, parameters);
    if (answer == next) return;
    failure_ = answer;
    failed_.store(true, std::memory_order_release);
  };
  if (fitting_ == nullptr) {
    job.ticket = worker_.post([fit, extract] {
      fit();
      extract();
    });
  } else {
    // The job is no one else's: it was taken from the spare ones once extracted.
    job.fit_done.store(false, std::memory_order_relaxed);
    fitting_->post([fit, &job] {
      fit();
      job.fit_done.store(true, std::memory_order_release);
      job.fit_done.notify_one();
    });
    job.ticket = worker_.post([&job, extract] {
      job.fit_done.wait(false, std::memory_order_acquire);
      extract();
    });
  }
  return failed_.load(std::memory_order_acquire) ? failure_ : next;
}

void DeconvolutionJobs::free_row_for(int scan) {
  // A job reads scans from its own back to kResolveReach - 1 before it; scan `scan` takes the row
  // of the scan that many rows before it.
  const int rows = worker_.threaded() ? kResolutionRows : kScanRingRows;
  while (!pending_.empty() && scan - rows >= pending_.front()->scan - (kResolveReach - 1))
    drop_oldest(true);
}

int DeconvolutionJobs::finish() {
  while (drop_oldest(true)) {
  }
  return failed_.load(std::memory_order_acquire) ? failure_ : 0;
}

bool DeconvolutionJobs::drop_oldest(bool wait) {
  if (pending_.empty()) return false;
  Job& job = *pending_.front();
  if (!wait && !worker_.done(job.ticket)) return false;
  worker_.wait(job.ticket);
  spare_.push_back(std::move(pending_.front()));
  pending_.pop_front();
  return true;
}
