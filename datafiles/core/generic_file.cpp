// The default answers of TGenericFile: direct reads 1, direct writes 10, stream operations
// status 2.
#include "datafiles/core/generic_file.h"

#include <cstring>

namespace dorax {

// Gives a format class an answer for each operation it does not override, so that the core can
// call them without knowing the format. There are two ways of reporting: direct operations return
// a code and leave `status` alone, while the stream operations that return a reference record the
// refusal in `status` and hand their argument back untouched. A caller of the latter must
// therefore look at `status`, as the returned reference tells nothing. A new object starts with a
// zeroed time and empty texts.
TGenericFile::TGenericFile() : creationTime{} {
  std::memset(dateText, 0, sizeof dateText);
  std::memset(className, 0, sizeof className);
}

// Virtual because the factory's slots destroy format objects through this base type.
TGenericFile::~TGenericFile() = default;

void TGenericFile::SetClassName(const char* name) {
  // Copies at most 29 characters; strncpy adds no NUL when it cuts a longer name, so the last byte
  // is set by hand.
  std::strncpy(className, name, sizeof className - 1);
  className[sizeof className - 1] = '\0';
}

void TGenericFile::ClearRequestFailure() {
  // Only these two codes belong to a single request. Clearing others would let reads go on after a
  // failed parse, since stream formats test `status` before they position.
  if (status == kStatusOutOfRange || status == kStatusBadMassWindow) status = kStatusOk;
}

// The base names itself whatever the derived class wrote.
char* TGenericFile::GetName() {
  SetClassName("TGenericFile");
  // This is the object's own buffer: it is valid while the object lives.
  return className;
}

std::int16_t TGenericFile::GetFileType() {
  return kNotADataFile;
}
std::int16_t TGenericFile::GetFormatInfo(FormatInfo*) {
  return kStatusReadFailure;
}

std::int16_t TGenericFile::CloseRead() {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::OpenRead(const char*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::CloseWrite() {
  return kStatusWriteFailure;
}
std::int16_t TGenericFile::OpenWrite(const char*) {
  return kStatusWriteFailure;
}
std::int16_t TGenericFile::ReadHeaderInfo(HeaderInfo*, ReadRequest*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::ReadRecord(ScanRecord*, ReadRequest*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::ReadSEL(SignalPoint*, ReadRequest*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::ReadSignal(SignalPoint*, ReadRequest*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::FillHeaderInfo(HeaderInfo*) {
  return kStatusWriteFailure;
}
std::int16_t TGenericFile::WriteRecord(ScanRecord*) {
  return kStatusWriteFailure;
}
std::int16_t TGenericFile::WriteSignal(SignalPoint*) {
  return kStatusWriteFailure;
}
std::int16_t TGenericFile::ReadQuantInfo(QuantInfo*, ReadRequest*) {
  return kStatusReadFailure;
}
std::int16_t TGenericFile::ReadPeakInfo(PeakInfo*, ReadRequest*) {
  return kStatusReadFailure;
}

SignalPoint& TGenericFile::SetSignal(SignalPoint& point) {
  status = kStatusNotImplemented;
  return point;
}
ScanRecord& TGenericFile::SetRecord(ScanRecord& record) {
  status = kStatusNotImplemented;
  return record;
}
HeaderInfo& TGenericFile::SetHeaderInfo(HeaderInfo& header) {
  status = kStatusNotImplemented;
  return header;
}
std::istream& TGenericFile::BindInputStream(std::istream& input) {
  status = kStatusNotImplemented;
  return input;
}
PeakInfo& TGenericFile::GetPeakInfo(PeakInfo& info) {
  status = kStatusNotImplemented;
  return info;
}
QuantInfo& TGenericFile::GetQuantInfo(QuantInfo& info) {
  status = kStatusNotImplemented;
  return info;
}
ScanRecord& TGenericFile::GetRecord(ScanRecord& record) {
  status = kStatusNotImplemented;
  return record;
}
SignalPoint& TGenericFile::GetSignal(SignalPoint& point) {
  status = kStatusNotImplemented;
  return point;
}
HeaderInfo& TGenericFile::GetHeaderInfo(HeaderInfo& header) {
  status = kStatusNotImplemented;
  return header;
}
std::ostream& TGenericFile::WriteToStream(std::ostream& output) {
  status = kStatusNotImplemented;
  return output;
}
std::int16_t TGenericFile::FinishWriting(std::ostream&) {
  // Success rather than a refusal, so that closing an output does not fail for a format with no
  // closing step.
  return kStatusOk;
}

}  // namespace dorax
