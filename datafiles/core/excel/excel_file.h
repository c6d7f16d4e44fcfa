// TExcelFile: a signal written as a two-column worksheet, time in minutes and value (format id 28).
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"

namespace dorax {

constexpr std::int16_t kExcelFormatId = 28;

// The file is BOF, a row of two NUMBER cells per point and EOF. The sheet ends with the point
// that reaches the header's count or whose value is DBL_MAX (that point still gets its row); a
// file closed before either gets its EOF then.
class TExcelFile : public TGenericFile {
 public:
  TExcelFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Starts a sheet of the header's count of rows.
  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override;
  SignalPoint& SetSignal(SignalPoint& point) override;
  // Writes the staged point's row; 10 without a point or value, after the sheet's end, beyond the
  // last row number, or when the stream fails.
  std::ostream& WriteToStream(std::ostream& output) override;
  // Ends a sheet closed before its end with the rows written.
  std::int16_t FinishWriting(std::ostream& output) override;

 private:
  bool Write(std::ostream& output, const std::uint8_t* bytes, std::size_t size);
  bool WriteEnd(std::ostream& output);

  std::int64_t writePosition_ = 0;  // where the next record goes; 0 before the BOF
  std::int32_t rowsWritten_ = 0;
  std::int32_t rowsExpected_ = 0;
  bool ended_ = false;  // the EOF record is written
  SignalPoint* staged_ = nullptr;
};

}  // namespace dorax
