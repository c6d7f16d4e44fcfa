// TMach3StatsFile and TMach3TICFile: the per-scan statistics of a Kratos Mach3 run (".stats")
// and its total ion current trace (".tic").
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr int kMach3StatsRecordSize = 64;  // one scan's statistics
constexpr int kMach3TicValueSize = 4;      // one scan's total ion current

class TMach3StatsFile {
 public:
  struct Entry {
    std::uint32_t position = 0;  // of the scan's peak list in ".exact"
    std::uint32_t peaks = 0;
    std::uint32_t time = 0;      // milliseconds
    std::uint8_t order = 0;      // 0: the peaks are stored last first
    std::uint8_t kept63 = 0;     // the byte at offset 63
    std::uint16_t kept44 = 0;    // the 16-bit value at offset 44
    std::uint64_t totalIon = 0;  // from ".tic", or the sum of the scan's kept abundances
  };

  explicit TMach3StatsFile(std::int64_t scans) : scans_(scans) {}

  // Reads every scan's record in one read: 0; 1 when the file holds fewer records than scans
  // (checked before anything is allocated); 5 when memory runs out.
  std::int16_t Read(std::istream& input);

  std::int16_t status = 0;
  std::uint32_t lowestTime = 0xFFFFFFFFu;
  std::uint32_t highestTime = 0;
  std::vector<Entry> entries;

 private:
  std::int64_t scans_;
};

class TMach3TICFile {
 public:
  explicit TMach3TICFile(std::vector<TMach3StatsFile::Entry>& entries) : entries_(entries) {}

  // Reads every scan's total ion current in one read into its statistics entry: 0, or 1 when the
  // file holds fewer values than scans.
  std::int16_t Read(std::istream& input);

  std::int16_t status = 0;
  std::uint32_t lowest = 0xFFFFFFFFu;
  std::uint32_t highest = 0;

 private:
  std::vector<TMach3StatsFile::Entry>& entries_;
};

}  // namespace dorax
