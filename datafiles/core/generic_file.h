// TGenericFile: the base of every data-file format class, with the "not supported" answers.
#pragma once

#include <cstdint>
#include <ctime>
#include <istream>
#include <ostream>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"

namespace dorax {

constexpr int kDateTextSize = 40;   // the creation time as text, with its NUL
constexpr int kClassNameSize = 30;  // the class name text, with its NUL

// A format object. The core creates one per open file and drives it only through these operations.
// Direct-mode formats (netCDF, Saturn, XCalibur) open and read files themselves by path (OpenRead
// to ReadPeakInfo); stream-mode formats parse the streams the core opens (SetSignal to
// WriteToStream). Direct operations return their status; stream operations record it in `status`,
// which the core hands back to the caller.
class TGenericFile {
 public:
  TGenericFile();
  virtual ~TGenericFile();
  TGenericFile(const TGenericFile&) = delete;
  TGenericFile& operator=(const TGenericFile&) = delete;

  virtual char* GetName();
  virtual std::int16_t GetFileType();
  virtual std::int16_t GetFormatInfo(FormatInfo* info);

  virtual std::int16_t CloseRead();
  virtual std::int16_t OpenRead(const char* path);
  virtual std::int16_t CloseWrite();
  virtual std::int16_t OpenWrite(const char* path);
  virtual std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request);
  virtual std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request);
  virtual std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request);
  virtual std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request);
  virtual std::int16_t FillHeaderInfo(HeaderInfo* header);
  virtual std::int16_t WriteRecord(ScanRecord* record);
  virtual std::int16_t WriteSignal(SignalPoint* point);
  virtual std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request);
  virtual std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request);

  // Staging for the next WriteToStream.
  virtual SignalPoint& SetSignal(SignalPoint& point);
  virtual ScanRecord& SetRecord(ScanRecord& record);
  // Keeps what the format needs of the output header; writes nothing.
  virtual HeaderInfo& SetHeaderInfo(HeaderInfo& header);
  // Called before every stream read: parses the file on the first call, then positions for
  // `request` and sets status 3 when its number is out of range.
  virtual std::istream& BindInputStream(std::istream& input);
  virtual PeakInfo& GetPeakInfo(PeakInfo& info);
  virtual QuantInfo& GetQuantInfo(QuantInfo& info);
  virtual ScanRecord& GetRecord(ScanRecord& record);
  virtual SignalPoint& GetSignal(SignalPoint& point);  // signal, selected-ion and sequential reads
  virtual HeaderInfo& GetHeaderInfo(HeaderInfo& header);
  // Writes the header on the first call, then the staged point or scan.
  virtual std::ostream& WriteToStream(std::ostream& output);
  // Called by the close of a stream-mode output before the stream is closed, so that a format
  // that completes its file at the end (header, directory) does so with what was written: 0, or 10
  // when that cannot be written. The default has nothing to complete.
  virtual std::int16_t FinishWriting(std::ostream& output);

  // Drops the failure of the previous request (out of range, bad mass window) so that it does not
  // answer for the next one; failures of the file itself stay.
  void ClearRequestFailure();

  std::int16_t status = kStatusOk;
  ReadRequest* request = nullptr;  // the caller's request of the current stream read
  std::tm creationTime;            // the data file's creation time, local; set by the read open
  char dateText[kDateTextSize];    // creationTime as "Jan 02 02:03:55 1980"
  char className[kClassNameSize];

 protected:
  // Derived constructors name their class.
  void SetClassName(const char* name);
};

}  // namespace dorax
