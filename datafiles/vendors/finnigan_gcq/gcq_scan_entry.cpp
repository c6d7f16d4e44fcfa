// Decoding and encoding the packed scans of a Finnigan GCQ run.
#include "datafiles/vendors/finnigan_gcq/gcq_scan_entry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

namespace {

// Unpacks a scan into mass and abundance arrays and packs it again. Each stored point is a pair of
// packed numbers, the step from the previous mass and the abundance, and two zero bytes end the
// scan. Decode sums the steps into arrays that are reused from scan to scan, so only the first
// pointCount elements belong to the current one. Encode sorts and rounds the points before it
// takes the steps, and writes no prefix.
constexpr std::size_t kLargestScanPoints = 65535;  // the scan record's 16-bit point count

// Reads the packed number at data[*at], advancing *at; false when it runs past `size`.
bool ReadPacked(const char* data, std::size_t size, std::size_t* at, std::uint32_t* value) {
  // This byte is read before any size check, so the caller must make sure that *at lies below
  // size.
  const auto first = static_cast<std::uint8_t>(data[*at]);
  const std::size_t length = std::size_t{1} + (first >> 6);
  if (length > size - *at) return false;
  // The bytes 0x41 0x2C show the form: the top bits 01 mean two bytes, the low six bits give 1,
  // and 1 * 256 + 44 is 300.
  std::uint32_t v = first & 0x3Fu;
  for (std::size_t i = 1; i < length; ++i) v = v << 8 | static_cast<std::uint8_t>(data[*at + i]);
  *at += length;
  *value = v;
  return true;
}

// Whether a point has a packed form: a mass and an abundance that are finite, not negative and
// round below kGcqPackedLimit.
bool IsPackable(double mass, double abundance) {
  // The limit applies after rounding, so 1073741823.4 still packs and 1073741823.5 does not.
  // Encode relies on this for its conversions to 32 bits.
  return std::isfinite(mass) && std::isfinite(abundance) && mass >= 0 && abundance >= 0 &&
         std::floor(mass + 0.5) < kGcqPackedLimit && std::floor(abundance + 0.5) < kGcqPackedLimit;
}

}  // namespace

void AppendGcqPacked(std::vector<char>& out, std::uint32_t v) {
  // Each bound lies one below what the width could hold: 63 would fit in six bits but is written
  // as 0x40 0x3F.
  if (v < 63) {
    out.push_back(static_cast<char>(v));
  } else if (v < 16383) {
    out.push_back(static_cast<char>(0x40 + (v >> 8)));
    out.push_back(static_cast<char>(v & 0xFF));
  } else if (v < 4194303) {
    out.push_back(static_cast<char>(0x80 + (v >> 16)));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
  } else {
    // With v below 2^30 the shifted part stays under 0x40 and cannot disturb the two length bits.
    out.push_back(static_cast<char>(0xC0 + (v >> 24)));
    out.push_back(static_cast<char>(v >> 16 & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
  }
}

std::int16_t TGCQSpecEntry::Decode(const char* data, std::size_t size, std::uint16_t prefix_length,
                                   std::uint32_t divisor) {
  // Cleared before any check, so a failed decode leaves a point count of 0 even if the arrays were
  // partly overwritten.
  pointCount = 0;
  lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  // This also keeps the unsigned size - at below from wrapping.
  if (size < std::size_t{prefix_length}) return kStatusReadFailure;
  std::size_t at = prefix_length;
  std::size_t count = 0;
  double running = 0;
  double low = DBL_MAX;
  double high = 0;
  try {
    // Each stored point takes at least two bytes, so the file bounds the arrays.
    const std::size_t most = std::min((size - at) / 2, kLargestScanPoints);
    // The arrays only grow, so a short scan after a long one reuses the space.
    if (masses.size() < most) {
      masses.resize(most);
      abundances.resize(most);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  while (true) {
    if (size - at < 2) return kStatusReadFailure;
    // A zero step with a zero abundance would look the same as the end mark, so such a pair ends
    // the scan.
    if (data[at] == 0 && data[at + 1] == 0) break;
    std::uint32_t step = 0;
    std::uint32_t abundance = 0;
    // The step may use up the last byte, hence the second look at `at` before the abundance is
    // read.
    if (!ReadPacked(data, size, &at, &step) || at >= size ||
        !ReadPacked(data, size, &at, &abundance))
      return kStatusReadFailure;
    // With a divisor of 10, a step of 500 gives mass 50 and a further step of 5 gives 50.5. The
    // divisor must not be 0, which Parse sees to.
    running += static_cast<double>(step) / divisor;
    // The step has been added by now, so a skipped pair still moves the masses after it: a step of
    // 20 with abundance 0, then a step of 5, gives 25.
    if (running == 0 || abundance == 0) continue;
    // Pairs past the limit are still read, so data that ends without its end mark is a failure
    // here too.
    if (count == kLargestScanPoints) continue;
    masses[count] = running;
    abundances[count] = abundance;
    low = std::min(low, running);
    high = std::max(high, running);
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = running;
    }
    ++count;
  }
  pointCount = static_cast<std::uint16_t>(count);
  // Without points `low` is still DBL_MAX, so the range stays 0 to 0.
  if (count > 0) {
    lowMass = low;
    highMass = high;
  }
  return kStatusOk;
}

vendor::ScanEncoding TGCQSpecEntry::Encode(const ScanRecord& scan, std::vector<char>& out) {
  out.clear();
  const std::size_t n = scan.pointCount;
  const double* masses = scan.masses;
  const double* abundances = scan.abundances;
  // An empty scan needs no arrays and is encoded as the end mark alone.
  if (n > 0 && (masses == nullptr || abundances == nullptr)) return vendor::ScanEncoding::kRefused;
  std::vector<std::size_t> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (IsPackable(masses[i], abundances[i])) order.push_back(i);
  // Points that are not a number are gone by now; comparing them would give the sort no valid
  // order.
  std::stable_sort(order.begin(), order.end(),
                   [masses](std::size_t a, std::size_t b) { return masses[a] < masses[b]; });
  std::uint32_t previous = 0;
  for (const std::size_t i : order) {
    const auto rounded = static_cast<std::uint32_t>(std::floor(masses[i] + 0.5));
    // Of 40.2 and 40.4 only the first is written, as 40. Since `previous` starts at 0, a mass
    // rounding to 0 is left out as well. A zero step is therefore never written, and no pair can
    // pass for the end mark.
    if (rounded == previous) continue;
    AppendGcqPacked(out, rounded - previous);
    AppendGcqPacked(out, static_cast<std::uint32_t>(std::floor(abundances[i] + 0.5)));
    previous = rounded;
  }
  out.push_back(0);
  out.push_back(0);
  // Repeats of a rounded mass do not count as dropped; only points without a packed form do.
  return order.size() < n ? vendor::ScanEncoding::kPointsDropped : vendor::ScanEncoding::kWhole;
}

}  // namespace dorax
