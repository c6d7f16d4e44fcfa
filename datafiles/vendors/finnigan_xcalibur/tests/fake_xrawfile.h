// A scripted stand-in of the XCalibur control: a run of its own values, methods that can be made
// to fail, and a log of the calls that outlives the wrapper.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace xcal_testing {

// Plays the control from values a test sets in a FakeRun, which the test and the wrappers hold
// through a shared pointer. Most calls pass through Answer, which counts them by method id and
// refuses the ids listed as failing; Give and Text then copy a value out, and Find turns a scan
// number into an element of scans. Values are read at the moment of the call, so a test can change
// the run between calls. Success is 1 and refusal 0, and a refusal leaves the outputs as they
// were.
struct FakeScan {
  dorax::XRawScanHeader header;
  dorax::XRawPairs peaks;
};

struct FakeRun {
  bool creatable = true;
  bool error = false;
  std::int32_t controllers = 1;
  std::int32_t firstScan = 1;
  std::int32_t spectra = 0;  // as method 36 reports it; the scans' count when 0
  double date = 45000.5;     // 15 Mar 2023 12:00
  double massValue = 0.05;
  double lowMass = 35;
  double highMass = 600;
  double startTime = 1;  // minutes
  double endTime = 2;
  std::map<int, std::string> texts;  // by method id
  std::vector<FakeScan> scans;
  std::int32_t chromatogramPairs = -1;  // as method 96 reports them; the scans' count when -1
  std::vector<int> failing;             // method ids that answer 0
  std::map<int, int> calls;             // by method id (0: Create, -1: DestroyWindow)
  int live = 0;                         // wrappers alive
};

class FakeXRawfile : public dorax::CXRawfile {
 public:
  // The parameter has been moved from by now, so the body counts through run_.
  explicit FakeXRawfile(std::shared_ptr<FakeRun> run) : run_(std::move(run)) { ++run_->live; }
  ~FakeXRawfile() override { --run_->live; }

  std::int32_t Create(void*, std::int32_t id) override {
    // Answer comes first, so a refused creation is still counted under 0; the control id must be
    // 1.
    return Answer(0) && run_->creatable && id == 1;
  }
  // Counted directly, not through Answer: there is no result to refuse, so -1 in failing has no
  // effect.
  void DestroyWindow() override { ++run_->calls[-1]; }
  std::int32_t Open(const char*) override { return Answer(1); }
  std::int32_t Close() override { return Answer(2); }
  std::int32_t CreationDate(double* date) override { return Give(6, date, run_->date); }
  std::int32_t ErrorFlag(bool* error) override { return Give(7, error, run_->error); }
  std::int32_t Method34(std::int32_t a, std::int32_t b) override {
    return Answer(34) && a == 0 && b == 1;
  }
  std::int32_t SpectrumCount(std::int32_t* count) override {
    return Give(36, count,
                run_->spectra != 0 ? run_->spectra : static_cast<std::int32_t>(run_->scans.size()));
  }
  std::int32_t MassValue(double* mass) override { return Give(40, mass, run_->massValue); }
  std::int32_t LowMass(double* mass) override { return Give(43, mass, run_->lowMass); }
  std::int32_t HighMass(double* mass) override { return Give(44, mass, run_->highMass); }
  std::int32_t StartTime(double* minutes) override { return Give(45, minutes, run_->startTime); }
  std::int32_t EndTime(double* minutes) override { return Give(46, minutes, run_->endTime); }
  std::int32_t FirstScan(std::int32_t* scan) override { return Give(49, scan, run_->firstScan); }
  std::int32_t LastScan(std::int32_t* scan) override {
    const std::int32_t count =
        run_->spectra != 0 ? run_->spectra : static_cast<std::int32_t>(run_->scans.size());
    // The last number is inclusive: first scan 5 with three scans gives 7.
    return Give(50, scan, run_->firstScan + count - 1);
  }
  std::int32_t Text60(std::string* text) override { return Text(60, text); }
  std::int32_t Text62(std::string* text) override { return Text(62, text); }
  std::int32_t Text63(std::string* text) override { return Text(63, text); }
  std::int32_t Text64(std::string* text) override { return Text(64, text); }
  std::int32_t Text100(std::string* text) override { return Text(100, text); }
  std::int32_t Method108(std::int32_t type, std::int32_t* count) override {
    // Another type is refused without being counted, since Give is not reached.
    return type == 0 ? Give(108, count, run_->controllers) : 0;
  }
  std::int32_t ScanHeader(std::int32_t scan, dorax::XRawScanHeader* header) override {
    const FakeScan* found = Find(scan);
    // Answer stands on the left of the test, so a call for an unknown scan is still counted.
    if (!Answer(79) || found == nullptr) return 0;
    *header = found->header;
    return 1;
  }
  std::int32_t ScanPeaks(std::int32_t* scan, const char*, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t d, dorax::XRawPairs* peaks, dorax::XRawPairs*,
                         std::int32_t* size) override {
    const FakeScan* found = Find(*scan);
    if (!Answer(73) || found == nullptr || d != 1) return 0;
    *peaks = found->peaks;
    *size = static_cast<std::int32_t>(found->peaks.size());
    return 1;
  }
  std::int32_t Chromatogram(std::int32_t a, std::int32_t, std::int32_t, const char*, const char*,
                            const char*, double, double*, double*, std::int32_t, std::int32_t,
                            dorax::XRawPairs* pairs, dorax::XRawPairs*,
                            std::int32_t* size) override {
    if (!Answer(96) || a != 1) return 0;
    pairs->clear();
    for (const FakeScan& scan : run_->scans)
      pairs->emplace_back(scan.header.startTime, scan.header.totalIntensity);
    // -1 reports the pairs just built, and 99 over 100 scans cuts the list to 99. A number above
    // the scans' count is reported as it is, while the list keeps its length.
    const std::int32_t reported = run_->chromatogramPairs;
    *size = reported < 0 ? static_cast<std::int32_t>(pairs->size()) : reported;
    if (pairs->size() > static_cast<std::size_t>(*size))
      pairs->resize(static_cast<std::size_t>(*size));
    return 1;
  }

 private:
  bool Answer(int id) {
    // Counted before the failing check, so refused calls show in the log too.
    ++run_->calls[id];
    for (int failing : run_->failing)
      if (failing == id) return false;
    return true;
  }
  template <typename T, typename V>
  std::int32_t Give(int id, T* out, V value) {
    if (!Answer(id)) return 0;
    *out = static_cast<T>(value);
    return 1;
  }
  std::int32_t Text(int id, std::string* text) {
    const auto found = run_->texts.find(id);
    // A text with no entry in texts is refused like a failing method, which lets a test leave a
    // text out.
    if (!Answer(id) || found == run_->texts.end()) return 0;
    *text = found->second;
    return 1;
  }
  const FakeScan* Find(std::int32_t scan) const {
    // The 64-bit difference cannot overflow for extreme 32-bit scan numbers. With firstScan 5,
    // scan 7 gives index 2 and scan 4 gives -1, hence null.
    const std::int64_t i = std::int64_t{scan} - run_->firstScan;
    if (i < 0 || i >= static_cast<std::int64_t>(run_->scans.size())) return nullptr;
    // Points into run_->scans, so it holds until that vector is changed.
    return &run_->scans[static_cast<std::size_t>(i)];
  }

  std::shared_ptr<FakeRun> run_;
};

}  // namespace xcal_testing
