// TShIndex: the per-scan tables of a Shimadzu record file: where each record begins, its total
// ion current and its time.
#pragma once

#include <cfloat>
#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/shimadzu/sh_header.h"

namespace dorax {

struct TShIndex {
  struct Entry {
    std::uint32_t position = 0;  // where the scan's record begins
    double tic = 0;
    double time = 0;  // milliseconds
  };

  // Reads the TIC and SPI blocks of `header`'s scans and each record's time. The scan count must
  // fit both blocks and the file, and every record must begin inside the file, before anything is
  // allocated: 0; 1 when they do not or a read fails; 5 when memory runs out.
  std::int16_t Read(vendor::BoundedReader& reader, std::istream& input, const TShHeader& header);

  // Where the record of `scan` ends at the latest: the next scan's record when it follows, else
  // the end of the file.
  std::int64_t RecordEnd(std::size_t scan, std::int64_t file_size) const;

  std::vector<Entry> entries;
  double lowestTic = DBL_MAX, highestTic = -DBL_MAX;
  double lowestTime = DBL_MAX, highestTime = -DBL_MAX;
};

}  // namespace dorax
