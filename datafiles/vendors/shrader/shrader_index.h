// TShraderIndex: the scan table of a Shrader/GCMate run, built from its scan directory: where
// each scan's data begin, its time and its total ion current.
#pragma once

#include <cfloat>
#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/shrader/shrader_header.h"

namespace dorax {

struct TShraderIndex {
  struct Entry {
    std::int64_t position = 0;  // 0-based position of the scan's first data block
    double time = 0;            // milliseconds
    double tic = 0;
  };

  // Builds the table of the header's layout. The header's scan count must fit what its directory
  // can hold in the file before anything is allocated. 0; 1 when it does not, a directory, table
  // or data block cannot be read or has the wrong type or flags, or the chained directory ends
  // before the header's count is found; 5 when memory runs out.
  std::int16_t Build(vendor::BoundedReader& reader, std::istream& input,
                     const TShraderHeader& header);

  // Where the data of `scan` end: the next scan's data, else the end of the file.
  std::int64_t ScanEnd(std::size_t scan, std::int64_t file_size) const;

  std::vector<Entry> entries;  // the scans found
  double lowestTime = DBL_MAX, highestTime = -DBL_MAX;
  double lowestTic = DBL_MAX, highestTic = -DBL_MAX;

 private:
  std::int16_t BuildBlocks(vendor::BoundedReader& reader, std::istream& input,
                           const TShraderHeader& header);
  std::int16_t BuildChained(vendor::BoundedReader& reader, std::istream& input,
                            const TShraderHeader& header);
  // Reads one 804-byte scan table; false in `more` once the whole table stops.
  std::int16_t ReadScanTable(vendor::BoundedReader& reader, std::istream& input,
                             const TShraderHeader& header, std::int64_t position, bool* more);
  void Keep(std::int64_t position, double time, double tic);
};

}  // namespace dorax
