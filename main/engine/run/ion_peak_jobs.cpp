// The pass's ion-peak measures and the rows they read.
#include "main/engine/run/ion_peak_jobs.h"

#include <algorithm>

namespace {

constexpr int kMeasuresPosted = 16;  // examinations a job measures: each post may wake the thread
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

IonPeakJobs::IonPeakJobs(bool threaded, float* const* rows, int row_length, int first_examined,
                         const NoiseStatistics& noise, const AnalysisParameters& parameters)
    : rows_(rows),
      row_length_(row_length),
      noise_(noise),
      parameters_(parameters),
      lead_(threaded ? kIonPeakLead : 0),
      posted_to_(first_examined),
      slots_(kIonPeakSlots),
      kept_(threaded ? kIonPeakSlots : 0),
      view_(rows, rows + kScanRingRows),
      worker_(threaded) {
  // Taken at their full length now, so that a row kept in the pass only copies.
  for (KeptRow& kept : kept_) kept.values.resize(static_cast<std::size_t>(row_length));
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

const ScanIonPeaks& IonPeakJobs::measured(int examined) {
  if (examined >= posted_to_) post_up_to(examined);
  Slot& slot = slots_[static_cast<std::size_t>(examined % kIonPeakSlots)];
  if (slot.ticket > measured_to_) {
    worker_.wait(slot.ticket);
    measured_to_ = slot.ticket;
  }
  return slot.peaks;
}

void IonPeakJobs::post_up_to(int last) {
  const int first = posted_to_;
  posted_to_ = last + 1;
  const std::uint64_t ticket = worker_.post([this, first, last] {
    for (int examined = first; examined <= last; ++examined) measure(examined);
  });
  for (int examined = first; examined <= last; ++examined)
    slots_[static_cast<std::size_t>(examined % kIonPeakSlots)].ticket = ticket;
}

void IonPeakJobs::measure(int examined) {
  const int after = scan_after_examination(examined, parameters_);
  float*& entry = view_[static_cast<std::size_t>(after % kScanRingRows)];
  const bool kept =
      lead_ > 0 && kept_[static_cast<std::size_t>(after % kIonPeakSlots)].scan == after;
  if (kept) entry = kept_[static_cast<std::size_t>(after % kIonPeakSlots)].values.data();
  measure_scan_ion_peaks(view_.data(), examined, noise_, parameters_,
                         slots_[static_cast<std::size_t>(examined % kIonPeakSlots)].peaks);
  if (kept) entry = rows_[after % kScanRingRows];
}
