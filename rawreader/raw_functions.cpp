// The function-descriptor exports: descriptors with their usable scan counts, mass ranges and
// scan times of segments, and the parameter summaries of a function.
#include "raw_functions.h"

#include <cstring>

#include "mirell_exports.h"
#include "raw_errors.h"
#include "raw_files.h"

using namespace rawreader;

namespace {

// Byte offsets of the Maldi TOF range inside a descriptor: they fall between the dwell floats.
constexpr std::size_t kMaldiLowOffset = 74;
// The dwell array starts at byte 32, so bytes 70-73 take the second half of dwell[9] and the first
// half of dwell[10]. The high mass lies before the low one.
constexpr std::size_t kMaldiHighOffset = 70;

// The offset counts bytes of the packed struct, which has the layout of the stored record. The
// value is unaligned and spans two fields, hence the memcpy instead of a float pointer.
float float_at(const RawFuncInfo* info, std::size_t offset) {
  float value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(info) + offset, sizeof value);
  return value;
}
void set_float_at(RawFuncInfo* info, std::size_t offset, float value) {
  std::memcpy(reinterpret_cast<unsigned char*>(info) + offset, &value, sizeof value);
}

// The segment count of the descriptor; more than the descriptor holds are read as 32.
int segment_count(const RawFuncInfo* info) {
  // For example 0x0305 means 3 segments and collision energy 5. The limit keeps segment subscripts
  // inside the 32-element arrays, as the byte itself can hold up to 255.
  int n = info->energy_segments >> 8;
  return n > kMaxFunctionSegments ? kMaxFunctionSegments : n;
}
// Replaces the high byte only, since the low byte is the collision energy and has to survive.
void set_segment_count(RawFuncInfo* info, int n) {
  info->energy_segments =
      static_cast<std::uint16_t>((info->energy_segments & 0xFF) | (n & 0xFF) << 8);
}

// Function types without a mass range: their range is 0 and asking for it succeeds.
bool rangeless_type(int type) {
  return (type >= 2 && type <= 4) || (type >= 19 && type <= 31);
}
// The range functions answer 0 for these types, unlike the rangeless ones, for which they answer
// 1.
bool ion_monitor_type(int type) {
  return type == 1 || type == 9;
}

// Reads 416 bytes at the file's current position; `complete` tells whether all were there.
std::int32_t read_descriptor(std::int32_t handle, RawFuncInfo* info, bool* complete) {
  unsigned char bytes[kFuncInfoSize];
  std::uint32_t got = 0;
  std::int32_t result = RawCompFileRead(handle, kFunctions, 0, bytes, kFuncInfoSize, &got);
  *complete = result == kRawOk && got == kFuncInfoSize;
  // A short read leaves the record untouched and still returns success, so a caller has to look at
  // `complete` to notice the end of the file.
  if (*complete) *info = RawFuncInfoFromBytes(bytes);
  return result;
}

// The descriptor of `function` in `*info`: false when it has none, so that nothing would fill
// its parameters.
bool found_descriptor(std::int32_t handle, std::int32_t function, RawFuncInfo* info) {
  // Success alone is not enough: a number beyond the last descriptor also returns kRawOk, with
  // `found` false.
  bool found = false;
  return RawReadFuncDescriptor(handle, function, info, &found) == kRawOk && found;
}

// Functions of type 17 carry no resolution values.
bool has_resolution(const RawFuncInfo& info) {
  return function_type(info) != 17;
}

// The function's resolutions and ion energy into `params`, and the experiment's answer: 1 for a
// function without resolution values, whose fields become 0; the fields stay as they are only when
// the experiment answers 0.
template <class Params>
std::int32_t fill_resolution(std::int32_t handle, std::int32_t function, const RawFuncInfo& info,
                             Params* params) {
  float lm = 0, hm = 0, energy = 0;
  std::int32_t result = 1;
  if (has_resolution(info)) result = RawExptGetResolution(handle, function, &lm, &hm, &energy);
  if (result != 0) {
    params->lm_resolution = lm;
    params->hm_resolution = hm;
    params->ion_energy = energy;
  }
  return result;
}

}  // namespace

namespace rawreader {

// Walks the index backwards from its last entry until a scan ends inside the data file; that
// entry's number is the count, and the entries before it are not checked. It opens and closes both
// files itself.
std::int32_t RawCountScans(std::int32_t handle, int function, int data_type) {
  int bytes_per_record = 0, points_per_record = 0;
  // Comes first because it also guarantees that the points per record, used as a divisor below,
  // are not 0.
  if (RawDataTypeGeometry(data_type, &bytes_per_record, nullptr, &points_per_record) != 0) return 0;
  if (RawCompFileOpen(handle, kFuncIndex, function, kOpenRead) != kRawOk) return 0;
  if (RawCompFileOpen(handle, kFuncData, function, kOpenRead) != kRawOk) {
    // Without this close the index slot would stay occupied after the failed second open.
    RawCompFileClose(handle, kFuncIndex, function);
    return 0;
  }
  std::uint32_t index_size = 0, data_size = 0;
  std::int32_t count = 0;
  if (RawCompFileSize(handle, kFuncIndex, function, &index_size) == kRawOk &&
      RawCompFileSize(handle, kFuncData, function, &data_size) == kRawOk) {
    int slot = RawCompSlot(kFuncIndex, function);
    // The division drops an incomplete last entry: 50 bytes hold 2 entries of 22. An empty index
    // gives n = 0, skips the loop and leaves the count 0.
    for (std::uint32_t n = index_size / kIndexEntrySize; n >= 1; --n) {
      unsigned char bytes[kIndexEntrySize];
      std::uint32_t got = 0;
      // Each read moves the stored position forward while the loop goes backward, so every pass
      // has to seek. A failure here leaves the loop with count 0.
      if (RawCompFileSeek(handle, slot, static_cast<std::int32_t>((n - 1) * kIndexEntrySize)) ||
          RawCompFileRead(handle, kFuncIndex, function, bytes, kIndexEntrySize, &got) ||
          got != kIndexEntrySize)
        break;
      RawIndexEntry entry = RawIndexEntryFromBytes(bytes);
      // For example 100 points of type 1 at offset 9600 end at 9600 + 100 × 10 / 2 = 10100, too
      // far for a file of 10000 bytes. Multiplying before dividing matters: 6 points of type 4
      // take 6 × 10 / 4 = 15 bytes, but 10 / 4 first would give 12.
      std::uint32_t end = static_cast<std::uint32_t>(entry.data_offset) +
                          static_cast<std::uint32_t>(point_count(entry)) *
                              static_cast<std::uint32_t>(bytes_per_record) /
                              static_cast<std::uint32_t>(points_per_record);
      if (end <= data_size || n == 1) {
        count = static_cast<std::int32_t>(n);
        break;
      }
    }
  }
  RawCompFileClose(handle, kFuncData, function);
  RawCompFileClose(handle, kFuncIndex, function);
  return count;
}

std::int32_t RawReadFuncDescriptor(std::int32_t handle, int function, RawFuncInfo* info,
                                   bool* found) {
  // Set before the first return, so `found` is valid on every path, including the one where a null
  // record or a number below 1 returns kRawOk without reading.
  if (found != nullptr) *found = false;
  if (info == nullptr || function < 1) return kRawOk;
  if (std::int32_t result = RawCompFileOpen(handle, kFunctions, 0, kOpenRead)) return result;
  bool complete = false;
  // Descriptors are stored without a header or gaps: function 3 starts at byte 2 × 416 = 832.
  std::int32_t result = RawCompFileSeek(handle, RawCompSlot(kFunctions, 0),
                                        static_cast<std::int32_t>((function - 1) * kFuncInfoSize));
  if (result == kRawOk) result = read_descriptor(handle, info, &complete);
  RawCompFileClose(handle, kFunctions, 0);
  if (result != kRawOk) return result;
  // Replaces the stored scan count. After a short read the data type comes from what the caller
  // passed in, so callers should start from a zeroed record or check `found`.
  info->scan_count = RawCountScans(handle, function, data_type(*info));
  if (found != nullptr) *found = complete;
  return kRawOk;
}

}  // namespace rawreader

// Function 0 reads all descriptors in file order, and then `info` and `flags` need an element for
// each one stored; another number fills a single element. Reaching the end of the file counts as
// success.
std::int32_t RawReadFuncInfo(std::int32_t handle, std::uint16_t function, RawFuncInfo* info,
                             std::int16_t* flags) {
  if (function != 0) {
    std::int32_t result = RawReadFuncDescriptor(handle, function, info, nullptr);
    if (result == kRawOk && flags != nullptr) *flags = 0;
    return result;
  }
  if (info == nullptr) return kRawOk;
  if (std::int32_t result = RawCompFileOpen(handle, kFunctions, 0, kOpenRead)) return result;
  // Only complete records are filled: the caller's arrays need no room behind the last one.
  std::int32_t result = kRawOk;
  for (int i = 0;; ++i) {
    bool complete = false;
    // Relies on the stored position moving on with each read. Counting the scans in between uses
    // other slots and does not disturb it.
    result = read_descriptor(handle, &info[i], &complete);
    if (result != kRawOk || !complete) break;
    info[i].scan_count = RawCountScans(handle, i + 1, data_type(info[i]));
    if (flags != nullptr) flags[i] = 0;
  }
  RawCompFileClose(handle, kFunctions, 0);
  return result;
}

std::int32_t RawReadGetFuncMassRange(const RawFuncInfo* info, std::int32_t segment, float* low,
                                     float* high, float* scan_time) {
  float l = 0, h = 0, t = 0;
  // Cleared before any check, so a caller that ignores a 0 result, as the parameter summaries
  // below do, gets zeros and not old values.
  for (float* out : {low, high, scan_time})
    if (out != nullptr) *out = 0;
  if (info == nullptr) return 0;
  int type = function_type(*info);
  int n = segment_count(info);
  if (ion_monitor_type(type)) return 0;
  if (type == 17) {
    l = float_at(info, kMaldiLowOffset);
    h = float_at(info, kMaldiHighOffset);
  } else if (!rangeless_type(type)) {
    // Without segments the range is a plain one, whatever `segment` says. The scan time is then
    // the cycle without its delay, such as 1.0 - 0.1 = 0.9.
    if (n == 0) {
      l = info->low_mass;
      h = info->dwell[0];
      t = info->cycle_time - info->inter_scan_delay;
    } else if (segment == -1) {
      l = info->start_mass[0];
      h = info->end_mass[n - 1];
    } else if (segment >= 0 && segment < n) {
      l = info->start_mass[segment];
      h = info->end_mass[segment];
      t = info->dwell[segment];
    } else {
      return 0;
    }
  }
  if (low != nullptr) *low = l;
  if (high != nullptr) *high = h;
  if (scan_time != nullptr) *scan_time = t;
  return 1;
}

std::int32_t RawReadSetFuncMassRange(RawFuncInfo* info, std::int32_t segment, float low,
                                     float high) {
  if (info == nullptr) return 0;
  int type = function_type(*info);
  if (ion_monitor_type(type)) return 0;
  if (rangeless_type(type)) return 1;
  // Segment -1 turns the function into one with a single segment, so a descriptor that had none
  // passes the bounds check below. The arrays behind element 0 keep their old values.
  if (segment == -1) {
    set_segment_count(info, 1);
    segment = 0;
  }
  // Stands before the bounds check because this range has fixed offsets, so the segment number
  // does not matter.
  if (type == 17) {
    set_float_at(info, kMaldiLowOffset, low);
    set_float_at(info, kMaldiHighOffset, high);
    return 1;
  }
  if (segment < 0 || segment >= segment_count(info)) return 0;
  info->start_mass[segment] = low;
  info->end_mass[segment] = high;
  return 1;
}

std::int32_t RawReadGetFuncCalibNum(std::int32_t function_type) {
  return (function_type >= 6 && function_type <= 9) || function_type == 11 ? 2 : 1;
}

std::int32_t RawReadGetStaticParams(std::int32_t handle, std::int32_t function,
                                    RawStaticParams* params) {
  RawFuncInfo info{};
  if (params == nullptr || !found_descriptor(handle, function, &info)) return 0;
  // The record is packed: its fields are filled through locals, never through their addresses.
  float low = 0, high = 0, time = 0;
  RawReadGetFuncMassRange(&info, 0, &low, &high, &time);
  // Has to be taken before the next call, which overwrites the same locals with the whole range.
  // With segments present that call also sets the time to 0; without them both calls give the same
  // values.
  params->first_span = high - low;
  RawReadGetFuncMassRange(&info, -1, &low, &high, &time);
  params->low_mass = low;
  params->high_mass = high;
  params->scan_time = time;
  // The range fields are already filled at this point, so a 0 answer concerns the resolution
  // values only.
  return fill_resolution(handle, function, info, params);
}

std::int32_t RawReadGetDynamicParams(std::int32_t handle, std::int32_t function,
                                     RawDynamicParams* params) {
  RawFuncInfo info{};
  if (params == nullptr || !found_descriptor(handle, function, &info)) return 0;
  float low = 0, high = 0, time = 0;
  // Takes segment 0 alone; a function without segments gives its plain range and a scan time from
  // the cycle.
  RawReadGetFuncMassRange(&info, 0, &low, &high, &time);
  params->first_low = low;
  params->first_high = high;
  params->first_scan_time = time;
  params->offset28 = has_resolution(info) ? info.low_mass : 0;
  return fill_resolution(handle, function, info, params);
}
