// Vendor stream formats driven from memory as the core drives them: reading a run and writing
// scans.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"

namespace vendor_testing {

// A format object reading one run from memory, as the core drives it.
template <class File>
class StreamReader {
 public:
  explicit StreamReader(const std::string& bytes) : input_(bytes) {}

  std::int16_t Bind(std::uint16_t operation, std::int32_t number, bool from_one = true,
                    std::uint16_t unit = kTimeUnitMilliseconds, bool relative = false) {
    request = ReadRequest{};
    request.numberFromOne = from_one ? 1 : 0;
    request.relativeTime = relative ? 1 : 0;
    request.number = number;
    request.timeUnit = unit;
    request.operation = operation;
    request.lowMasses = lowMasses;
    request.highMasses = highMasses;
    file.ClearRequestFailure();
    file.request = &request;
    file.BindInputStream(input_);
    return file.status;
  }
  // Binds with no request set, as a caller that only opens the run does.
  std::int16_t BindWithoutRequest() {
    file.request = nullptr;
    file.BindInputStream(input_);
    return file.status;
  }
  std::int16_t Header(HeaderInfo& header) {
    Bind(kOperationHeader, 0);
    file.GetHeaderInfo(header);
    return file.status;
  }
  std::int16_t Record(std::int32_t number, ScanRecord& record, bool from_one = true) {
    Bind(kOperationRecord, number, from_one);
    file.GetRecord(record);
    return file.status;
  }
  std::int16_t Ions(std::int32_t number, double* values) {
    Bind(kOperationSelectedIons, number);
    SignalPoint point{0, values};
    file.GetSignal(point);
    return file.status;
  }

  File file;
  ReadRequest request{};
  double* lowMasses = nullptr;
  double* highMasses = nullptr;

 private:
  std::istringstream input_;
};

// A scan to be written: its masses and abundances, with the record's other values derived.
struct ScanToWrite {
  double time = 0;  // milliseconds
  std::vector<double> masses;
  std::vector<double> abundances;
  double total = -1;     // -1: the sum of the abundances
  bool endsRun = false;  // low mass above high mass, which are otherwise the extremes
};

// `count` scans 100 ms apart of 30 points each, scan i's masses from 40 + i in steps of
// `mass_step`, abundances rising with the square of the point: a sound run to damage.
inline std::vector<ScanToWrite> SpreadScans(int count, int mass_step) {
  std::vector<ScanToWrite> scans;
  for (int i = 0; i < count; ++i) {
    ScanToWrite s;
    s.time = 100.0 * i;
    for (int m = 0; m < 30; ++m) {
      s.masses.push_back(40 + mass_step * m + i);
      s.abundances.push_back(70.0 * m * m + i);
    }
    scans.push_back(s);
  }
  return scans;
}

// Writes `scans` after a header announcing `announced`; the statuses of each write go to
// `statuses`; `finish` closes as the core's close does.
template <class File>
std::string WriteScans(const std::vector<ScanToWrite>& scans, std::int32_t announced,
                       std::vector<std::int16_t>* statuses = nullptr, bool finish = true,
                       std::int32_t first = 1) {
  File file;
  std::stringstream out;
  HeaderInfo header{};
  char title[] = "written run";
  header.title = title;
  header.firstScan = first;
  header.scanCount = announced;
  file.SetHeaderInfo(header);
  for (const ScanToWrite& s : scans) {
    ScanRecord record{};
    record.time = s.time;
    record.pointCount = static_cast<std::uint16_t>(s.masses.size());
    double total = 0;
    for (double a : s.abundances) total += a;
    record.totalIntensity = s.total >= 0 ? s.total : total;
    if (!s.masses.empty()) {
      const auto [low, high] = std::minmax_element(s.masses.begin(), s.masses.end());
      record.lowMass = *low;
      record.highMass = *high;
    }
    if (s.endsRun) {  // packed fields are swapped through copies
      const double low = record.lowMass;
      record.lowMass = record.highMass;
      record.highMass = low;
    }
    record.masses = const_cast<double*>(s.masses.data());
    record.abundances = const_cast<double*>(s.abundances.data());
    file.SetRecord(record);
    file.WriteToStream(out);
    if (statuses != nullptr) statuses->push_back(file.status);
  }
  if (finish) file.FinishWriting(out);
  return out.str();
}

// The answers to a signal written before any scan, to one scan, then to a signal again.
template <class File>
std::vector<std::int16_t> SignalWriteStatuses() {
  File file;
  std::stringstream out;
  HeaderInfo header{};
  header.firstScan = 1;
  header.scanCount = 3;
  file.SetHeaderInfo(header);
  double value = 1;
  SignalPoint point{0, &value};
  double mass = 50;
  ScanRecord scan{};
  scan.pointCount = 1;
  scan.lowMass = scan.highMass = 50;
  scan.masses = &mass;
  scan.abundances = &value;
  std::vector<std::int16_t> statuses;
  file.SetSignal(point);
  file.WriteToStream(out);
  statuses.push_back(file.status);
  file.SetRecord(scan);
  file.WriteToStream(out);
  statuses.push_back(file.status);
  file.SetSignal(point);
  file.WriteToStream(out);
  statuses.push_back(file.status);
  return statuses;
}

}  // namespace vendor_testing
