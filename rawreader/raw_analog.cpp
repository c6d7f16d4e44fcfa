// The analog-channel and processing-history exports: channel descriptors, sample counts,
// channel traces, the sample nearest a time and the history head and records.
#include <cmath>
#include <cstring>

#include "mirell_exports.h"
#include "raw_errors.h"
#include "raw_files.h"
#include "raw_handles.h"

using namespace rawreader;

namespace {

// Bounds the sample buffer in RawReadAnalogChrom and the read-all loop in RawReadAnalogInfo, so
// every channel count is checked against it before a record is read.
constexpr int kMaxAnalogChannels = 32;
constexpr std::uint16_t kDefaultHistoryWord = 32;

// Bytes of one sample record: its time and one word per channel.
std::uint32_t record_size(int channels) {
  // Three channels make 4 + 2 * 3 = 10 bytes. Even with no channel the result is 4, so dividing a
  // file size by it cannot fail.
  return 4u + 2u * static_cast<std::uint32_t>(channels);
}
bool channel_count_fits(int channels) {
  return channels >= 0 && channels <= kMaxAnalogChannels;
}
// The low three bits are a power of four and the upper thirteen the mantissa: 26 holds mantissa 3
// and exponent 2, giving 3 * 16 = 48. The largest word gives 8191 * 4^7, which a float still holds
// exactly.
float decode_sample(std::uint16_t v) {
  return static_cast<float>(static_cast<double>(v >> 3) * std::ldexp(1.0, 2 * (v & 7)));
}

// Reads `count` bytes at `position` of the open "_ANALOGS.DAT"; 2005 when fewer come back.
std::int32_t read_at(std::int32_t handle, std::uint32_t position, void* buffer,
                     std::uint32_t count) {
  // The seek makes each read independent of where the last one ended, so callers may visit records
  // in any order while the slot is open.
  if (std::int32_t result =
          RawCompFileSeek(handle, RawCompSlot(kAnalogData, 0), static_cast<std::int32_t>(position)))
    return result;
  std::uint32_t got = 0;
  if (std::int32_t result = RawCompFileRead(handle, kAnalogData, 0, buffer, count, &got))
    return result;
  return got == count ? kRawOk : kRawBadAnalogChannel;
}

// Samples count from 1, so sample 3 of a two-channel file starts at byte 2 * 8 = 16. Only the
// leading time of the record is read.
std::int32_t sample_time(std::int32_t handle, int channels, std::int32_t sample, float* time) {
  return read_at(handle, static_cast<std::uint32_t>(sample - 1) * record_size(channels), time,
                 sizeof *time);
}

}  // namespace

std::int32_t RawReadAnalogInfo(std::int32_t handle, std::int32_t channel, RawAnalogInfo* info) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (channel >= kMaxAnalogChannels) return kRawBadAnalogChannel;
  if (info == nullptr) return kRawBadAnalogChannel;
  if (std::int32_t result = RawCompFileOpen(handle, kAnalogs, 0, kOpenRead)) return result;
  std::int32_t result = kRawOk;
  std::uint32_t got = 0;
  if (channel < 0) {
    // The descriptors are read one after another without seeking, so `info` needs room for 32 of
    // them. A short read just ends the loop with success, because a file may describe fewer
    // channels; the caller is not told how many arrived.
    for (int i = 0; i < kMaxAnalogChannels; ++i) {
      result = RawCompFileRead(handle, kAnalogs, 0, &info[i], sizeof *info, &got);
      if (result != kRawOk || got < sizeof *info) break;
    }
  } else {
    // Descriptors are 85 bytes each, so channel 2 begins at byte 170. Unlike the read-all case, a
    // short read here is an error, since the requested channel is not there whole.
    result = RawCompFileSeek(handle, RawCompSlot(kAnalogs, 0),
                             channel * static_cast<std::int32_t>(sizeof *info));
    if (result == kRawOk) result = RawCompFileRead(handle, kAnalogs, 0, info, sizeof *info, &got);
    if (result == kRawOk && got < sizeof *info) result = kRawBadAnalogChannel;
  }
  RawCompFileClose(handle, kAnalogs, 0);
  return result;
}

std::int32_t RawReadAnalogSize(std::int32_t handle, std::int32_t channels, std::int32_t* samples) {
  if (!channel_count_fits(channels) || samples == nullptr) return kRawBadAnalogChannel;
  std::uint32_t size = 0;
  // Passing no buffer asks for the size alone. The division that follows drops an incomplete last
  // record: 25 bytes with two channels count as 3 samples.
  if (std::int32_t result = RawReadWholeFile(handle, kAnalogData, 0, &size, nullptr)) return result;
  *samples = static_cast<std::int32_t>(size / record_size(channels));
  return kRawOk;
}

std::int32_t RawReadAnalogChrom(std::int32_t handle, std::int32_t channel, std::int32_t channels,
                                std::int32_t first, std::int32_t count, float* values,
                                float* times) {
  // A record of more than 32 channels does not fit the sample buffer.
  if (!channel_count_fits(channels) || channel < 0 || channel >= channels || first < 1)
    return kRawBadAnalogChannel;
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (std::int32_t result = RawCompFileOpen(handle, kAnalogData, 0, kOpenRead)) return result;
  unsigned char record[4 + 2 * kMaxAnalogChannels];
  const std::uint32_t size = record_size(channels);
  std::int32_t result = kRawOk;
  for (std::int32_t k = 0; k < count; ++k) {
    // A record that comes back short ends the call: no value is delivered from stale bytes.
    result = read_at(handle, static_cast<std::uint32_t>(first - 1 + k) * size, record, size);
    // Leaving by break rather than return lets the file be closed below. Values already delivered
    // stay in the output arrays.
    if (result != kRawOk) break;
    float time;
    std::memcpy(&time, record, sizeof time);
    // The words follow the four time bytes, low byte first: channel 1 is in bytes 6 and 7.
    std::uint16_t word =
        static_cast<std::uint16_t>(record[4 + 2 * channel] | record[5 + 2 * channel] << 8);
    if (values != nullptr) values[k] = decode_sample(word);
    if (times != nullptr) times[k] = time;
  }
  RawCompFileClose(handle, kAnalogData, 0);
  return result;
}

std::int32_t RawReadAnalogTimeScan(std::int32_t handle, std::int32_t channels, float time,
                                   std::int32_t* sample) {
  if (sample == nullptr) return kRawBadAnalogChannel;
  std::int32_t n = 0;
  // The size is needed first to know the last sample. If this fails, `*sample` is not written; an
  // empty file answers success with sample 0.
  if (std::int32_t result = RawReadAnalogSize(handle, channels, &n)) return result;
  *sample = 0;
  if (n <= 0) return kRawOk;
  if (std::int32_t result = RawCompFileOpen(handle, kAnalogData, 0, kOpenRead)) return result;
  float t0 = 0, tn = 0;
  std::int32_t result = sample_time(handle, channels, 1, &t0);
  if (result == kRawOk) result = sample_time(handle, channels, n, &tn);
  if (result == kRawOk) {
    // Times at or outside the two ends are settled without a search, and a file whose time does
    // not advance answers its last sample.
    if (n == 1 || time <= t0) {
      *sample = 1;
    } else if (time >= tn || tn <= t0) {
      *sample = n;
    } else {
      // A starting guess that assumes evenly spaced samples, held to at most n; the walk below
      // corrects it. With times 0, 1, 2, 3 and a wanted time of 1.4 it is 4 * 1.4 / 3 = 1.87, cut
      // to 1, plus 1 = 2.
      std::int32_t q = std::min<std::int32_t>(
          static_cast<std::int32_t>(static_cast<double>(n) * time / (tn - t0)) + 1, n);
      bool up = false, down = false, any = false;
      float best_distance = 0;
      // Steps towards the wanted time and stops once it has moved both ways, as the time then lies
      // between two visited samples. For 1.4 it visits sample 2 (distance 0.4), then 3 (0.6), and
      // keeps 2.
      while (q >= 1 && q <= n && !(up && down)) {
        float tq = 0;
        if ((result = sample_time(handle, channels, q, &tq)) != kRawOk) break;
        float distance = std::fabs(time - tq);
        // The strict comparison keeps the sample visited first on a tie: 1.5 among times 0, 1, 2,
        // 3 starts at sample 3 and stays there.
        if (!any || distance < best_distance) {
          *sample = q;
          best_distance = distance;
          any = true;
        }
        if (time >= tq) {
          up = true;
          ++q;
        } else {
          down = true;
          --q;
        }
      }
    }
  }
  RawCompFileClose(handle, kAnalogData, 0);
  return result;
}

std::int32_t RawReadProcInfo(std::int32_t handle, RawHistoryHead* head, RawHistoryRecord* records) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (head == nullptr) return kRawOk;
  // Any failure to open counts as having no history, so the caller gets a zeroed head with the
  // default word, not the file-layer code.
  if (RawCompFileOpen(handle, kHistory, 0, kOpenRead) != kRawOk) {
    std::memset(head, 0, sizeof *head);
    head->word0 = kDefaultHistoryWord;
    return records != nullptr ? kRawSlotNotOpen : kRawOk;
  }
  std::uint32_t got = 0;
  std::int32_t result = RawCompFileRead(handle, kHistory, 0, head, sizeof *head, &got);
  if (result == kRawOk && got < sizeof *head) result = kRawShortHistory;
  if (result == kRawOk && records != nullptr) {
    // The head stores the record count minus one, so 0 still means one record of 123 bytes. A
    // caller can fetch the head alone first to learn how much room `records` needs. The read
    // continues right behind the head, without a seek.
    std::uint32_t want = (static_cast<std::uint32_t>(head->last_record) + 1) * sizeof *records;
    result = RawCompFileRead(handle, kHistory, 0, records, want, &got);
    if (result == kRawOk && got < want) result = kRawShortHistory;
  }
  RawCompFileClose(handle, kHistory, 0);
  return result;
}
