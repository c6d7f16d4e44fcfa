// The pass's ion-peak measures and the rows they read.
#include "main/engine/run/ion_peak_jobs.h"

#include <algorithm>
#include <new>

#include "platform/thread_pool.h"

namespace {

constexpr int kMeasuresPosted = 16;  // examinations a job measures: each post may wake the thread
// How long a measuring thread looks for its next job, and the pass for the measures it waits for,
// before they sleep: about the time between two jobs of one thread, which is shorter than the time
// it takes to wake a sleeping thread and to be woken.
constexpr std::chrono::microseconds kLaneSpin{100};
// Measures and kept rows in use at once: those the pass reads ahead and one job more.
constexpr int kIonPeakSlots = 2 * kIonPeakLead;
static_assert(kIonPeakSlots > kIonPeakLead + kMeasuresPosted);

// The scan the pass reads next after it examines `examined`: the pass examines a scan once it has
// read width + 2 scans beyond it. The measures read no later scan, and this one as its row held it
// before the scan was read.
int scan_after_examination(int examined, const AnalysisParameters& p) {
  return examined + p.width + 3;
}

}  // namespace

IonPeakJobs::IonPeakJobs(int threads, float* const* rows, int row_length, int first_examined,
                         const NoiseStatistics& noise, const AnalysisParameters& parameters)
    : rows_(rows),
      row_length_(row_length),
      noise_(noise),
      parameters_(parameters),
      lead_(threads > 0 ? kIonPeakLead : 0),
      posted_to_(first_examined),
      slots_(kIonPeakSlots),
      kept_(threads > 0 ? kIonPeakSlots : 0) {
  // Taken at their full length now, so that a row kept in the pass only copies.
  for (KeptRow& kept : kept_) kept.values.resize(static_cast<std::size_t>(row_length));
  // The threads spin only where the process has a CPU for each of them besides the pass's own
  // and the one that extracts the components.
  const bool spare_cpus = threads > 0 && threads + 2 < platform::configured_thread_count();
  const std::chrono::microseconds spin = spare_cpus ? kLaneSpin : std::chrono::microseconds{};
  for (int lane = 0; lane < std::max(threads, 1); ++lane)
    lanes_.push_back(std::make_unique<Lane>(threads > 0, spin, rows));
}

void IonPeakJobs::before_read(int scan) {
  if (lead_ == 0) return;  // the measures are taken before the pass reads on
  KeptRow& kept = kept_[static_cast<std::size_t>(scan % kIonPeakSlots)];
  const float* row = rows_[scan % kScanRingRows];
  std::copy(row, row + row_length_, kept.values.begin());
  kept.scan = scan;
  // The examinations after which the pass reads this scan or an earlier one have every row.
  const int last = scan - scan_after_examination(0, parameters_);
  if (last - posted_to_ + 1 >= kMeasuresPosted) post_up_to(last);
}

const ScanIonPeaks* IonPeakJobs::measured(int examined) {
  if (examined >= posted_to_) post_up_to(examined);
  Slot& slot = slots_[static_cast<std::size_t>(examined % kIonPeakSlots)];
  Lane& lane = *lanes_[static_cast<std::size_t>(slot.lane)];
  if (slot.ticket > lane.measured_to) {
    lane.worker.wait(slot.ticket);
    lane.measured_to = slot.ticket;
  }
  return slot.out_of_memory ? nullptr : &slot.peaks;
}

void IonPeakJobs::post_up_to(int last) {
  const int first = posted_to_;
  posted_to_ = last + 1;
  const int index = posts_++ % static_cast<int>(lanes_.size());
  Lane& lane = *lanes_[static_cast<std::size_t>(index)];
  const std::uint64_t ticket = lane.worker.post([this, &lane, first, last] {
    for (int examined = first; examined <= last; ++examined) measure(examined, lane);
  });
  for (int examined = first; examined <= last; ++examined) {
    Slot& slot = slots_[static_cast<std::size_t>(examined % kIonPeakSlots)];
    slot.lane = index;
    slot.ticket = ticket;
  }
}

void IonPeakJobs::measure(int examined, Lane& lane) {
  const int after = scan_after_examination(examined, parameters_);
  float*& entry = lane.view[static_cast<std::size_t>(after % kScanRingRows)];
  const bool kept =
      lead_ > 0 && kept_[static_cast<std::size_t>(after % kIonPeakSlots)].scan == after;
  if (kept) entry = kept_[static_cast<std::size_t>(after % kIonPeakSlots)].values.data();
  Slot& slot = slots_[static_cast<std::size_t>(examined % kIonPeakSlots)];
  // A job must not throw: the pass learns of the failure when it asks for the measures.
  try {
    measure_scan_ion_peaks(lane.view.data(), examined, noise_, parameters_, slot.peaks);
    slot.out_of_memory = false;
  } catch (const std::bad_alloc&) {
    slot.out_of_memory = true;
  }
  if (kept) entry = rows_[after % kScanRingRows];
}
