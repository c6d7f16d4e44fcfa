// Reading one scan's exact-mass peaks or nominal-mass intensities of a Kratos Mach3 run.
#include "datafiles/vendors/kratos_mach3/mach3_scan.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

constexpr int kAbundanceOffset = 8;
constexpr int kFlagOffset = 12;
constexpr std::uint8_t kSkippedFlags = 0x10 | 0x20;  // mapped values of the stored flags 8 and 4
constexpr std::int64_t kGroupValues = 32;
constexpr std::size_t kMostPoints = 0xFFFF;  // what a scan record's 16-bit count holds

// A peak flag of a single bit mapped to its mirror bit (1 to 128, ..., 128 to 1); any other value
// maps to 0.
std::uint8_t MappedFlag(std::uint8_t flag) {
  // Clearing the lowest set bit leaves something only when more than one was set. Flag 8 passes (8
  // & 7 = 0), while 12 gives 12 & 11 = 8 and maps to 0. A peak flagged 12 is therefore kept,
  // although 8 or 4 alone would have it skipped.
  if (flag == 0 || (flag & (flag - 1)) != 0) return 0;
  std::uint8_t mirrored = 0;
  for (int bit = 0; bit < 8; ++bit)
    if ((flag & (1u << bit)) != 0) mirrored = static_cast<std::uint8_t>(0x80u >> bit);
  return mirrored;
}

}  // namespace

void TMach3ScanPoints::Reset() {
  status = kStatusOk;
  // A start value for the minimum that Finish takes in the first mass or replaces with 0. Each
  // path through a Read must therefore end in Finish, failures included.
  lowMass = DBL_MAX;
  highMass = 0;
  basePeakMass = basePeakAbundance = 0;
  pointCount = 0;
  sum = 0;
  masses.clear();
  abundances.clear();
}

void TMach3ScanPoints::Keep(double mass, std::uint32_t abundance) {
  // Points beyond the 65535th are dropped without an error, since the record's count could not
  // express them.
  if (masses.size() == kMostPoints) return;
  masses.push_back(mass);
  abundances.push_back(abundance);
}

void TMach3ScanPoints::Finish() {
  // The nominal reader fills the arrays without Keep, so the limit is applied here again. A range
  // of 0 to 65535 has 65536 values, one too many. Cutting comes before the loop so that the sum
  // and the base peak cover only the points that are reported.
  if (masses.size() > kMostPoints) {
    masses.resize(kMostPoints);
    abundances.resize(kMostPoints);
  }
  pointCount = static_cast<std::uint16_t>(masses.size());
  for (std::size_t i = 0; i < masses.size(); ++i) {
    const double mass = masses[i];
    const double abundance = abundances[i];
    // At most 65535 values of 32 bits are added, so the sum stays below 2^48.
    sum += static_cast<std::uint64_t>(abundance);
    lowMass = std::min(lowMass, mass);
    highMass = std::max(highMass, mass);
    // A tie keeps the earlier peak.
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = mass;
    }
  }
  if (pointCount == 0) lowMass = highMass = basePeakMass = basePeakAbundance = 0;
}

std::int16_t TMach3ExactScan::Read(std::istream& input, vendor::BoundedReader& reader,
                                   const TMach3StatsFile::Entry& entry) {
  Reset();
  peaksToRead = entry.peaks;
  order = entry.order;
  const std::int64_t n = entry.peaks;
  // The position and count come from the statistics file. They are checked against the size of the
  // peak file first, so a damaged count is refused before a read of that length is tried.
  if (!reader.HoldsEntries(entry.position, n, kMach3PeakSize)) {
    Finish();
    return status = kStatusReadFailure;
  }
  if (n > 0) {
    if (const std::int16_t read = reader.Read(input, entry.position,
                                              static_cast<std::size_t>(n * kMach3PeakSize), bytes_);
        read != kStatusOk) {
      Finish();
      return status = read;
    }
  }
  try {
    for (std::int64_t k = 0; k < n; ++k) {
      // With order 0 the peaks are taken from the last to the first: for n = 3 the stored indexes
      // are 2, 1, 0. This also decides which of two equal peaks becomes the base peak, as Finish
      // keeps the one met first.
      const std::int64_t stored = order == 0 ? n - k - 1 : k;
      const char* peak = bytes_.data() + stored * kMach3PeakSize;
      const std::uint32_t abundance = vendor::BigU32(peak + kAbundanceOffset);
      if (abundance == 0 || (MappedFlag(vendor::Byte(peak, kFlagOffset)) & kSkippedFlags) != 0)
        continue;
      Keep(vendor::BigDouble(peak), abundance);
    }
  } catch (const std::bad_alloc&) {
    Finish();
    return status = kStatusNoMemory;
  }
  Finish();
  return status;
}

std::int16_t TMach3NominalScan::Read(std::istream& input, vendor::BoundedReader& reader,
                                     std::int64_t scan) {
  Reset();
  const std::int64_t groups = header_.NominalGroups();
  // An empty mass range is not an error: the scan succeeds with no points and nothing is read.
  if (groups == 0) {
    Finish();
    return status;
  }
  const std::int64_t block = scan / kMach3ScansPerBlock;
  // Scans of one block share its buffer, so reading them in sequence costs one read for each
  // block.
  if (block != blockIndex_) {
    // The buffer is about to be overwritten. Without this, a failed read would leave the old index
    // standing for contents that are gone.
    blockIndex_ = -1;
    const std::int64_t start = block * blockSize;
    // The last block of a file may be short, and one past the end has length 0. Neither fails
    // here; the check below decides whether this scan's records lie inside what was read.
    const std::int64_t held = std::clamp<std::int64_t>(reader.size() - start, 0, blockSize);
    block_.clear();
    if (const std::int16_t read =
            held > 0 ? reader.Read(input, start, static_cast<std::size_t>(held), block_)
                     : std::int16_t{kStatusOk};
        read != kStatusOk) {
      Finish();
      return status = read;
    }
    blockIndex_ = block;
  }
  const std::int64_t offset = scan % kMach3ScansPerBlock * kMach3GroupRecordSize;
  // A scan's groups lie one stride apart within the block, so if the last group's record fits, the
  // earlier ones do too.
  if (offset + (groups - 1) * kMach3GroupStride + kMach3GroupRecordSize >
      static_cast<std::int64_t>(block_.size())) {
    Finish();
    return status = kStatusReadFailure;
  }
  // Values above the highest m/z are skipped: the last group may hold fewer. Every value is
  // written at the next free place and only the non-zero ones advance it, without a branch.
  const auto values = static_cast<std::size_t>(header_.highMass - header_.lowMass + 1);
  try {
    masses.resize(values);
    abundances.resize(values);
  } catch (const std::bad_alloc&) {
    masses.clear();
    abundances.clear();
    Finish();
    return status = kStatusNoMemory;
  }
  std::size_t kept = 0;
  for (std::int64_t g = 0; g < groups; ++g) {
    const char* record = block_.data() + offset + g * kMach3GroupStride;
    const auto first = static_cast<std::size_t>(g * kGroupValues);
    // For those 101 values the four groups give 32, 32, 32 and 5. The last group starts at 96,
    // below 101, so the subtraction cannot wrap.
    const std::size_t count = std::min<std::size_t>(kGroupValues, values - first);
    for (std::size_t v = 0; v < count; ++v) {
      const std::uint32_t intensity = vendor::BigU32(record + 4 * v);
      masses[kept] = static_cast<double>(header_.lowMass + first + v);
      abundances[kept] = intensity;
      // From m/z 50, intensities 0, 7, 0, 3 leave masses 51 and 53 with kept = 2; each zero is
      // overwritten by the next value. The index kept never passes the number of values already
      // seen, so the writes stay inside the arrays.
      kept += intensity != 0 ? 1 : 0;
    }
  }
  // Cuts off the unused places, including a zero written last.
  masses.resize(kept);
  abundances.resize(kept);
  Finish();
  return status;
}

}  // namespace dorax
