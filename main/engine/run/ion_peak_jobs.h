// The ion-peak measures of the scan pass's examinations as jobs: on threads of their own, which
// take the batches of examinations in turn, while the pass reads scans ahead and groups the
// measures of the scans before, or each at once when asked for. Either way each examination gets
// the measures a pass on one thread takes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "platform/serial_worker.h"

// The scans the pass reads ahead of its examinations while their measures are taken beside it.
constexpr int kIonPeakLead = 64;
// The threads that take the measures at most: measuring an examination takes nearly twice as long
// as reading and grouping it, so that two keep up with the pass.
constexpr int kIonPeakThreads = 2;
// What the pass reads ahead takes no row that an examination or its measures still read.
static_assert(kScanRingRows - kIonPeakLead > 2 * kMaxPeakWidth + 4);

class IonPeakJobs {
 public:
  // `threads` take the measures beside the pass; with none each is taken when asked for. `rows`
  // are the ring's rows of `row_length` values; they, `noise` and `parameters` stay as they are
  // until the jobs are destroyed. The first scan examined is `first_examined`.
  IonPeakJobs(int threads, float* const* rows, int row_length, int first_examined,
              const NoiseStatistics& noise, const AnalysisParameters& parameters);
  ~IonPeakJobs() = default;  // each worker runs the jobs posted to it before it ends
  IonPeakJobs(const IonPeakJobs&) = delete;
  IonPeakJobs& operator=(const IonPeakJobs&) = delete;

  // How many scans the pass may read beyond the one it has reached: 0 when the measures are taken
  // when asked for.
  int lead() const { return lead_; }
  // To be called before scan `scan` is read into its row. The examination whose newest scan is
  // `scan` - width - 1 reads `scan` as the row held it before the scan was read: the row is kept,
  // and the examinations that read nothing later are posted.
  void before_read(int scan);
  // The measures of the examination of scan `examined` (below the run's scan count), taken now
  // when they were not posted: the scans up to its newest + width are read, and the scan after
  // them is not read yet or was kept. Null when taking them ran out of memory.
  const ScanIonPeaks* measured(int examined);

 private:
  struct Slot {
    ScanIonPeaks peaks;
    bool out_of_memory = false;  // the measures could not be taken
    int lane = 0;                // the worker it was posted to
    std::uint64_t ticket = 0;
  };
  // One worker and the rows its jobs read: the ring's, with a kept row put in.
  struct Lane {
    Lane(bool threaded, std::chrono::microseconds spin, float* const* rows)
        : view(rows, rows + kScanRingRows), worker(threaded, spin) {}
    std::vector<float*> view;
    std::uint64_t measured_to = 0;  // the last job known to have run
    platform::SerialWorker worker;  // last: its thread uses the view
  };
  struct KeptRow {
    std::vector<float> values;
    int scan = -1;
  };
  // Posts the examinations from posted_to_ up to `last` as one job.
  void post_up_to(int last);
  // Takes the measures of one examination, on the side of `lane`.
  void measure(int examined, Lane& lane);

  float* const* rows_;
  int row_length_;
  const NoiseStatistics& noise_;
  const AnalysisParameters& parameters_;
  int lead_;
  int posted_to_;                             // the first examination not posted
  int posts_ = 0;                             // the jobs posted
  std::vector<Slot> slots_;                   // the measures, by examination
  std::vector<KeptRow> kept_;                 // the rows kept before their scans were read, by scan
  std::vector<std::unique_ptr<Lane>> lanes_;  // last: their threads use the members above
};
