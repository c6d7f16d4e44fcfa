// Reading the header of an Inficon data file.
#include "datafiles/vendors/inficon/hap_header.h"

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

// Copies the fixed-offset fields out of the header bytes, reading up to offset 0x193. The times
// and rate stay at -DBL_MAX until THapMSFile::Open derives them from the index.
void THapHeader::Parse(const char* bytes) {
  mark = vendor::LittleU32(bytes);
  vendor::CopyText(dateText, bytes + 0x008, 8);
  vendor::CopyText(timeText, bytes + 0x011, 8);
  vendor::CopyText(title, bytes + 0x01A, 128);
  lowMass = vendor::LittleU16(bytes + 0x190);
  massSpan = vendor::LittleU16(bytes + 0x192);
  firstTime = lastTime = scanRate = -DBL_MAX;
  parsed = 1;
}

}  // namespace dorax
