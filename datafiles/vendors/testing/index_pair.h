// A run stored as a data file and an index file beside it, opened through the library by either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vendor_testing {

// The files of such a run by name, and what one of its scans must hold.
struct IndexPair {
  std::string dataName, data;
  std::string indexName, index;
  std::int32_t scans = 0;   // how many the header must count
  std::int32_t number = 1;  // the scan read, from 1
  std::size_t point = 0;    // the point of it checked
  double mass = 0;          // that point's mass
};

// Writes both files into a temporary folder and opens the run through the library by each name:
// the header must count the scans and give the index's path as its channel source, and the
// scan read must hold its mass at its point.
void CheckOpensByEitherName(std::int16_t id, const IndexPair& run);

}  // namespace vendor_testing
