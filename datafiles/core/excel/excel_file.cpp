// Writing a signal as an Excel 2.x worksheet through the stream operations of the core.
#include "datafiles/core/excel/excel_file.h"

#include <cfloat>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/excel/excel_records.h"

namespace dorax {

namespace {

constexpr std::uint16_t kTimeColumn = 0;   // the time in minutes
constexpr std::uint16_t kValueColumn = 1;  // the signal value
constexpr double kMillisecondsPerMinute = 60000.0;

}  // namespace

TExcelFile::TExcelFile() {
  SetClassName("TExcelFile");
}

std::int16_t TExcelFile::GetFileType() {
  return kExcelFormatId;
}

std::int16_t TExcelFile::GetFormatInfo(FormatInfo* info) {
  if (info == nullptr) return kStatusReadFailure;
  *info = FormatInfo{};
  for (int i : {13, 14, 15, 17}) info->available[i] = 1;
  info->limit1 = 1;
  info->readable = 1;
  info->limit2 = 1;
  info->limit3 = 0;
  return kStatusOk;
}

// Position 0 makes the next WriteToStream put the BOF first. A count of 0 is never matched,
// because rows are counted before the comparison, so such a sheet ends by DBL_MAX or at closing.
HeaderInfo& TExcelFile::SetHeaderInfo(HeaderInfo& header) {
  writePosition_ = 0;
  rowsWritten_ = 0;
  rowsExpected_ = header.scanCount;
  ended_ = false;
  status = kStatusOk;
  return header;
}

// Only the address is kept, so the point and its values must live until WriteToStream has run.
SignalPoint& TExcelFile::SetSignal(SignalPoint& point) {
  staged_ = &point;
  return point;
}

bool TExcelFile::Write(std::ostream& output, const std::uint8_t* bytes, std::size_t size) {
  output.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  if (!output) return false;
  // The position moves only for bytes the stream accepted.
  writePosition_ += static_cast<std::int64_t>(size);
  return true;
}

bool TExcelFile::WriteEnd(std::ostream& output) {
  const ExcelEof end = EncodeExcelEof();
  ended_ = Write(output, end.data(), end.size());
  return ended_;
}

std::ostream& TExcelFile::WriteToStream(std::ostream& output) {
  SignalPoint* point = staged_;
  // Taking the point before the checks makes it good for one call, refused or not; the next row
  // needs a new SetSignal.
  staged_ = nullptr;
  // A row behind the EOF record would be seen by no reader, and a row number past the last would
  // wrap onto the first rows.
  if (point == nullptr || point->values == nullptr || output.fail() || ended_ ||
      static_cast<std::uint32_t>(rowsWritten_) > kExcelLastRow) {
    status = kStatusWriteFailure;
    return output;
  }
  // Failure is assumed until the whole row is out, so each early return below reports it.
  status = kStatusWriteFailure;
  if (writePosition_ == 0) {
    const ExcelBof begin = EncodeExcelBof();
    // Only the BOF seeks; later records follow on from where the stream stands.
    if (!output.seekp(0) || !Write(output, begin.data(), begin.size())) return output;
  }
  const auto row = static_cast<std::uint16_t>(rowsWritten_);
  const double value = point->values[0];
  const ExcelNumber time =
      EncodeExcelNumber(row, kTimeColumn, point->time / kMillisecondsPerMinute);
  const ExcelNumber cell = EncodeExcelNumber(row, kValueColumn, value);
  if (!Write(output, time.data(), time.size()) || !Write(output, cell.data(), cell.size()))
    return output;
  ++rowsWritten_;
  // With a count of 3, the third row raises rowsWritten_ from 2 to 3 and the EOF follows in the
  // same call.
  if ((value == DBL_MAX || rowsWritten_ == rowsExpected_) && !WriteEnd(output)) return output;
  status = kStatusOk;
  return output;
}

std::int16_t TExcelFile::FinishWriting(std::ostream& output) {
  // Position 0 means no BOF was written, and the file stays without an EOF too.
  if (writePosition_ == 0 || ended_) return kStatusOk;
  return WriteEnd(output) ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
