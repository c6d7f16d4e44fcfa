// The page index of a JCAMP-DX NTUPLES file.
#include "datafiles/core/jcamp/jcamp_ms_index.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

std::int16_t TJCampMSIndex::AddEntry(std::int64_t offset, double time, double total) {
  try {
    entries.push_back({offset, time, total});
  } catch (const std::bad_alloc&) {
    return error = kStatusNoMemory;
  }
  // The extremes are widened only once the entry is stored, so a page that could not be added does
  // not count. They start at DBL_MAX and -DBL_MAX, so the first page sets both.
  lowestTotal = std::min(lowestTotal, total);
  highestTotal = std::max(highestTotal, total);
  earliestTime = std::min(earliestTime, time);
  latestTime = std::max(latestTime, time);
  return kStatusOk;
}

}  // namespace dorax
