// The ion-peak measures of the scan pass's examinations as jobs: on a thread of their own while the
// pass reads scans ahead and groups the measures of the scans before, or each at once when asked
// for. Either way each examination gets the measures a pass on one thread takes.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "platform/serial_worker.h"

// The scans the pass reads ahead of its examinations while their measures are taken beside it.
constexpr int kIonPeakLead = 64;
// What the pass reads ahead takes no row that an examination or its measures still read.
static_assert(kScanRingRows - kIonPeakLead > 2 * kMaxPeakWidth + 4);

class IonPeakJobs {
 public:
  // `rows` are the ring's rows of `row_length` values; they, `noise` and `parameters` stay as
  // they are until the jobs are destroyed. The first scan examined is `first_examined`.
  IonPeakJobs(bool threaded, float* const* rows, int row_length, int first_examined,
              const NoiseStatistics& noise, const AnalysisParameters& parameters);
  ~IonPeakJobs() = default;  // the worker runs the jobs posted before it ends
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
  // them is not read yet or was kept.
  const ScanIonPeaks& measured(int examined);

 private:
  struct Slot {
    ScanIonPeaks peaks;
    std::uint64_t ticket = 0;
  };
  struct KeptRow {
    std::vector<float> values;
    int scan = -1;
  };
  // Posts the examinations from posted_to_ up to `last` as one job.
  void post_up_to(int last);
  // Takes the measures of one examination, on the jobs' side.
  void measure(int examined);

  float* const* rows_;
  int row_length_;
  const NoiseStatistics& noise_;
  const AnalysisParameters& parameters_;
  int lead_;
  int posted_to_;                  // the first examination not posted
  std::uint64_t measured_to_ = 0;  // the last job known to have run
  std::vector<Slot> slots_;        // the measures, by examination
  std::vector<KeptRow> kept_;      // the rows kept before their scans were read, by scan
  std::vector<float*> view_;       // the jobs' rows: the ring's, with a kept row put in
  platform::SerialWorker worker_;  // last: its thread uses the members above
};
