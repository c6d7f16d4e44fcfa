// PeakReport: what the peak reports of the vendor formats read alike: a header holding the sample
// text from its second byte, then one fixed-size record a peak.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax::vendor {

class PeakReport {
 public:
  // The current peak, as each format's record gives it.
  struct Peak {
    std::int16_t peakWord = 0;
    char dateText[kDateTextCapacity] = {};
    char name[79] = {};
    double retentionTime = 0;  // milliseconds
    double referenceTime = 0;
    double height = 0;
    double valueB = 0;
    double valueC = 0;
    char peakText[7] = {};
  };

  // A report of `header_size` bytes of header and `record_size` bytes a peak, whose sample text
  // is `sample_width` characters.
  PeakReport(int header_size, int record_size, int sample_width);

  // Reads the header on the first call, then, for a peak read, the record of the requested peak,
  // whose bytes `parse(record)` takes into peak: 0, 1 when the file does not hold it, 3 for a
  // peak number outside the report.
  template <class Parse>
  std::int16_t Bind(std::istream& input, const ReadRequest* request, Parse parse) {
    if (!opened_) {
      openStatus_ = Open(input);
      opened_ = true;
    }
    if (openStatus_ != kStatusOk || request == nullptr ||
        request->operation == kOperationQuantitation || request->operation <= kOperationHeader)
      return openStatus_;
    if (request->number <= 0 || request->number > peakCount_) return kStatusOutOfRange;
    const std::int64_t position = std::int64_t{request->number - 1} * recordSize_ + headerSize_;
    if (reader_.Read(input, position, record_.size(), record_.data()) != kStatusOk)
      return kStatusReadFailure;
    parse(record_.data());
    return kStatusOk;
  }

  // The peak's date from the stamp at `stamp`.
  void TakeDate(const char* stamp);
  // Values B and C as stored; both 0 means neither is given, and both become -1.
  void TakeValues(double b, double c);

  // The report's sample text, kind, code and peak count.
  void FillQuant(QuantInfo& info);
  // What every report gives of the current peak; the format adds its own numbers.
  void FillPeak(PeakInfo& info, const ReadRequest& request);

  Peak peak;

 private:
  // The peak count is the file's size in whole records, as many as a 16-bit count holds.
  std::int16_t Open(std::istream& input);

  int headerSize_;
  int recordSize_;
  int sampleWidth_;
  BoundedReader reader_;
  bool opened_ = false;
  std::int16_t openStatus_ = kStatusOk;
  std::vector<char> record_;  // the current peak's record as stored
  char sampleText_[67] = {};
  std::uint16_t peakCount_ = 0;
};

}  // namespace dorax::vendor
