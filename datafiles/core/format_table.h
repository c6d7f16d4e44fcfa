// The table of the 29 formats the library knows, and its refresh for outside components.
#pragma once

#include <array>
#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/library_cache.h"

namespace dorax {

// Capability flags of a row.
enum FormatCapability : std::int32_t {
  kCanRead = 1,
  kHoldsSpectra = 2,    // scans can be read
  kCanWriteSignal = 4,  // a chromatographic signal can be written
  kCanWriteScans = 8,
  kChromatogramText = 16,  // set for Agilent GC, EzChrom GC and ASCII; nothing tests it
  kHasPeakInfo = 64,       // peak and quantitation information can be read
};

constexpr int kFormatNameSize = 30;        // characters of a row's name, NUL-padded
constexpr int kExtensionPatternSize = 10;  // characters of a row's extension pattern, NUL-padded

#pragma pack(push, 1)
// One row: the id, the name, "file pattern:second pattern", the capability flags.
struct FormatTableEntry {
  std::int16_t id;
  char name[kFormatNameSize];
  char extensionPattern[kExtensionPatternSize];
  std::int32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(FormatTableEntry) == 46);

class FormatTable {
 public:
  FormatTable();

  // The row of a format id, null outside 0..28. Rows are in id order.
  const FormatTableEntry* Row(int id) const;

  // Clears the flags of the Varian Saturn rows while their workstation libraries do not load,
  // and notes when the Saturn XMS libraries are present (id 21 is then served by the XMS class).
  // Clears the XCalibur row's flags while its control cannot be created. Flags once cleared are
  // not set again; libraries found stay in the cache.
  void Refresh(LibraryCache& libraries);

  bool saturn_xms_present() const { return saturn_xms_present_; }

 private:
  std::array<FormatTableEntry, kFormatCount> rows_;
  bool saturn2000_present_ = false;
  bool saturn_xms_present_ = false;
  bool xcalibur_probed_ = false;
};

}  // namespace dorax
