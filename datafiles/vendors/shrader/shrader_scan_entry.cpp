// Reading the data blocks of a Shrader/GCMate scan.
#include "datafiles/vendors/shrader/shrader_scan_entry.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Collects the mass and abundance pairs of one scan into two parallel arrays, along with the mass
// range and the base peak. ReadBlocks steps through fixed 256-byte blocks, while ReadChained steps
// by the length each block's pair count gives. Both call Start, pass each pair with a non-zero
// abundance to Append and call Finish, which turns the falling masses into rising ones. A read
// failure still finishes the points gathered so far, but running out of memory returns before
// Finish.
constexpr int kBlockSize = 256;                  // a block-layout data block
constexpr int kBlockHead = 16;                   // the head before the pairs
constexpr int kPairSize = 8;                     // m/z and abundance, 32-bit each
constexpr std::uint16_t kMostPairs = 30;         // pairs a block holds
constexpr std::uint16_t kDataFlagMark = 5;       // the low 4 bits of every data block's flags
constexpr std::uint16_t kInvalidBlock = 8;       // flag bits 4-7 of a block marked invalid
constexpr std::uint16_t kScanFlagBits = 0x1F00;  // flag bits 8-12, the same in all of a scan
constexpr double kMassDivisor = 65536.0;         // masses carry 16 fraction bits
constexpr std::size_t kLargestScan = 65535;      // the scan record's 16-bit point count

}  // namespace

// The arrays keep their size and old values for reuse by the next scan, so pointCount, not their
// size(), tells how many points are valid.
void TShraSpecEntry::Start() {
  pointCount = 0;
  basePeakAbundance = 0;
  basePeakMass = 0;
  low_ = DBL_MAX;
  high_ = 0;
}

bool TShraSpecEntry::Append(double mass, double abundance, double exact_mass,
                            double exact_abundance) {
  // A full scan drops further pairs and still reports success; another increment would wrap the
  // 16-bit count to 0. Dropped pairs touch neither the mass range nor the base peak.
  if (pointCount == kLargestScan) return true;
  try {
    if (masses.size() <= pointCount) {
      masses.resize(pointCount + 100);
      abundances.resize(pointCount + 100);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  masses[pointCount] = mass;
  abundances[pointCount] = abundance;
  ++pointCount;
  low_ = std::min(low_, mass);
  high_ = std::max(high_, mass);
  // The strict comparison keeps the first of equal peaks, which is the one of higher m/z when the
  // pairs come by falling mass.
  if (exact_abundance > basePeakAbundance) {
    basePeakAbundance = exact_abundance;
    basePeakMass = exact_mass;
  }
  return true;
}

void TShraSpecEntry::Finish() {
  // Reverses just the valid points; going to end() would bring in spare room and values of an
  // earlier scan.
  std::reverse(masses.begin(), masses.begin() + pointCount);
  std::reverse(abundances.begin(), abundances.begin() + pointCount);
  if (pointCount == 0) {
    lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  } else {
    lowMass = low_;
    highMass = high_;
  }
}

std::int16_t TShraSpecEntry::ReadBlocks(vendor::BoundedReader& reader, std::istream& input,
                                        std::int64_t position, std::int64_t end) {
  Start();
  precision = 0;
  std::int32_t first_tag = -1;
  std::int16_t result = kStatusOk;
  char block[kBlockSize];
  for (std::int64_t at = position; at < end; at += kBlockSize) {
    if (reader.Read(input, at, sizeof block, block) != kStatusOk) {
      result = kStatusReadFailure;
      break;
    }
    const std::uint16_t block_flags = vendor::LittleU16(block + 2);
    // A block without the mark ends the scan normally, whereas one with the mark and marked
    // invalid, such as flags 0x0085, makes it fail.
    if ((block_flags & 0xF) != kDataFlagMark) break;
    if ((block_flags >> 4 & 0xF) == kInvalidBlock) {
      result = kStatusReadFailure;
      break;
    }
    const std::uint16_t block_tag = vendor::LittleU16(block);
    // The -1 start cannot equal a 16-bit tag, so a first block with tag 0 is taken correctly.
    if (first_tag < 0) first_tag = block_tag;
    if (block_tag != first_tag) break;
    // Capping at 30 keeps the pairs inside the buffer, as 16 + 30 * 8 = 256.
    const std::uint16_t pairs = std::min(vendor::LittleU16(block + 6), kMostPairs);
    for (std::uint16_t j = 0; j < pairs; ++j) {
      const char* pair = block + kBlockHead + kPairSize * j;
      const std::uint32_t stored_mass = vendor::LittleU32(pair);
      const std::uint32_t abundance = vendor::LittleU32(pair + 4);
      if (abundance == 0) continue;
      // The values pass through single precision, as the format's own reader keeps them.
      const double mass = static_cast<float>(stored_mass) / kMassDivisor;
      if (!Append(mass, static_cast<float>(abundance), stored_mass / kMassDivisor, abundance))
        return kStatusNoMemory;
    }
  }
  Finish();
  return result;
}

std::int16_t TShraSpecEntry::ReadChained(vendor::BoundedReader& reader, std::istream& input,
                                         std::int64_t position, std::int64_t end) {
  Start();
  precision = 0;
  std::int16_t result = kStatusOk;
  char block[kBlockHead + kPairSize * kMostPairs];
  // A tail shorter than a block head ends the scan.
  for (std::int64_t at = position; end - at >= kBlockHead;) {
    if (reader.Read(input, at, kBlockHead, block) != kStatusOk) {
      result = kStatusReadFailure;
      break;
    }
    const std::uint16_t block_tag = vendor::LittleU16(block);
    const std::uint16_t block_flags = vendor::LittleU16(block + 2);
    const std::uint16_t pairs = vendor::LittleU16(block + 6);
    // Until a point is kept, each block sets the tag and flags anew, so a leading block without a
    // non-zero abundance does not fix them for the scan.
    if (pointCount == 0) {
      tag = block_tag;
      flags = block_flags;
    }
    // The pair count is checked here, before the pairs are read, because the buffer has room for
    // 30.
    if (block_tag != tag || (block_flags & kScanFlagBits) != (flags & kScanFlagBits) ||
        (block_flags & 0xF) != kDataFlagMark || pairs > kMostPairs)
      break;
    // Three pairs give 16 + 24 = 40 bytes. An empty block still advances by 16, so the loop cannot
    // stand still.
    const std::int64_t length = kBlockHead + std::int64_t{kPairSize} * pairs;
    if (length > end - at) break;  // a block reaching into the next scan is not this scan's
    if (reader.Read(input, at + kBlockHead, static_cast<std::size_t>(length - kBlockHead),
                    block + kBlockHead) != kStatusOk) {
      result = kStatusReadFailure;
      break;
    }
    for (std::uint16_t j = 0; j < pairs; ++j) {
      const char* pair = block + kBlockHead + kPairSize * j;
      const std::uint32_t abundance = vendor::LittleU32(pair + 4);
      if (abundance == 0) continue;
      const double mass = vendor::LittleU32(pair) / kMassDivisor;
      if (!Append(mass, abundance, mass, abundance)) return kStatusNoMemory;
    }
    at += length;
  }
  Finish();
  // One step of the stored mass, 1/65536; the block layout leaves precision at 0.
  precision = 1.0 / kMassDivisor;
  return result;
}

}  // namespace dorax
