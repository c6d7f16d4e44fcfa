// Taking the header fields of a Beckman Gold signal file.
#include "datafiles/vendors/beckman_gold/gold_header.h"

#include <cmath>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr int kText1Offset = 12;
constexpr int kText2Offset = 122;
constexpr int kTextWidth = 79;
constexpr int kRateOffset = 500;
constexpr int kCountOffset = 542;
constexpr int kDisplayLowOffset = 546;
constexpr int kDisplayHighOffset = 554;

}  // namespace

void TGoldHeader::Parse(const char* bytes) {
  typeByte = vendor::Byte(bytes, 0);
  vendor::CopyText(text1, bytes + kText1Offset, kTextWidth);
  vendor::CopyText(text2, bytes + kText2Offset, kTextWidth);
  rate = vendor::LittleDouble(bytes + kRateOffset);
  pointCount = static_cast<std::int32_t>(vendor::LittleU32(bytes + kCountOffset));
  displayLow = vendor::LittleDouble(bytes + kDisplayLowOffset);
  displayHigh = vendor::LittleDouble(bytes + kDisplayHighOffset);
  runTime = pointCount / rate * 1000.0;
  // A rate of 0, below 0 or not a number would make every time infinite or meaningless.
  const bool timed = rate > 0 && std::isfinite(rate);
  status = typeByte == kGoldType && timed ? kStatusOk : kStatusNotImplemented;
  parsed = 1;
}

}  // namespace dorax
