// TJCampMSIndex: where each page of a JCAMP-DX NTUPLES file begins, with its time and total.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

namespace dorax {

struct JcampPageEntry {
  std::int64_t offset;  // the page's first label line
  double time;          // in the file's time unit
  double total;         // total intensity
};

struct TJCampMSIndex {
  // Adds one page; error 5 when the index cannot grow.
  std::int16_t AddEntry(std::int64_t offset, double time, double total);
  std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }

  std::int16_t error = 0;
  double lowestTotal = DBL_MAX;
  double highestTotal = -DBL_MAX;
  double earliestTime = DBL_MAX;
  double latestTime = -DBL_MAX;
  std::vector<JcampPageEntry> entries;
};

}  // namespace dorax
