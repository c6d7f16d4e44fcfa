// The mass-index file "MS.IDX": a float matrix by m/z and scan with a 333-byte trailer that names
// the data file and the settings it was built from; trailer, block writes and row reads.
//
// Layout (little-endian, N scans, H the exclusive m/z bound): row 0 holds each scan's total ion
// current, row m (1 <= m < H) the abundance of m/z m, row H the retention times in minutes; the
// value of scan s in row m lies at byte 4 x (s + N x m); the trailer follows at 4 x N x (H + 1).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "main/engine/context/analysis_context.h"

constexpr int kMassIndexTrailerSize = 333;  // fixed trailer after the float matrix
constexpr char kMassIndexMagic[] = "MSINDEX FILE FOR KELVO, VER 2.6";
constexpr int kMassIndexMagicLength = 32;   // magic field, NUL-filled
constexpr int kMassIndexPathLength = 261;   // data-path field, NUL-terminated
constexpr int kMassIndexBlockScans = 3000;  // scans written per block while building
constexpr int kMassIndexMaxMz = 2000;       // largest m/z bound an index has
constexpr const char* kMassIndexFileName = "MS.IDX";

// Codes of the mass index and of the display reads built on it.
constexpr int kErrorIndexCancelled = -1401;
constexpr int kErrorNoDataPathForIndex = -1402;
constexpr int kErrorIndexNoMemory = -1404;
constexpr int kErrorMsfHeader = -1405;
constexpr int kErrorMsHeader = -1406;
constexpr int kErrorIndexCreate = -1407;
constexpr int kErrorIndexScanRead = -1408;
constexpr int kErrorIndexSeek = -1409;
constexpr int kErrorIndexIo = -1410;  // write or read failed, or the file is no complete index
constexpr int kErrorIndexOpen = -1412;

struct MassIndexTrailer {
  std::int32_t size = kMassIndexTrailerSize;
  char magic[kMassIndexMagicLength] = {};
  char data_path[kMassIndexPathLength] = {};
  std::int32_t written_time = 0;  // the index file's modification time, whole seconds
  std::int32_t scan_direction = 0;
  std::int32_t high_mz = 0;  // H
  std::int32_t low_mz = 0;   // the LOMASS setting
  std::int32_t scan_count = 0;
  std::int32_t lowest_mz_seen = 0;
  std::int32_t highest_mz_seen = 0;
  double smallest_abundance_seen = 0;
};

// Byte offsets of the trailer fields.
constexpr int kTrailerMagicOffset = 4;
constexpr int kTrailerPathOffset = 36;
constexpr int kTrailerTimeOffset = 297;
constexpr int kTrailerScanDirectionOffset = 301;
constexpr int kTrailerHighMzOffset = 305;
constexpr int kTrailerLowMzOffset = 309;
constexpr int kTrailerScanCountOffset = 313;
constexpr int kTrailerLowestSeenOffset = 317;
constexpr int kTrailerHighestSeenOffset = 321;
constexpr int kTrailerSmallestOffset = 325;
static_assert(kTrailerSmallestOffset + 8 == kMassIndexTrailerSize);

void encode_index_trailer(const MassIndexTrailer& trailer,
                          std::uint8_t (&bytes)[kMassIndexTrailerSize]);
MassIndexTrailer decode_index_trailer(const std::uint8_t (&bytes)[kMassIndexTrailerSize]);

// The trailer for the context's data path and the m/z and abundance seen in its settings.
MassIndexTrailer make_index_trailer(const AnalysisContext& context, int scan_direction, int high_mz,
                                    int low_mz, int scan_count, std::int32_t written_time);

// Whole seconds of the file's modification time; nothing when it does not exist.
std::optional<std::int64_t> modified_seconds(const char* path);

// Byte position of scan `scan` in row `row` of an index of `scan_count` scans.
constexpr std::int64_t index_position(int scan, int row, int scan_count) {
  return 4 * (static_cast<std::int64_t>(scan) + static_cast<std::int64_t>(scan_count) * row);
}
// The size of a complete index file.
constexpr std::int64_t index_file_size(int scan_count, int high_mz) {
  return index_position(0, high_mz + 1, scan_count) + kMassIndexTrailerSize;
}

// Writes the trailer behind the matrix of trailer.scan_count x (trailer.high_mz + 1) floats: 0 or
// -1.
int write_index_trailer(std::FILE* index, const MassIndexTrailer& trailer);

// Reads the trailer from the last 333 bytes: 0 when they hold one (size field, magic, 0 < H <=
// 2000, N > 0) and the file has exactly the size that H and N give, else -1.
int read_index_trailer(std::FILE* index, MassIndexTrailer* trailer);

// 0 when the index can be reused for the context's data file with these settings, and then the
// m/z and abundance seen are restored from it into the settings; 1 when it must be rebuilt. Besides
// the stored path (without regard to case), SCANDIR, H and LOMASS, the scan count must equal the
// stored one and the data file must be older than the index, in whole seconds.
int index_matches(std::FILE* index, AnalysisContext* context, int scan_direction, int high_mz,
                  int low_mz, int scan_count);

// Writes a block of `count` scans starting at scan `first`: row m of the block (rows[m x
// block_size], m = 0 .. H - 1) and the time row, then clears them. 0, kErrorIndexSeek or
// kErrorIndexIo.
int write_index_block(std::FILE* index, float* rows, float* time_row, int first, int count,
                      int scan_count, int high_mz, int block_size);

// Reads `count` floats from byte `position`: 0, kErrorIndexSeek or kErrorIndexIo.
int read_index_values(std::FILE* index, std::int64_t position, int count, float* values);

// One row asked of read_index_rows: m/z 0 is the total ion current; `values` holds `capacity`
// floats.
struct IndexRowRequest {
  int mz = 0;
  float* values = nullptr;
  int capacity = 0;
};

// For each request, the values of scans first .. last (inclusive, within the index), as far as its
// capacity goes; an m/z the index has no row for reads as zeros. 0, kErrorIndexOpen, kErrorIndexIo
// (no complete index), kErrorIndexSeek.
int read_index_rows(const char* index_path, int first_scan, int last_scan,
                    std::span<const IndexRowRequest> rows);
