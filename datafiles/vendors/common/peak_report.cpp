// Reading the header and peak records of a vendor peak report.
#include "datafiles/vendors/common/peak_report.h"

#include <algorithm>

#include "datafiles/vendors/common/date_stamp.h"

namespace dorax::vendor {

namespace {

// Turns a report's header and its current peak into the caller's quantitation and peak structures.
// Bind runs Open once, which measures the input and keeps the sample text and peak count; each
// later peak read has the format's parser fill peak. FillPeak then reads from peak, so it needs a
// successful Bind for that peak first.
constexpr std::int16_t kReportQuantKind = 203;  // the quantitation kind of a peak report
constexpr std::int16_t kReportQuantCode = 16;   // the quantitation code of a peak report

}  // namespace

PeakReport::PeakReport(int header_size, int record_size, int sample_width)
    : headerSize_(header_size),
      recordSize_(record_size),
      sampleWidth_(sample_width),
      record_(static_cast<std::size_t>(record_size)) {}

std::int16_t PeakReport::Open(std::istream& input) {
  reader_.Measure(input);
  std::vector<char> bytes(static_cast<std::size_t>(headerSize_));
  if (reader_.Read(input, 0, bytes.size(), bytes.data()) != kStatusOk) return kStatusReadFailure;
  CopyText(sampleText_, bytes.data() + 1, sampleWidth_);
  // The cap comes before the narrowing, where 65536 records would otherwise wrap to a count of 0.
  peakCount_ =
      static_cast<std::uint16_t>(std::min<std::int64_t>(reader_.size() / recordSize_, 0xFFFF));
  return kStatusOk;
}

void PeakReport::TakeDate(const char* stamp) {
  FormatDateStamp(peak.dateText, ReadDateStamp(stamp));
}

void PeakReport::TakeValues(double b, double c) {
  // One nonzero value makes both count as given: 0 and 2.5 stay 0 and 2.5.
  const bool given = b != 0 || c != 0;
  peak.valueB = given ? b : -1;
  peak.valueC = given ? c : -1;
}

void PeakReport::FillQuant(QuantInfo& info) {
  info.sampleText = sampleText_;
  info.kind = kReportQuantKind;
  info.peakCount = static_cast<std::int16_t>(peakCount_);
  info.code = kReportQuantCode;
}

void PeakReport::FillPeak(PeakInfo& info, const ReadRequest& request) {
  info.retentionTime = peak.retentionTime / time_unit_divisor(request.timeUnit);
  info.name = peak.name;
  info.dateText = peak.dateText;
  info.height = peak.height;
  info.peakWord = peak.peakWord;
  // The items point into this report's own peak, so they last no longer than the report and change
  // when the next record is parsed.
  info.items[0] = &peak.valueB;
  info.items[1] = &peak.valueC;
  info.items[2] = peak.peakText;
  info.retentionShift = peak.retentionTime - peak.referenceTime;
  info.timeUnit = static_cast<std::int16_t>(request.timeUnit);
}

}  // namespace dorax::vendor
