// The on-disk records of a RAW data set's functions (descriptor, scan index entry) and the
// decoding of packed scan points and base peaks, shared by every reader of these folders.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rawreader {

constexpr int kMaxFunctionSegments = 32;     // segment or channel arrays of a descriptor
constexpr std::size_t kFuncInfoSize = 416;   // one descriptor of "_FUNCTNS.INF"
constexpr std::size_t kIndexEntrySize = 22;  // one scan of a function's index file
constexpr int kDataBlockBytes = 9600;        // the data block the geometry's record count fills

#pragma pack(push, 1)
// One acquisition function as "_FUNCTNS.INF" stores it.
struct RawFuncInfo {
  std::uint16_t type_word;  // bits 0-4 function type, 5-9 ion mode, 10-13 data type
  float cycle_time;
  float inter_scan_delay;
  float rt_start;
  float rt_end;  // 0: open-ended
  std::int32_t scan_count;
  std::uint16_t energy_segments;  // low byte collision energy, high byte segment count
  float set_mass;                 // the low word is the root-mass condition of Maldi TOF
  float low_mass;
  float dwell[kMaxFunctionSegments];  // element 0 is also the high mass of a plain range
  float start_mass[kMaxFunctionSegments];
  float end_mass[kMaxFunctionSegments];
};

// One scan of a function's (or processed set's) index file.
struct RawIndexEntry {
  std::int32_t data_offset;  // the scan's first record in the data file
  std::uint32_t packed;      // bits 0-21 point count, 22-26 calibration segment, 27-31 flags
  float tic;
  float retention_time;
  std::uint8_t base_peak[6];  // decoded by data type
};
#pragma pack(pop)
static_assert(sizeof(RawFuncInfo) == kFuncInfoSize);
static_assert(sizeof(RawIndexEntry) == kIndexEntrySize);

inline int function_type(const RawFuncInfo& info) {
  return info.type_word & 0x1F;
}
inline int ion_mode(const RawFuncInfo& info) {
  return (info.type_word >> 5) & 0x1F;
}
inline int data_type(const RawFuncInfo& info) {
  return (info.type_word >> 10) & 0xF;
}
inline int point_count(const RawIndexEntry& entry) {
  return entry.packed & 0x3FFFFF;
}

// The descriptor from its 416 stored bytes, little-endian.
RawFuncInfo RawFuncInfoFromBytes(const unsigned char* bytes);
// The index entry from its 22 stored bytes, little-endian.
RawIndexEntry RawIndexEntryFromBytes(const unsigned char* bytes);

// Bytes per record, records per data block and points per record of a data type: 0, or 1 for a
// type without a geometry (the outputs are then untouched). Any output may be null.
int RawDataTypeGeometry(int data_type, int* bytes_per_record, int* records_per_block,
                        int* points_per_record);

// Point `position` of a stored record of `data_type`: 0, or 1 for a type that has no point
// encoding (outputs untouched). Either output may be null; types without stored masses leave the
// mass untouched.
int RawDecodePoint(int data_type, float* mass, float* intensity, const unsigned char* record,
                   int position);

// The base peak of an index entry: its mass (types with masses) or point number (profile and
// channel types) and intensity; 0, or 1 for a type without a base-peak encoding.
int RawDecodeBasePeak(int data_type, float* mass, float* intensity, std::int32_t* point,
                      const RawIndexEntry& entry);

}  // namespace rawreader
