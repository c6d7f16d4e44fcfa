// Reading the peaks of a Finnigan QNT file through the stream operations of the core.
#include "datafiles/vendors/finnigan_itds/itds_qnt_file.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

TItQntFile::TItQntFile() {
  SetClassName("TItQntFile");
}

// A stream that has already failed leaves the status of the previous call in place. Otherwise the
// shared report receives ParsePeak as its callback, and its result decides whether the getters
// below fill anything.
std::istream& TItQntFile::BindInputStream(std::istream& input) {
  if (input.fail()) return input;
  status = report_.Bind(input, request, [&](const char* bytes) { ParsePeak(bytes); });
  return input;
}

// Values common to peak reports go into report_.peak, while the three numbers and the area stay in
// this class until GetPeakInfo adds them. The furthest read ends at 0xC3, inside the 256-byte
// record.
void TItQntFile::ParsePeak(const char* bytes) {
  using vendor::LittleU16;
  vendor::PeakReport::Peak& peak = report_.peak;
  peak.peakWord = static_cast<std::int16_t>(LittleU16(bytes + 0x09));
  report_.TakeDate(bytes + 0x0E);
  vendor::CopyText(peak.name, bytes + 0x16, 20);
  values_[0] = LittleU16(bytes + 0x2C);
  values_[1] = LittleU16(bytes + 0x2E);
  values_[2] = LittleU16(bytes + 0x30);
  peak.retentionTime = LittleU16(bytes + 0x47) * 1000.0;
  area_ = vendor::WordOrderedU32(bytes + 0x5A);
  peak.height = vendor::WordOrderedU32(bytes + 0x5E);
  report_.TakeValues(LittleU16(bytes + 0x64), LittleU16(bytes + 0x68));
  vendor::CopyText(peak.peakText, bytes + 0x72, 6);
  peak.referenceTime = LittleU16(bytes + 0xC1) * 1000.0;
}

// The record is cleared first, so a failed read returns it empty instead of with old values.
QuantInfo& TItQntFile::GetQuantInfo(QuantInfo& info) {
  info = QuantInfo{};
  if (status == kStatusOk) report_.FillQuant(info);
  return info;
}

PeakInfo& TItQntFile::GetPeakInfo(PeakInfo& info) {
  info = PeakInfo{};
  if (status != kStatusOk) return info;
  report_.FillPeak(info, *request);
  info.area = area_;
  for (int i = 0; i < 3; ++i) info.numbers[i] = values_[i];
  // Both words hold the third value less the first: 100 and 125 give 25.
  info.words[0] = info.words[1] = static_cast<std::int16_t>(values_[2] - values_[0]);
  info.words[2] = -1;
  return info;
}

}  // namespace dorax
