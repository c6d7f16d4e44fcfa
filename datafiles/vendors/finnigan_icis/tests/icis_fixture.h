// Finnigan ICIS files for tests: header, index and point records built from the byte layout.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_icis/icis_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace icis_testing {

// One scan as its index record and point record give it.
struct StoredScan {
  std::uint32_t fileNumber = 0;
  std::uint32_t time = 0;  // 0.1 ms
  std::uint32_t endTime = 0;
  double total = 0;
  std::uint16_t pointSize = 8;
  std::vector<double> masses;
  std::vector<std::uint32_t> abundances;  // 24 bits
};

struct FileLayout {
  std::uint8_t mark[4] = {0x04, 0x08, 0x00, 0x00};
  std::uint32_t firstScan = 1;
  std::int64_t lastScan = -1;  // -1: first + scans - 1
  std::uint32_t basePosition = 1000;
};

// The mass a point of `size` bytes keeps of `mass`: a float, or the double's upper five bytes.
inline double StoredMass(double mass, std::uint16_t size) {
  if (size == 8) return static_cast<float>(mass);
  // Clearing 24 of the 52 fraction bits cuts the mass toward zero and leaves 28 of them, so the
  // relative loss stays below 2^-28.
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(mass) & ~std::uint64_t{0xFFFFFF});
}

// Lays out a 512-byte header, one 128-byte index record per scan, then the points of all scans
// back to back. Each scan needs at least as many abundances as masses, since one counter walks
// both.
inline std::string BuildFile(const std::vector<StoredScan>& scans, const FileLayout& layout = {}) {
  vendor_testing::ByteBuilder b(512);
  const auto n = static_cast<std::uint32_t>(scans.size());
  // A lastScan of 0 or more is stored as given, so a header can disagree with its scans. Otherwise
  // first scan 1 with four scans gives 4, and with no scans gives 0.
  const std::int64_t last = layout.lastScan >= 0 ? layout.lastScan : layout.firstScan + n - 1;
  const std::uint32_t index = 512;
  b.raw(0, {layout.mark[0], layout.mark[1], layout.mark[2], layout.mark[3]})
      .le32(0x08, layout.firstScan)
      .le32(0x0C, static_cast<std::uint32_t>(last))
      .le32(0x14, index)
      .le32(0x18, layout.basePosition)
      .le32(0x28, std::bit_cast<std::uint32_t>(35.0f))
      .le32(0x2C, std::bit_cast<std::uint32_t>(650.5f))
      .text(0x7A, "16-DEC-26")
      .text(0x84, "16 December 2026")
      .text(0x98, "the operator")
      .text(0x100, "a title")
      .text(0x128, "free text of the run")
      .text(0x1B8, "a comment");
  std::size_t at = index + std::size_t{n} * 128;
  // Stored point positions are relative to basePosition, so no point may start before it. With the
  // default 1000, three scans end the index at 896 and points start at 1000; four end it at 1024
  // and the first stored position is 24.
  if (at < layout.basePosition) at = layout.basePosition;
  for (std::uint32_t i = 0; i < n; ++i) {
    const StoredScan& s = scans[i];
    const std::size_t entry = index + std::size_t{i} * 128;
    const std::uint64_t total = std::bit_cast<std::uint64_t>(s.total);
    b.le32(entry, static_cast<std::uint32_t>(at - layout.basePosition))
        .le16(entry + 0x0E, s.pointSize)
        .le32(entry + 0x10, static_cast<std::uint32_t>(total))
        .le32(entry + 0x14, static_cast<std::uint32_t>(total >> 32))
        .le32(entry + 0x34, s.fileNumber)
        .le32(entry + 0x38, s.time)
        .le32(entry + 0x3C, s.endTime)
        .le16(entry + 0x44, static_cast<std::uint16_t>(s.masses.size()));
    for (std::size_t p = 0; p < s.masses.size(); ++p, at += s.pointSize) {
      b.resize(std::max(b.size(), at + s.pointSize));
      const std::uint32_t a = s.abundances[p];
      if (s.pointSize == 8) {
        b.le32(at + 4, std::bit_cast<std::uint32_t>(static_cast<float>(s.masses[p])));
      } else if (s.pointSize >= 10) {
        const std::uint64_t m = std::bit_cast<std::uint64_t>(s.masses[p]);
        // The whole double would fill bytes 2 to 9 of the point, but the abundance takes bytes 2
        // and 3. Only its bytes 3 to 7 are written, at 5 to 9, the same loss StoredMass gives.
        for (int k = 3; k < 8; ++k) b.u8(at + 2 + k, static_cast<std::uint8_t>(m >> (8 * k)));
      }
      // Low byte first: 0x012345 becomes 45 23 01, and bits above the 24th are dropped.
      b.u8(at + 1, a & 0xFF).u8(at + 2, a >> 8 & 0xFF).u8(at + 3, a >> 16 & 0xFF);
    }
  }
  // A run without points still reaches its point area: no scans with the default layout give 1000
  // bytes.
  b.resize(std::max(b.size(), at));
  return b.bytes();
}

// The scans of `source` (the reference run) as a file of points of `size` bytes, each scan 300
// ms long.
inline std::string EncodeReferenceRun(const std::vector<vendor_testing::ReferenceScan>& source,
                                      std::uint16_t size) {
  std::vector<StoredScan> scans;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const vendor_testing::ReferenceScan& s = source[i];
    // Milliseconds become tenths of them, rounded to the nearest: 12.34 is stored as 123.
    const auto time = static_cast<std::uint32_t>(std::llround(s.time * 10));
    StoredScan scan{
        static_cast<std::uint32_t>(i + 1), time, time + 3000, s.totalIntensity, size, s.masses, {}};
    for (double a : s.abundances) scan.abundances.push_back(static_cast<std::uint32_t>(a));
    scans.push_back(std::move(scan));
  }
  return BuildFile(scans);
}

using FileReader = vendor_testing::StreamReader<dorax::TIcisFile>;

}  // namespace icis_testing
