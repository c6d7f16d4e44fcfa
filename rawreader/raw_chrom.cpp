// The chromatogram exports: total-ion and base-peak traces from the scan index, and mass-window
// or channel traces summed from the scans' points.
#include <algorithm>

#include "locked_block.h"
#include "mirell_exports.h"
#include "raw_errors.h"
#include "raw_handles.h"
#include "raw_reading.h"

using namespace rawreader;

namespace {

constexpr std::uint32_t kBitCalibrated = 1u << 30;
constexpr int kChromBasePeak = 2;

// One function's reading state with the numbers that address its files.
struct Reader {
  std::int32_t handle;
  int function, process;
  RawFuncState* state;
};

// Point `point` (1-based) of `scan`: its intensity and, when `mass` is given, its mass as a
// spectrum gives it. False when the point's record is not there.
bool read_point(const Reader& r, std::int32_t scan, std::int32_t point, float* mass,
                float* intensity) {
  RawFuncState* s = r.state;
  const unsigned char* record = RawRecordPointer(r.handle, r.function, r.process, s, scan,
                                                 (point - 1) / s->points_per_record + 1);
  if (record == nullptr) return false;
  RawDecodePoint(s->data_type, mass, intensity, record, (point - 1) % s->points_per_record);
  if (mass != nullptr) {
    const RawIndexEntry& entry = RawIndexEntryOf(s, scan);
    RawProfileMasses(s, mass, intensity, point, 1, point_count(entry));
    if (!(entry.packed & kBitCalibrated))
      RawApplyCalibration(s, mass, 1, static_cast<int>((entry.packed >> 22) & 0x1F));
  }
  return true;
}

// The channels of an SIR or MRM function in a window: first with a mass at least low, last
// with a mass at most high; 0 and 0 when none lies inside.
void window_to_channels(const RawFuncState* s, RawMassWindow* w) {
  int first = 0, last = 0;
  int channels = s->channel_count;  // a copy: the state is packed
  channels = std::min(channels, kMaxFunctionSegments);
  for (int c = 1; c <= channels; ++c) {
    if (first == 0 && s->channels[c - 1] >= w->low) first = c;
    if (s->channels[c - 1] <= w->high) last = c;
  }
  if (first == 0 || last == 0 || first > last) first = last = 0;
  w->low = static_cast<float>(first);
  w->high = static_cast<float>(last);
}

// The sum of channels low..high (inclusive) of a scan.
double sum_channels(const Reader& r, std::int32_t scan, const RawMassWindow& w) {
  std::int32_t points = point_count(RawIndexEntryOf(r.state, scan));
  double sum = 0;
  for (auto i = static_cast<std::int32_t>(w.low); i >= 1 && i <= w.high && i <= points; ++i) {
    float y = 0;
    if (!read_point(r, scan, i, nullptr, &y)) break;
    sum += y;
  }
  return sum;
}

// The sum of the points with low <= mass < high, the search starting at the window's hint.
double sum_window(const Reader& r, std::int32_t scan, RawMassWindow& w) {
  std::int32_t n = point_count(RawIndexEntryOf(r.state, scan));
  if (n == 0) return 0;
  auto mass_of = [&](std::int32_t i, float* y) {
    float m = 0;
    return read_point(r, scan, i, &m, y) ? m : -1.0f;
  };
  float y = 0;
  std::int32_t i = std::clamp<std::int32_t>(w.hint == 0 ? 1 : w.hint, 1, n);
  while (i > 1 && mass_of(i, &y) >= w.high) --i;
  float m = mass_of(i, &y);
  while (m < w.low && i < n) m = mass_of(++i, &y);
  if (m < w.low || m >= w.high) return 0;
  double sum = y;
  std::int32_t first = i;
  for (std::int32_t j = i - 1; j >= 1 && mass_of(j, &y) >= w.low; --j) {
    sum += y;
    first = j;
  }
  for (std::int32_t k = i + 1; k <= n && mass_of(k, &y) < w.high; ++k) sum += y;
  w.hint = first;
  return sum;
}

}  // namespace

std::int32_t RawReadChrom(std::int32_t handle, std::int32_t function, std::int32_t process,
                          std::int32_t first, std::int32_t count, float* values, float* times,
                          std::uint16_t mode) {
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawStateGet(handle, function, process, &block)) return result;
  LockedBlock<RawFuncState> state(block);
  if (!state) return kRawLockFailed;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t scan = first + k;
    if (std::int32_t result = RawIndexLoad(handle, function, process, state.get(), scan))
      return result;
    const RawIndexEntry& entry = RawIndexEntryOf(state.get(), scan);
    if (values != nullptr) {
      float value = entry.tic;
      if (mode == kChromBasePeak)
        RawDecodeBasePeak(state->data_type, nullptr, &value, nullptr, entry);
      values[k] = value;
    }
    if (times != nullptr) times[k] = entry.retention_time;
  }
  return kRawOk;
}

std::int32_t RawReadChromTraces(std::int32_t handle, std::int32_t function, std::int32_t process,
                                std::int32_t first, std::int32_t count, std::uint16_t traces,
                                RawTraceSpec* trace_windows, float** values, float** times) {
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawStateGet(handle, function, process, &block)) return result;
  LockedBlock<RawFuncState> state(block);
  if (!state) return kRawLockFailed;
  if (traces > 0 && trace_windows == nullptr) return kRawOk;
  for (int t = 0; t < traces; ++t) {
    RawTraceSpec& trace = trace_windows[t];
    if (trace.windows == nullptr) continue;
    if (state->data_type == 2 && trace.converted == 0) {
      for (int w = 0; w < trace.window_count; ++w)
        window_to_channels(state.get(), &trace.windows[w]);
      trace.converted = 1;
    }
    for (int w = 0; w < trace.window_count; ++w) trace.windows[w].hint = 1;
  }
  Reader reader{handle, function, process, state.get()};
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t scan = first + k;
    if (std::int32_t result = RawIndexLoad(handle, function, process, state.get(), scan))
      return result;
    if (!RawBlockOffset(state.get(), scan)) {
      if (std::int32_t result = RawDataLoad(handle, function, process, state.get(), scan, 1))
        return result;
    }
    for (int t = 0; t < traces; ++t) {
      RawTraceSpec& trace = trace_windows[t];
      if (values != nullptr && values[t] != nullptr) {
        double value = 0;
        for (int w = 0; trace.windows != nullptr && w < trace.window_count; ++w) {
          RawMassWindow& window = trace.windows[w];
          double sum = trace.converted ? sum_channels(reader, scan, window)
                                       : sum_window(reader, scan, window);
          value += window.subtract ? -sum : sum;
        }
        values[t][k] = static_cast<float>(std::max(value, 0.0));
      }
      if (times != nullptr && times[t] != nullptr)
        times[t][k] = RawIndexEntryOf(state.get(), scan).retention_time;
    }
  }
  return kRawOk;
}
