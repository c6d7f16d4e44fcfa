// Shimadzu runs for tests: record and directory files built from their byte layout, and a
// record file encoded from the scans of a run.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/reference_run.h"

namespace sh_testing {

struct Point {
  std::uint16_t mass20 = 0;  // m/z x 20
  std::uint32_t abundance = 0;
};

struct Scan {
  std::uint32_t time10 = 0;  // 10-ms units
  std::uint32_t tic = 0;
  std::uint16_t type = 1;
  std::vector<Point> points;
  std::uint32_t fileNumber = 0;
  std::int32_t extraCount = 0;  // added to the stored point count
};

struct RecordLayout {
  std::string mark = "OA";
  // The directory's entry names in order; SEA, STT, SPI and TIC get their blocks, others none.
  std::vector<std::string> names = {"SEA", "STT", "SCN", "RAW", "MCI", "SPI", "TIC"};
  std::string date = "12/05/26 10:20";
  std::int64_t countShift = 0;  // added to the STT scan count
  std::uint32_t spiShift = 0;   // added to the last SPI position
};

// A record file of `scans`: the directory, the SEA, STT, SPI and TIC blocks, then the records.
inline std::string BuildRecordFile(const std::vector<Scan>& scans,
                                   const RecordLayout& layout = {}) {
  vendor_testing::ByteBuilder b;
  const auto entries = static_cast<std::uint32_t>(layout.names.size());
  const auto n = static_cast<std::uint32_t>(scans.size());
  const std::uint32_t base = 4 + 12 * entries;
  b.text(0, layout.mark).le16(2, static_cast<std::uint16_t>(entries));
  std::uint32_t offset = 0;  // from the end of the directory
  std::uint32_t sea = 0, stt = 0, spi = 0, tic = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::string& name = layout.names[i];
    std::uint32_t size = 0;
    if (name == "SEA") sea = offset, size = 128;
    if (name == "STT") stt = offset, size = 18;
    if (name == "SPI") spi = offset, size = 4 * n;
    if (name == "TIC") tic = offset, size = 4 * n;
    const bool present = name == "SEA" || name == "STT" || name == "SPI" || name == "TIC";
    b.text(4 + 12 * i, name).u8(4 + 12 * i + 3, 0);
    b.le32(8 + 12 * i, present ? offset : 0xFFFFFFFF).le32(12 + 12 * i, size);
    offset += size;
  }
  b.resize(base + offset);
  b.text(base + sea + 112, layout.date);
  b.le32(base + stt + 10, static_cast<std::uint32_t>(n + layout.countShift));
  std::uint32_t position = base + offset;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Scan& s = scans[i];
    const int size = s.type == 1 ? 6 : s.type == 12 ? 10 : 4;
    b.le32(base + spi + 4 * i, position + (i + 1 == n ? layout.spiShift : 0));
    b.le32(base + tic + 4 * i, s.tic);
    b.le32(position, s.time10).le32(position + 18, s.fileNumber).le16(position + 24, s.type);
    b.le16(position + 30, static_cast<std::uint16_t>(s.points.size() + s.extraCount));
    std::uint32_t at = position + 32;
    for (const Point& p : s.points) {
      b.le16(at, p.mass20);
      if (size == 4) {
        b.le16(at + 2, static_cast<std::uint16_t>(p.abundance));
      } else {
        b.le32(at + 2, p.abundance);
        if (size == 10) b.le32(at + 6, 0xA5A5A5A5);  // not part of the point's values
      }
      at += size;
    }
    b.resize(at);
    position = at;
  }
  return b.bytes();
}

struct DirectoryTexts {
  std::string fix1 = "method.met";
  std::string recordName;  // the third FIX text
  std::string comment = "a comment", misc = "free", operatorName = "operator";
  std::string date = "01/02/26", title = "Sample title";
};

// A directory file with its FIX and SEA blocks (entries 0 and 2, IDX absent between them).
inline std::string BuildDirectoryFile(const DirectoryTexts& t, const std::string& mark = "DA") {
  vendor_testing::ByteBuilder b;
  const std::uint32_t base = 4 + 12 * 3;
  b.text(0, mark).le16(2, 3);
  b.text(4, "FIX").le32(8, 0).le32(12, 245);
  b.text(16, "IDX").le32(20, 0xFFFFFFFF).le32(24, 0);
  b.text(28, "SEA").le32(32, 245).le32(36, 211);
  b.resize(base + 245 + 211);
  b.text(base, t.fix1).text(base + 64, t.recordName).text(base + 141, "second fix text");
  const std::uint32_t sea = base + 245;
  // The operator lies inside the free text's bytes, so the free text is set first.
  b.text(sea, t.comment).text(sea + 64, t.misc).text(sea + 80, t.operatorName);
  b.text(sea + 96, t.date).text(sea + 111, t.title);
  return b.bytes();
}

// The scans of a run as a record file with points of `type` (1 or 12): masses in twentieths,
// times in 10-ms units.
inline std::string EncodeRun(const std::vector<vendor_testing::ReferenceScan>& run,
                             std::uint16_t type) {
  std::vector<Scan> scans;
  scans.reserve(run.size());
  for (const vendor_testing::ReferenceScan& r : run) {
    Scan s;
    s.time10 = static_cast<std::uint32_t>(std::lround(r.time / 10));
    s.tic = static_cast<std::uint32_t>(std::lround(r.totalIntensity));
    s.type = type;
    s.fileNumber = static_cast<std::uint32_t>(scans.size() + 1);
    for (std::size_t i = 0; i < r.masses.size(); ++i)
      s.points.push_back({static_cast<std::uint16_t>(std::lround(r.masses[i] * 20)),
                          static_cast<std::uint32_t>(std::lround(r.abundances[i]))});
    scans.push_back(std::move(s));
  }
  return BuildRecordFile(scans);
}

}  // namespace sh_testing
