// TJCampMSFile: a GC/MS run as a JCAMP-DX MASS SPECTRUM NTUPLES file (format id 13), one page per
// scan.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/jcamp/jcamp_data_block.h"
#include "datafiles/core/jcamp/jcamp_info_block.h"
#include "datafiles/core/jcamp/jcamp_ms_index.h"

namespace dorax {

class TJCampMSFile : public TGenericFile {
 public:
  TJCampMSFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Parses the header block and indexes the pages on the first call, then positions on the
  // request's page.
  std::istream& BindInputStream(std::istream& input) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;

  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  ScanRecord& SetRecord(ScanRecord& record) override;
  // Writes the header with the first page, one page per call, and the end with the last.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Ends a file closed before its announced page count as its last page would.
  std::int16_t FinishWriting(std::ostream& output) override;

  // Indexes the pages behind the header block: its result is the file's status.
  std::int16_t BuildPageIndex(JcampLineReader& lines);

 private:
  double RequestTime(const JcampPageEntry& entry) const;
  std::int16_t ReadPage(const JcampPageEntry& entry);
  std::int16_t WritePage(std::ostream& output, const ScanRecord& record);
  std::int16_t WriteEnd(std::ostream& output);
  bool Append(std::ostream& output, const std::string& text);

  bool parsed_ = false;
  std::unique_ptr<JcampLineReader> lines_;  // of the stream bound last
  std::int32_t current_ = 0;                // 0-based page of the current read
  bool pageRead_ = false;                   // the data block holds page current_
  std::unique_ptr<TJCampInfoBlock> info_;
  std::unique_ptr<TJCampDataBlock> data_;
  std::unique_ptr<TJCampMSIndex> index_;

  // Writing.
  ScanRecord* staged_ = nullptr;  // the caller's scan, not copied
  std::string header_;            // the header text, rewritten with FIRST and LAST at the end
  std::int32_t pagesWritten_ = 0;
  std::int64_t outputPosition_ = 0;
  double earliestPage_ = 0;  // earliest and latest page time written, milliseconds
  double latestPage_ = 0;
  bool ended_ = false;  // the end lines are written
};

}  // namespace dorax
