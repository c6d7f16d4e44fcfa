// TItMSFile: the Finnigan ITDS run (format id 1), a header, a scan index and byte-coded scans.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/finnigan_itds/itds_header.h"
#include "datafiles/vendors/finnigan_itds/itds_index.h"
#include "datafiles/vendors/finnigan_itds/itds_spec_entry.h"

namespace dorax {

class TItMSFile : public TGenericFile {
 public:
  TItMSFile();

  // 1, or 100 once a header of another format was read.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and the index on the first call, then checks the request's scan number and
  // decodes the scan unless only its total intensity is asked for.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& SetRecord(ScanRecord& record) override;
  // Signals are not written: the next WriteToStream answers 2 once a scan was written, else 10.
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged scan; after the announced count, or a scan whose lowest mass exceeds its
  // highest, the header and the index follow.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a run closed before its announced count with the scans written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t ReadIndex(std::istream& input);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);
  std::int16_t CompleteRun(std::ostream& output);

  TItHeader header_;
  TItIndex index_;
  TItSpecEntry entry_;
  vendor::BoundedReader reader_;
  bool opened_ = false;
  std::int16_t openStatus_ = kStatusOk;  // what reading the header and index gave
  std::int64_t endOfScans_ = 0;          // where the last scan's data end
  std::size_t current_ = 0;              // the requested scan, from 0
  std::int64_t loaded_ = -1;             // the scan in the entry
  std::vector<char> bytes_;              // one scan's data as stored

  // Writing.
  std::int64_t announced_ = 0;
  std::int64_t written_ = 0;
  std::int64_t position_ = 0;  // where the next scan goes
  ScanRecord staged_{};
  bool hasStaged_ = false;
  bool signalStaged_ = false;
  bool complete_ = false;  // the header and index state the scans written
};

}  // namespace dorax
