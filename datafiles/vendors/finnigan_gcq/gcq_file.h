// TGCQFile: the Finnigan GCQ (Saturn) run (format id 3), a header, a scan index and packed scans.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/indexed_run_reader.h"
#include "datafiles/vendors/common/indexed_run_writer.h"
#include "datafiles/vendors/finnigan_gcq/gcq_header.h"
#include "datafiles/vendors/finnigan_gcq/gcq_index.h"
#include "datafiles/vendors/finnigan_gcq/gcq_scan_entry.h"

namespace dorax {

class TGCQFile : public TGenericFile {
 public:
  TGCQFile();

  // 3, or 100 once a header of another format was read.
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
  // highest, the header and the index follow. A scan stored without the points that have no
  // encoding answers 10.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Completes a run closed before its announced count with the scans written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  std::int16_t LoadScan(std::istream& input, std::size_t scan);
  std::int16_t CompleteRun(std::ostream& output);

  TGCQHeader header_;
  TGCQIndex index_;
  TGCQSpecEntry entry_;
  vendor::IndexedRunReader run_;
  vendor::IndexedRunWriter writer_;
};

}  // namespace dorax
