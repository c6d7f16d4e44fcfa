// The function-reading exports: the reading state's lifecycle, spectra through the index and
// data caches, and the scan nearest to a retention time.
#include "raw_reading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "locked_block.h"
#include "mirell_exports.h"
#include "raw_errors.h"
#include "raw_files.h"
#include "raw_handles.h"

using namespace rawreader;

namespace {

// Flags in the packed word of an index entry. kBitContinuum counts only when kBitContinuumValid is
// set; otherwise the function's profile flag decides. scan_stats also uses kBit31 as a mark on the
// point count.
constexpr std::uint32_t kBitStored29 = 1u << 29;
constexpr std::uint32_t kBitCalibrated = 1u << 30;
constexpr std::uint32_t kBit31 = 1u << 31;
constexpr std::uint32_t kBitContinuumValid = 1u << 27;
constexpr std::uint32_t kBitContinuum = 1u << 28;

bool ion_monitor_type(int type) {
  return type == 1 || type == 9;
}
bool rangeless_type(int type) {
  return (type >= 2 && type <= 4) || (type >= 19 && type <= 31);
}
// Bits 22..26 hold the segment number; 0x00C00000 gives 3. It counts from 1, and
// RawApplyCalibration subtracts 1.
int calibration_segment(const RawIndexEntry& entry) {
  return static_cast<int>((entry.packed >> 22) & 0x1F);
}
// index_first 0 means an empty window. The end is exclusive: first 5 and count 10 cover scans
// 5..14.
bool in_window(const RawFuncState* state, std::int32_t scan) {
  return state->index_first != 0 && scan >= state->index_first &&
         scan < state->index_first + state->index_count;
}

// Reads the window of index entries from scan `start` on.
std::int32_t index_block_read(std::int32_t handle, int function, int process, RawFuncState* state,
                              std::int32_t start) {
  int data_code, index_code, number;
  RawStateFiles(function, process, &data_code, &index_code, &number);
  // Emptied before the read, which overwrites the entries, so a failure cannot leave the old range
  // standing over new bytes.
  state->index_first = 0;
  state->index_count = 0;
  std::int32_t position = (start - 1) * static_cast<std::int32_t>(kIndexEntrySize);
  if (std::int32_t result = RawCompFileSeek(handle, RawCompSlot(index_code, number), position))
    return result;
  std::uint32_t got = 0;
  // The packed entries are read straight into the window and converted in place.
  auto* bytes = reinterpret_cast<unsigned char*>(state->index);
  if (std::int32_t result =
          RawCompFileRead(handle, index_code, number, bytes, sizeof state->index, &got))
    return result;
  std::int32_t count = static_cast<std::int32_t>(got / kIndexEntrySize);
  // Converting in place in ascending order needs a RawIndexEntry no larger than kIndexEntrySize; a
  // larger one would overwrite the bytes of entry i + 1 before they are converted.
  for (std::int32_t i = 0; i < count; ++i)
    state->index[i] = RawIndexEntryFromBytes(bytes + i * kIndexEntrySize);
  if (count > 0) {
    state->index_first = start;
    state->index_count = count;
  }
  return kRawOk;
}

// The statistics of a scan from its index entry (the scan is in the window).
RawScanStats scan_stats(const RawFuncState* state, std::int32_t scan) {
  const RawIndexEntry& entry = RawIndexEntryOf(state, scan);
  RawScanStats stats{};
  std::int32_t points = point_count(entry);
  // Bit 29 of the entry travels as bit 31 of the point count, so a reader of stats.points must
  // mask it off.
  stats.points = static_cast<std::uint32_t>(points) | ((entry.packed & kBitStored29) ? kBit31 : 0);
  stats.flags = ((entry.packed & kBitCalibrated) ? 1u : 0u) | ((entry.packed & kBit31) ? 2u : 0u);
  stats.tic = entry.tic;
  stats.retention_time = entry.retention_time;
  float mass = 0, intensity = 0;
  std::int32_t point = 0;
  // The base peak takes the same steps as the points in RawReadSpectrum: for data types 2..7 the
  // mass follows from the point number, then calibration is applied unless the entry is marked as
  // calibrated.
  if (RawDecodeBasePeak(state->data_type, &mass, &intensity, &point, entry) == 0) {
    RawProfileMasses(state, &mass, &intensity, point, 1, points);
    if (!(entry.packed & kBitCalibrated))
      RawApplyCalibration(state, &mass, 1, calibration_segment(entry));
  }
  stats.base_peak_mass = mass;
  stats.base_peak_intensity = intensity;
  stats.low_mass = state->low_mass;
  stats.high_mass = state->high_mass;
  stats.continuum = (entry.packed & kBitContinuumValid) ? ((entry.packed & kBitContinuum) ? 1 : 0)
                                                        : state->profile;
  stats.calibration_segment = calibration_segment(entry);
  return stats;
}

}  // namespace

namespace rawreader {

// For process 0 the number is the function's; for a processed set it is the process number and the
// function plays no part: function 3 with process 5 reads kProcData number 5.
void RawStateFiles(int function, int process, int* data_code, int* index_code, int* number) {
  *data_code = process == 0 ? kFuncData : kProcData;
  *index_code = process == 0 ? kFuncIndex : kProcIndex;
  *number = process == 0 ? function : process;
}

std::int32_t RawIndexLoad(std::int32_t handle, int function, int process, RawFuncState* state,
                          std::int32_t scan) {
  if (in_window(state, scan)) return kRawOk;
  if (scan < 1) return kRawScanNotIndexed;
  // The window starts kIndexLookBehind scans early, so stepping back within that distance needs no
  // new read and RawReadTimeScan also gets the scans before a window boundary.
  std::int32_t start = scan > kIndexLookBehind ? scan - kIndexLookBehind : 1;
  if (std::int32_t result = index_block_read(handle, function, process, state, start))
    return result;
  // Past the end of the index file the read succeeds with too few entries, and the scan is then
  // reported as not indexed.
  return in_window(state, scan) ? kRawOk : kRawScanNotIndexed;
}

std::int32_t RawDataLoad(std::int32_t handle, int function, int process, RawFuncState* state,
                         std::int32_t scan, std::int32_t record) {
  // Marks the block empty before anything can fail, so RawRecordPointer cannot take old bytes for
  // the new scan's.
  state->block_scan = state->block_scans = state->block_records = 0;
  if (std::int32_t result = RawIndexLoad(handle, function, process, state, scan)) return result;
  int data_code, index_code, number;
  RawStateFiles(function, process, &data_code, &index_code, &number);
  std::int32_t position =
      RawIndexEntryOf(state, scan).data_offset + (record - 1) * state->bytes_per_record;
  if (std::int32_t result = RawCompFileSeek(handle, RawCompSlot(data_code, number), position))
    return result;
  std::uint32_t got = 0;
  std::uint32_t room =
      static_cast<std::uint32_t>(state->records_per_block) * state->bytes_per_record;
  if (std::int32_t result = RawCompFileRead(handle, data_code, number, state->block, room, &got))
    return result;
  std::int32_t records = static_cast<std::int32_t>(got / state->bytes_per_record);
  // The scans with records in the block: each whole one uses its records, the first one only
  // partly covered ends the count.
  std::int32_t scans = 0, left = records;
  // With 10 records read and scans of 4 records each, two are whole and the third, with 2 records
  // left, ends the count at 3. Beyond the index window point counts are unknown, so the loop stops
  // there too.
  for (std::int32_t t = scan; left > 0 && in_window(state, t); ++t) {
    std::int32_t points = point_count(RawIndexEntryOf(state, t));
    // Rounds up: 10 points at 4 per record need 3 records.
    std::int32_t needed = (points + state->points_per_record - 1) / state->points_per_record;
    ++scans;
    if (needed > left) break;
    left -= needed;
  }
  state->block_scan = scan;
  state->block_scans = scans;
  state->block_first_record = record;
  state->block_records = records;
  state->distance = 0;
  return kRawOk;
}

// Sets distance, the bytes from the block scan's data to this scan's, negative for a scan that
// lies earlier in the file. On 0 the caller must load the block. A result of 1 does not mean that
// the scan's bytes are in the block; RawRecordPointer checks that.
int RawBlockOffset(RawFuncState* state, std::int32_t scan) {
  if (state->block_scan == 0 || !in_window(state, scan) || !in_window(state, state->block_scan))
    return 0;
  state->distance = RawIndexEntryOf(state, scan).data_offset -
                    RawIndexEntryOf(state, state->block_scan).data_offset;
  return 1;
}

// Serves a record from the block, or loads the block anew from that record on. distance must
// already belong to scan, through RawBlockOffset or RawDataLoad. The pointer holds until the next
// load, and is null when the load fails or reads no whole record.
const unsigned char* RawRecordPointer(std::int32_t handle, int function, int process,
                                      RawFuncState* state, std::int32_t scan, std::int32_t record) {
  // The record is in the block when its bytes lie wholly within the records read.
  auto held = [&]() {
    if (state->block_scan == 0 || state->block_records == 0 || scan < state->block_scan ||
        scan >= state->block_scan + state->block_scans)
      return false;
    if (scan == state->block_scan && record < state->block_first_record) return false;
    // Byte position within the block. With distance 60, records of 20 bytes and block_first_record
    // 1, record 3 starts at 60 + 2 * 20 = 100, so at least 6 records must have been read.
    std::int64_t at =
        static_cast<std::int64_t>(state->distance) +
        static_cast<std::int64_t>(record - state->block_first_record) * state->bytes_per_record;
    return at >= 0 && at + state->bytes_per_record <=
                          static_cast<std::int64_t>(state->block_records) * state->bytes_per_record;
  };
  if (!held()) {
    if (RawDataLoad(handle, function, process, state, scan, record) != kRawOk ||
        state->block_records == 0)
      return nullptr;
  }
  return state->block + state->distance +
         (record - state->block_first_record) * state->bytes_per_record;
}

// Replaces the masses where they follow from the point number and leaves the decoded masses of
// other data types alone. first counts from 1; points is the size of the whole scan, not of the
// part delivered.
void RawProfileMasses(const RawFuncState* state, float* masses, float* intensities,
                      std::int32_t first, std::int32_t count, std::int32_t points) {
  if (masses == nullptr || count <= 0) return;
  int type = state->data_type;
  if (type == 2) {
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t channel = first + i;
      masses[i] = channel >= 1 && channel <= state->channel_count && channel <= kMaxFunctionSegments
                      ? state->channels[channel - 1]
                      : 0.0f;
    }
    // Channels need not be stored in ascending mass order: the points are sorted by mass, stably,
    // each intensity moving with its mass (a mass that is not a number last). Only the table's
    // masses come before the channels without one (mass 0), so no point passes more than the
    // table's 32 others.
    auto before = [](float a, float b) { return a < b || (std::isnan(b) && !std::isnan(a)); };
    for (std::int32_t i = 1; i < count; ++i) {
      float mass = masses[i], intensity = intensities[i];
      std::int32_t j = i;
      for (; j > 0 && before(mass, masses[j - 1]); --j) {
        masses[j] = masses[j - 1];
        intensities[j] = intensities[j - 1];
      }
      masses[j] = mass;
      intensities[j] = intensity;
    }
  } else if (type >= 3 && type <= 7) {
    // The points divide the range evenly, both ends included: 100 to 200 in 101 points gives a
    // step of 1, with point 101 at 200. A single point would divide by zero, so it gets a step of
    // 1.0 and lands on low_mass.
    double step =
        points > 1 ? (static_cast<double>(state->high_mass) - state->low_mass) / (points - 1) : 1.0;
    for (std::int32_t i = 0; i < count; ++i)
      masses[i] = static_cast<float>(state->low_mass + (first - 1 + i) * step);
  }
}

void RawApplyCalibration(const RawFuncState* state, float* masses, std::int32_t count,
                         int segment) {
  if (masses == nullptr || state->data_type == 2 || !state->has_calibration) return;
  RawSegCoeffs coeffs;
  if (RawGetFuncSegCoeffs(&state->calibration, segment - 1, &coeffs) == 0 ||
      coeffs.degree >= kMaxCoefficients)
    return;
  for (std::int32_t i = 0; i < count; ++i) {
    double mass = masses[i];
    RawCalibEvaluate(mass, &coeffs, &mass);
    // The modification works on the result of the segment's coefficients, so the two evaluations
    // cannot change places.
    if (state->calibration.modified)
      RawCalibEvaluate(mass, &state->calibration.modification, &mass);
    masses[i] = static_cast<float>(mass);
  }
}

}  // namespace rawreader

std::int32_t RawReadFuncInit(std::int32_t handle, std::int32_t function, std::int32_t process,
                             const RawFuncInfo* info, const RawCalibInfo* calib) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (info == nullptr || function < 1 || function > kMaxFunctions || process < 0 ||
      process >= kMaxProcesses)
    return kRawNoState;
  int data_code, index_code, number;
  RawStateFiles(function, process, &data_code, &index_code, &number);
  if (std::int32_t result = RawCompFileOpen(handle, data_code, number, kOpenRead)) return result;
  // The data file stays open until RawReadFuncEnd also when the index cannot be opened.
  if (std::int32_t result = RawCompFileOpen(handle, index_code, number, kOpenRead)) return result;
  if (std::int32_t result = RawStateAlloc(handle, function, process, sizeof(RawFuncState)))
    return result;
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawStateGet(handle, function, process, &block)) return result;
  LockedBlock<RawFuncState> state(block);
  if (!state) return kRawLockFailed;
  state->index_first = state->index_count = 0;
  state->block_scan = state->block_scans = state->block_records = 0;
  int bytes = 0, records = 0, points = 0;
  // The files and the state acquired so far stay in place when this fails, for RawReadFuncEnd to
  // release.
  if (RawDataTypeGeometry(data_type(*info), &bytes, &records, &points) != 0) return 1;
  state->bytes_per_record = static_cast<std::uint16_t>(bytes);
  state->records_per_block = static_cast<std::uint16_t>(records);
  state->points_per_record = static_cast<std::uint16_t>(points);
  state->points_per_block = static_cast<std::uint16_t>(records * points);
  state->data_type = static_cast<std::uint16_t>(data_type(*info));
  // More channels than the descriptor holds are read as 32.
  int channels = std::min(info->energy_segments >> 8, kMaxFunctionSegments);
  state->channel_count = channels;
  int type = function_type(*info);
  // The state is packed: its floats are set through locals, never through their addresses.
  float low = 0, high = 0;
  if (ion_monitor_type(type)) {
    for (int c = 0; c < channels; ++c) {
      float mass = info->start_mass[c];
      state->channels[c] = mass;
      low = c == 0 ? mass : std::min(low, mass);
      high = c == 0 ? mass : std::max(high, mass);
    }
    // Widened to whole numbers so that each channel lies inside: 150.7 and 200.4 give 150 to 201.
    low = std::floor(low);
    high = std::ceil(high);
  } else if (!rangeless_type(type)) {
    RawReadGetFuncMassRange(info, -1, &low, &high, nullptr);
  }
  state->low_mass = low;
  state->high_mass = high;
  // Raised only after the loop above, which must not read a start mass for a channel that the
  // descriptor does not have. The zero-filled state gives that channel mass 0.
  if (state->channel_count == 0) state->channel_count = 1;
  state->profile = state->data_type >= 3 ? 1 : 0;
  state->has_calibration = RawGetFuncCalib(calib, function, &state->calibration);
  return kRawOk;
}

std::int32_t RawReadFuncEnd(std::int32_t handle, std::int32_t function, std::int32_t process) {
  int data_code, index_code, number;
  RawStateFiles(function, process, &data_code, &index_code, &number);
  if (std::int32_t result = RawCompFileClose(handle, data_code, number)) return result;
  if (std::int32_t result = RawCompFileClose(handle, index_code, number)) return result;
  return RawStateFree(handle, function, process);
}

std::int32_t RawReadSpectrum(std::int32_t handle, std::int32_t function, std::int32_t process,
                             std::int32_t scan, std::int32_t first, std::int32_t* count,
                             RawScanStats* stats, float* masses, float* intensities) {
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawStateGet(handle, function, process, &block)) return result;
  LockedBlock<RawFuncState> state(block);
  if (!state) return kRawLockFailed;
  if (std::int32_t result = RawIndexLoad(handle, function, process, state.get(), scan))
    return result;
  RawScanStats own = scan_stats(state.get(), scan);
  if (stats != nullptr) {
    *stats = own;
    if (state->has_calibration) stats->flags |= 1u;
  }
  if (count == nullptr || *count <= 0) {
    if (count != nullptr) *count = 0;
    return kRawOk;
  }
  const std::int32_t points = point_count(RawIndexEntryOf(state.get(), scan));
  std::int32_t asked = *count;
  *count = 0;
  // Positions before point 1 or past the scan's points, and points without an array to hold
  // them, deliver nothing.
  if (first < 1 || first > points || intensities == nullptr) return kRawOk;
  // At most the scan's own points from the first on: the records after them are other scans'.
  std::int32_t remaining = std::min(asked, points - first + 1);
  // Brings distance in line with this scan before records are asked for. Without it,
  // RawRecordPointer would measure from the scan read last.
  if (!RawBlockOffset(state.get(), scan)) {
    if (std::int32_t result = RawDataLoad(handle, function, process, state.get(), scan, 1))
      return result;
  }
  const int per_record = state->points_per_record;
  // Point 10 at 4 points per record: 9 / 4 + 1 = record 3, and position 9 % 4 = 1 is its second
  // point. Later records start at position 0.
  std::int32_t record = (first - 1) / per_record + 1;
  int position = (first - 1) % per_record;
  std::int32_t delivered = 0;
  while (remaining > 0) {
    const unsigned char* r = RawRecordPointer(handle, function, process, state.get(), scan, record);
    // Data that ends early shortens the result: count says how many points arrived, and the call
    // still returns kRawOk.
    if (r == nullptr) break;
    for (; position < per_record && remaining > 0; ++position, --remaining, ++delivered)
      RawDecodePoint(state->data_type, masses != nullptr ? masses + delivered : nullptr,
                     intensities + delivered, r, position);
    ++record;
    position = 0;
  }
  *count = delivered;
  if (masses != nullptr) {
    const RawIndexEntry& entry = RawIndexEntryOf(state.get(), scan);
    // Calibration works on finished masses, so this comes first. For data type 2 it also reorders
    // the intensities; without a masses array they stay in stored order.
    RawProfileMasses(state.get(), masses, intensities, first, delivered, points);
    if (!(entry.packed & kBitCalibrated))
      RawApplyCalibration(state.get(), masses, delivered, calibration_segment(entry));
  }
  return kRawOk;
}

std::int32_t RawReadTimeScan(std::int32_t handle, std::int32_t function, std::int32_t process,
                             const RawFuncInfo* info, float time, std::int32_t* scan) {
  if (scan == nullptr || info == nullptr) return kRawNoState;
  *scan = 0;
  // Answered from the descriptor alone, without a reading state. An rt_end of 0 or less is not
  // used as a limit, and without scans the result is 0.
  if (info->scan_count == 0 || (info->rt_end > 0 && time >= info->rt_end)) {
    *scan = info->scan_count;
    return kRawOk;
  }
  if (time <= info->rt_start) {
    *scan = 1;
    return kRawOk;
  }
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawStateGet(handle, function, process, &block)) return result;
  LockedBlock<RawFuncState> state(block);
  if (!state) return kRawLockFailed;
  std::int32_t s = 1;
  // Walks the index window by window until one reaches time or the scans run out. A new window
  // also holds kIndexLookBehind scans before s, so a time that falls between two windows still has
  // a neighbour on both sides.
  for (;;) {
    if (std::int32_t result = RawIndexLoad(handle, function, process, state.get(), s))
      return result;
    std::int32_t next = state->index_first + state->index_count;
    if (state->index_count >= 2 && time > state->index[state->index_count - 1].retention_time &&
        next <= info->scan_count)
      s = next;
    else
      break;
  }
  const RawIndexEntry* window = state->index;
  std::int32_t n = state->index_count;
  if (time <= window[0].retention_time) {
    *scan = state->index_first;
  } else if (time >= window[n - 1].retention_time) {
    *scan = state->index_first + n - 1;
  } else {
    // Kept throughout: time is later than window[lo] and not later than window[hi], which the two
    // cases above establish for the ends. The search relies on ascending retention times.
    std::int32_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
      std::int32_t mid = (lo + hi) / 2;
      if (time > window[mid].retention_time)
        lo = mid;
      else
        hi = mid;
    }
    // A tie goes to the earlier scan: 1.5 between 1.0 and 2.0 picks the scan at 1.0.
    bool earlier = std::fabs(time - window[lo + 1].retention_time) >=
                   std::fabs(time - window[lo].retention_time);
    *scan = state->index_first + (earlier ? lo : lo + 1);
  }
  return kRawOk;
}
