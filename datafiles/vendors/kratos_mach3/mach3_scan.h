// TMach3ExactScan and TMach3NominalScan: one scan's exact-mass peaks (".exact") or nominal-mass
// intensities (".nominal") of a Kratos Mach3 run, as kept points.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/kratos_mach3/mach3_run_header.h"
#include "datafiles/vendors/kratos_mach3/mach3_stats_file.h"

namespace dorax {

constexpr int kMach3PeakSize = 16;          // one exact-mass peak record
constexpr int kMach3GroupRecordSize = 128;  // 32 intensities of one nominal group
constexpr int kMach3GroupStride = 8192;     // bytes between a scan's groups: 64 scans' records
constexpr int kMach3ScansPerBlock = 64;     // scans of one nominal block

// The kept points of one scan with their ranges, base peak and sum.
class TMach3ScanPoints {
 public:
  std::int16_t status = 0;
  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::uint16_t pointCount = 0;
  std::uint64_t sum = 0;  // of the kept abundances, in 64 bits so that intense scans keep it
  std::vector<double> masses;
  std::vector<double> abundances;

 protected:
  void Reset();
  // Keeps the point unless the scan already holds as many as a record can count.
  void Keep(double mass, std::uint32_t abundance);
  // Takes the count, the ranges, the sum and the base peak from the kept points, of which a record
  // counts at most 65535; a scan without kept points has all its values 0.
  void Finish();
};

class TMach3ExactScan : public TMach3ScanPoints {
 public:
  // Reads the peaks `entry` states, all in one read after checking that ".exact" holds them,
  // in stored order or last first: status 1 when they lie outside the file.
  std::int16_t Read(std::istream& input, vendor::BoundedReader& reader,
                    const TMach3StatsFile::Entry& entry);

  std::uint32_t peaksToRead = 0;
  std::uint8_t order = 0;

 private:
  std::vector<char> bytes_;
};

class TMach3NominalScan : public TMach3ScanPoints {
 public:
  explicit TMach3NominalScan(const TMach3RunHeader& header)
      : blockSize(header.NominalGroups() * kMach3GroupStride), header_(header) {}

  // Reads the scan's groups from its block of 64 scans, which is read whole (as far as the file
  // holds it) when the scan lies in another block than the last: status 1 when the file does not
  // hold the scan's last group.
  std::int16_t Read(std::istream& input, vendor::BoundedReader& reader, std::int64_t scan);

  std::int64_t blockSize;

 private:
  const TMach3RunHeader& header_;
  std::vector<char> block_;       // the bytes of the block last read
  std::int64_t blockIndex_ = -1;  // which block they are
};

}  // namespace dorax
