// Reading the peaks of a Finnigan QD file through the stream operations of the core.
#include "datafiles/vendors/finnigan_gcq/gcq_qnt_file.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

// Gives out the peaks of a QD file, one per bind. BindInputStream leaves finding the requested
// record to the shared report, which hands its bytes to ParsePeak; that fills report_.peak and
// valueA_, and the getters copy from there. A getter clears its result first, so a failed bind
// yields a blank structure instead of the previous peak.
TGCQQntFile::TGCQQntFile() {
  SetClassName("TIGCQQntFile");
}

std::istream& TGCQQntFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  status = report_.Bind(input, request, [&](const char* bytes) { ParsePeak(bytes); });
  return input;
}

void TGCQQntFile::ParsePeak(const char* bytes) {
  using vendor::LittleU16;
  using vendor::LittleU32;
  vendor::PeakReport::Peak& peak = report_.peak;
  // The cast makes the stored word signed, so 0xFFFF becomes -1.
  peak.peakWord = static_cast<std::int16_t>(LittleU16(bytes + 0x10));
  report_.TakeDate(bytes + 0x16);
  vendor::CopyText(peak.name, bytes + 0x1E, 78);
  valueA_ = LittleU16(bytes + 0x6E);
  // Times are stored in tenths: 605 reads as 60.5.
  peak.referenceTime = LittleU32(bytes + 0x78) / 10.0;
  peak.retentionTime = LittleU32(bytes + 0x7C) / 10.0;
  peak.height = LittleU32(bytes + 0x98);
  report_.TakeValues(LittleU16(bytes + 0xA6), LittleU16(bytes + 0xA8));
  vendor::CopyText(peak.peakText, bytes + 0xC0, 5);
}

QuantInfo& TGCQQntFile::GetQuantInfo(QuantInfo& info) {
  info = QuantInfo{};
  if (status == kStatusOk) report_.FillQuant(info);
  return info;
}

PeakInfo& TGCQQntFile::GetPeakInfo(PeakInfo& info) {
  info = PeakInfo{};
  if (status != kStatusOk) return info;
  report_.FillPeak(info, *request);
  // Written after FillPeak, so these values stand whatever the shared fill put in the same slots.
  info.numbers[0] = -1;
  info.numbers[1] = valueA_;
  info.numbers[2] = -1;
  info.words[0] = info.words[1] = info.words[2] = -1;
  return info;
}

}  // namespace dorax
