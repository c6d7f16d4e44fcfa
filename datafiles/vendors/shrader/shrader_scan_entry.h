// TShraSpecEntry: the points of one Shrader/GCMate scan, read from its data blocks in either
// layout; the pairs are stored by falling m/z and kept rising.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

struct TShraSpecEntry {
  // Reads the 256-byte blocks from `position` up to `end` while their tag is the first block's:
  // 0; 1 when a block cannot be read or is marked invalid; 5 when memory runs out.
  std::int16_t ReadBlocks(vendor::BoundedReader& reader, std::istream& input, std::int64_t position,
                          std::int64_t end);
  // Reads the blocks of 16 + 8n bytes from `position` up to `end` while their tag and flag bits
  // 8-12 are the scan's: 0; 1 when a block cannot be read; 5 when memory runs out.
  std::int16_t ReadChained(vendor::BoundedReader& reader, std::istream& input,
                           std::int64_t position, std::int64_t end);

  std::uint16_t tag = 0;  // of the scan's first block (chained layout)
  std::uint16_t flags = 0;
  double lowMass = 0, highMass = 0, basePeakMass = 0, basePeakAbundance = 0;
  std::uint16_t pointCount = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
  double precision = 0;

 private:
  void Start();
  // Appends one pair, `mass` and `abundance` as stored and kept, `exact_mass` and
  // `exact_abundance` for the base peak: false when memory runs out.
  bool Append(double mass, double abundance, double exact_mass, double exact_abundance);
  void Finish();

  double low_ = 0;
  double high_ = 0;
};

}  // namespace dorax
