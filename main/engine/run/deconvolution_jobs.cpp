// The pass's resolution jobs and the ring rows they hold.
#include "main/engine/run/deconvolution_jobs.h"

#include <algorithm>
#include <utility>

#include "main/engine/deconvolution/deconvolution.h"

DeconvolutionJobs::DeconvolutionJobs(bool threaded) : worker_(threaded) {}

DeconvolutionJobs::~DeconvolutionJobs() {
  finish();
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
  pending_.push_back(std::move(made));
  job.ticket = worker_.post([this, &job, count, rows, key, next, &noise, &parameters] {
    if (failed_.load(std::memory_order_relaxed)) return;  // nothing after a failure runs
    const int answer = resolve_model_peak(count, job.models.data(), rows, key, noise, parameters);
    if (answer == next) return;
    failure_ = answer;
    failed_.store(true, std::memory_order_release);
  });
  return failed_.load(std::memory_order_acquire) ? failure_ : next;
}

void DeconvolutionJobs::free_row_for(int scan) {
  // A job reads scans from its own back to kResolveReach - 1 before it; scan `scan` takes the row
  // of scan `scan` - kScanRingRows.
  while (!pending_.empty() && scan - kScanRingRows >= pending_.front()->scan - (kResolveReach - 1))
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
