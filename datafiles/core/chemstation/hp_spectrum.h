// THpSpectrum: one scan record of a ChemStation GC/MS file, decoded on reading, encoded on
// writing.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace dorax {

// A scan to be written; the point arrays belong to whoever staged it.
struct HpScanToWrite {
  double time = 0;  // ms
  double total = 0;
  double lowMass = 0;
  double highMass = 0;
  double baseMass = 0;
  double baseAbundance = 0;
  std::uint16_t pointCount = 0;
  const double* masses = nullptr;  // ascending; written in reverse
  const double* abundances = nullptr;
};

// The bytes a record of `pairs` pairs takes.
constexpr std::int64_t HpRecordSize(std::int64_t pairs) {
  return 28 + 4 * pairs;
}

class THpSpectrum {
 public:
  // Reads the record at byte `position`: first `read_size` bytes, then the rest of its pairs when
  // the record is longer, all within `file_length`. 0, 1 when the record is cut, unreadable or its
  // length word disagrees with its pair count, 5 without memory. Pairs of abundance 0 are dropped;
  // the rest are kept in reverse file order.
  std::int16_t Read(std::istream& input, std::int64_t position, std::int64_t read_size,
                    std::int64_t file_length);

  // Writes `scan` as a record at byte `position`: 0, 5 without memory, 10 when the stream fails.
  std::int16_t Write(std::ostream& output, std::int64_t position, const HpScanToWrite& scan);

  std::uint16_t recordWords = 0;
  std::uint16_t value6 = 0;
  std::uint16_t value8 = 0;
  std::uint16_t value10 = 0;  // non-zero sets a scan flag
  std::uint16_t storedPairs = 0;
  double time = 0;  // ms
  double lowMass = 0;
  double highMass = 0;
  double baseMass = 0;
  double baseAbundance = 0;
  std::vector<double> masses;  // kept pairs
  std::vector<double> abundances;

 private:
  std::vector<std::uint8_t> buffer_;  // reused and only grown
};

}  // namespace dorax
