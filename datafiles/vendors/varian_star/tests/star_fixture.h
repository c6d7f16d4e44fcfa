// Varian Star runs for tests, encoded from the byte layout.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/varian_star/star_header.h"

namespace star_testing {

// One time point: the three channels' signals in millionths.
using StarPoint = std::array<std::int32_t, 3>;

struct StarLayout {
  std::uint16_t fileType = 28;
  float r = 4, a = 3, b = 30;
  std::string rawdataName = "rawdata";
  bool withDetector = true;
  bool withLogs = true;
  std::uint32_t detectorLength = 700;  // holds the three channel names
  std::int64_t rawdataEndShift = 0;    // added to the rawdata section's end
};

inline void PutFloat(vendor_testing::ByteBuilder& b, std::size_t at, float v) {
  b.le32(at, std::bit_cast<std::uint32_t>(v));
}

// The header and directory, then the detector, injectionlog and recalclog sections and the
// rawdata section of 16 bytes a point (its first 32-bit value the point's number).
inline std::string BuildStar(const std::vector<StarPoint>& points, const StarLayout& layout = {}) {
  vendor_testing::ByteBuilder b(dorax::kStarHeaderSize);
  b.le16(0, layout.fileType).text(8, "Star run");
  int entry = 0;
  auto section = [&](const std::string& name, std::uint32_t start, std::uint32_t end) {
    const std::size_t at = 38 + 50 * static_cast<std::size_t>(entry++);
    b.le32(at, start).le32(at + 4, end).text(at + 18, name);
  };
  section("Directory", 38, dorax::kStarHeaderSize);
  std::uint32_t at = dorax::kStarHeaderSize;
  if (layout.withDetector) {
    section("detector", at, at + layout.detectorLength);
    PutFloat(b, at + 34, layout.r);
    PutFloat(b, at + 38, layout.a);
    PutFloat(b, at + 42, layout.b);
    b.text(at + 372, "TIC signal").text(at + 500, "Base peak").text(at + 628, "Half TIC");
    at += layout.detectorLength;
    b.resize(at);
  }
  section("monitor", 0, 0);
  if (layout.withLogs) {
    section("InjectionLog", at, at + 40);
    b.text(at + 6, "Injection title");
    at += 40;
    section("recalclog", at, at + 300);
    b.text(at + 176, "Recalculated by the method");
    at += 300;
    b.resize(at);
  }
  const std::uint32_t raw = at;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t p = raw + dorax::kStarRecordSize * i;
    b.le32(p, static_cast<std::uint32_t>(i));
    for (std::size_t c = 0; c < 3; ++c)
      b.le32(p + 4 + 4 * c, static_cast<std::uint32_t>(points[i][c]));
  }
  const auto raw_end = static_cast<std::uint32_t>(raw + dorax::kStarRecordSize * points.size());
  b.resize(raw_end);
  section(layout.rawdataName, raw, static_cast<std::uint32_t>(raw_end + layout.rawdataEndShift));
  return b.bytes();
}

}  // namespace star_testing
