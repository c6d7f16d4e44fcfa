// The reading state of one function (or processed set) of an open RAW data set: the cached
// window of index entries, the cached block of packed records, and the lookups through them.
#pragma once

#include <cstdint>

#include "raw_calib.h"
#include "raw_formats.h"

namespace rawreader {

constexpr int kIndexWindow = 1000;     // index entries one read caches
constexpr int kIndexLookBehind = 100;  // the window starts this many scans before the one asked

#pragma pack(push, 1)
struct RawFuncState {
  std::int32_t index_first;  // first scan of the cached window; 0 = none
  std::int32_t index_count;  // 0..1000
  RawIndexEntry index[kIndexWindow];
  std::int32_t block_scan;          // first scan whose records the block holds; 0 = none
  std::int32_t block_scans;         // scans with records in the block
  std::int32_t block_first_record;  // 1-based record of the first scan the block starts at
  std::int32_t block_records;       // complete records in the block
  unsigned char block[kDataBlockBytes];
  std::uint16_t records_per_block;
  std::uint16_t bytes_per_record;
  std::uint16_t points_per_record;
  std::uint16_t points_per_block;
  std::uint16_t data_type;
  std::int32_t distance;  // offset of the current scan's data from the block's first scan
  std::int32_t channel_count;
  float low_mass;
  float high_mass;
  float reserved;
  std::int32_t profile;
  float channels[kMaxFunctionSegments];
  std::int32_t has_calibration;
  RawFuncCalib calibration;
};
#pragma pack(pop)

// The data and index codes of function `function` (process 0) or of processed set `process`.
void RawStateFiles(int function, int process, int* data_code, int* index_code, int* number);

// Makes sure scan `scan` is in the cached index window: 0, 2004 when it is not indexed, or a
// file-layer code.
std::int32_t RawIndexLoad(std::int32_t handle, int function, int process, RawFuncState* state,
                          std::int32_t scan);
// The index entry of a scan in the window (after RawIndexLoad).
inline const RawIndexEntry& RawIndexEntryOf(const RawFuncState* state, std::int32_t scan) {
  return state->index[scan - state->index_first];
}
// Sets the distance of `scan` from the block's first scan: 1 when both are in the window.
int RawBlockOffset(RawFuncState* state, std::int32_t scan);
// The address of record `record` (1-based) of `scan`, reloading the block when it does not hold
// it; null when there is no such record (past the data) or a read fails.
const unsigned char* RawRecordPointer(std::int32_t handle, int function, int process,
                                      RawFuncState* state, std::int32_t scan, std::int32_t record);
// Loads the block for `scan` from its record `record`.
std::int32_t RawDataLoad(std::int32_t handle, int function, int process, RawFuncState* state,
                         std::int32_t scan, std::int32_t record);
// Masses of points first .. first + count - 1 of a scan of `points` points, for the data types
// that store none (channel or profile data); a channel outside the table gets 0. Channel points
// are put in ascending mass order, `intensities` (one for each point) along with their masses.
void RawProfileMasses(const RawFuncState* state, float* masses, float* intensities,
                      std::int32_t first, std::int32_t count, std::int32_t points);
// Calibrates `count` masses with calibration segment `segment` (1-based) of the function.
void RawApplyCalibration(const RawFuncState* state, float* masses, std::int32_t count, int segment);

}  // namespace rawreader
