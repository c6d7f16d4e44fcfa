// Shrader/GCMate runs for tests, encoded from scans in the block layout ("AAAA") or the chained
// layout ("AAAC"), with the changes that damage or end a run on purpose.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/reference_run.h"

namespace shrader_testing {

struct Scan {
  double time = 0;  // milliseconds
  std::uint32_t tic = 0;
  std::vector<std::pair<double, std::uint32_t>> points;  // m/z and abundance, rising m/z
  std::vector<int> split;          // pairs in each data block; empty: 30 a block
  int changeAt = -1;               // from this block on, the tag rises by 1000 ...
  std::uint16_t changedFlags = 0;  // ... or, when non-zero, the flags become these
  bool invalid = false;            // flags mark the blocks invalid (block layout)
};

struct Layout {
  std::string tag = "AAAC";
  std::uint16_t software = 4;
  std::int64_t countShift = 0;  // added to the stated scan count
  int limitScan = -1;           // chained: the first limit is this scan's data position
  int tableEntries = 50;        // chained: scan entries a table holds
  int tablesPerBlock = 50;      // chained: tables a directory block names
  bool loop = false;            // chained: the last directory block leads back to the first
};

// The data blocks of one scan with `tag`: pairs by falling m/z, as the format stores them.
inline std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> ScanBlocks(const Scan& s) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> falling;
  for (auto it = s.points.rbegin(); it != s.points.rend(); ++it)
    falling.push_back({static_cast<std::uint32_t>(std::llround(it->first * 65536)), it->second});
  std::vector<int> split = s.split;
  if (split.empty()) {
    std::size_t left = falling.size();
    do {
      split.push_back(static_cast<int>(std::min<std::size_t>(left, 30)));
      left -= split.back();
    } while (left > 0);
  }
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> blocks;
  std::size_t at = 0;
  for (int n : split) {
    blocks.emplace_back(falling.begin() + static_cast<std::ptrdiff_t>(at),
                        falling.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += static_cast<std::size_t>(n);
  }
  return blocks;
}

inline std::uint16_t BlockTag(const Scan& s, std::size_t scan, std::size_t block) {
  const int rise = s.changeAt >= 0 && static_cast<int>(block) >= s.changeAt && !s.changedFlags;
  return static_cast<std::uint16_t>(scan + 1 + (rise ? 1000 : 0));
}

inline std::uint16_t BlockFlags(const Scan& s, std::size_t block, std::uint16_t flags) {
  if (s.invalid) return 0x85;
  if (s.changeAt >= 0 && static_cast<int>(block) >= s.changeAt && s.changedFlags)
    return s.changedFlags;
  return flags;
}

inline void PutHeader(vendor_testing::ByteBuilder& b, const Layout& layout, std::size_t scans) {
  b.resize(768);
  b.le32(0, 1).text(0x004, layout.tag).text(0x00C, "12-MAY-2026  ").text(0x020, "10:20:30");
  b.text(0x028, "GCmate 3 ").text(0x050, "operator").le16(0x09C, layout.software);
  b.le32(0x0E0, static_cast<std::uint32_t>(static_cast<std::int64_t>(scans) + layout.countShift));
  b.text(0x104, "Run title").text(0x1A4, "a comment");
}

// The block layout: header blocks 1-3, the directory from block 4, then the data blocks.
inline std::string BuildBlockRun(const std::vector<Scan>& scans, Layout layout = {}) {
  layout.tag = "AAAA";
  vendor_testing::ByteBuilder b;
  PutHeader(b, layout, scans.size());
  const std::size_t directory_blocks = (scans.size() + 41) / 42;
  const std::size_t first_data = 4 + std::max<std::size_t>(directory_blocks, 1);
  b.le32(0x0F0, static_cast<std::uint32_t>(first_data)).le32(0x0F4, 4);
  b.resize((first_data - 1) * 256);
  for (std::size_t k = 0; k < directory_blocks; ++k) b.le32((3 + k) * 256, 6);
  std::size_t at = (first_data - 1) * 256;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const Scan& s = scans[i];
    const std::size_t entry = (3 + i / 42) * 256 + 4 + 6 * (i % 42);
    b.le32(entry, s.tic);
    b.le16(entry + 4, static_cast<std::uint16_t>(std::llround(s.time / 1000) & 0xFFFF));
    const auto blocks = ScanBlocks(s);
    for (std::size_t k = 0; k < blocks.size(); ++k, at += 256) {
      b.resize(at + 256);
      b.le16(at, BlockTag(s, i, k)).le16(at + 2, BlockFlags(s, k, 0x0005));
      b.le16(at + 6, static_cast<std::uint16_t>(blocks[k].size()));
      for (std::size_t j = 0; j < blocks[k].size(); ++j)
        b.le32(at + 16 + 8 * j, blocks[k][j].first).le32(at + 20 + 8 * j, blocks[k][j].second);
    }
  }
  return b.bytes();
}

// The chained layout: the header, the data blocks of 16 + 8n bytes, the scan tables, then the
// chain of directory blocks. Positions are 1-based.
inline std::string BuildChainedRun(const std::vector<Scan>& scans, const Layout& layout = {}) {
  vendor_testing::ByteBuilder b;
  PutHeader(b, layout, scans.size());
  std::vector<std::uint32_t> data;
  std::size_t at = 768;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const Scan& s = scans[i];
    data.push_back(static_cast<std::uint32_t>(at + 1));
    const auto blocks = ScanBlocks(s);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      b.le16(at, BlockTag(s, i, k)).le16(at + 2, BlockFlags(s, k, 0x0105));
      b.le16(at + 6, static_cast<std::uint16_t>(blocks[k].size())).resize(at + 16);
      for (std::size_t j = 0; j < blocks[k].size(); ++j)
        b.le32(at + 16 + 8 * j, blocks[k][j].first).le32(at + 20 + 8 * j, blocks[k][j].second);
      at += 16 + 8 * blocks[k].size();
    }
  }
  if (layout.limitScan >= 0) b.le32(0x0F8, data[static_cast<std::size_t>(layout.limitScan)]);
  const std::size_t per_table = static_cast<std::size_t>(layout.tableEntries);
  const std::size_t tables = (scans.size() + per_table - 1) / per_table;
  std::vector<std::uint32_t> table_positions;
  for (std::size_t t = 0; t < tables; ++t, at += 804) {
    table_positions.push_back(static_cast<std::uint32_t>(at + 1));
    b.resize(at + 804).le32(at, 6);
    for (std::size_t e = 0; e < per_table && t * per_table + e < scans.size(); ++e) {
      const std::size_t i = t * per_table + e;
      const std::size_t entry = at + 4 + 16 * e;
      b.le32(entry, static_cast<std::uint32_t>(std::llround(scans[i].time)));
      b.le32(entry + 4, scans[i].tic).le32(entry + 8, data[i]).le32(entry + 12, 1);
    }
  }
  const std::size_t per_block = static_cast<std::size_t>(layout.tablesPerBlock);
  const std::size_t blocks = std::max<std::size_t>((tables + per_block - 1) / per_block, 1);
  const std::size_t first_block = at;
  b.le32(0x0F4, static_cast<std::uint32_t>(first_block + 1));
  for (std::size_t k = 0; k < blocks; ++k, at += 208) {
    b.resize(at + 208).le32(at, 38);
    const std::size_t next = k + 1 < blocks ? at + 208 + 1 : layout.loop ? first_block + 1 : 0;
    b.le32(at + 4, static_cast<std::uint32_t>(next));
    for (std::size_t t = 0; t < per_block && k * per_block + t < tables; ++t)
      b.le32(at + 8 + 4 * t, table_positions[k * per_block + t]);
  }
  return b.bytes();
}

// The scans of a run, with abundances rounded to whole counts.
inline std::vector<Scan> ScansOf(const std::vector<vendor_testing::ReferenceScan>& run) {
  std::vector<Scan> scans;
  scans.reserve(run.size());
  for (const vendor_testing::ReferenceScan& r : run) {
    Scan s;
    s.time = r.time;
    s.tic = static_cast<std::uint32_t>(std::llround(r.totalIntensity));
    for (std::size_t i = 0; i < r.masses.size(); ++i)
      s.points.push_back({r.masses[i], static_cast<std::uint32_t>(std::llround(r.abundances[i]))});
    scans.push_back(std::move(s));
  }
  return scans;
}

}  // namespace shrader_testing
