// Reading the header, the section directory and the detector and log sections of a Varian Star
// run.
#include "datafiles/vendors/varian_star/star_header.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr int kDirectoryOffset = 38;  // 24 entries of 50 bytes
constexpr int kDirectoryEntries = 24;
constexpr int kEntrySize = 50;
constexpr int kEntryNameOffset = 18;
constexpr int kEntryNameWidth = 32;

constexpr std::string_view kSectionNames[kStarSectionCount] = {
    "directory", "detector", "monitor", "rawdata", "injectionlog", "recalclog"};

// Detector fields.
constexpr int kDivisorOffset = 34;  // float r: times are value x 40 / r minutes
constexpr int kStartOffset = 38;    // float a
constexpr int kEndOffset = 42;      // float b
constexpr int kChannelNameOffsets[kStarChannels] = {372, 500, 628};
constexpr int kChannelNameWidth = 20;
constexpr double kMinutesFactor = 40;
// Log fields.
constexpr int kTitleOffset = 6;  // injectionlog
constexpr int kTitleWidth = 20;
constexpr int kRecalcOffset = 176;  // recalclog
constexpr int kRecalcWidth = 100;

bool NameBegins(const char* name, std::string_view known) {
  const std::size_t length = strnlen(name, kEntryNameWidth);
  if (length < known.size()) return false;
  for (std::size_t i = 0; i < known.size(); ++i) {
    const char c = name[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != known[i]) return false;
  }
  return true;
}

// A section's bytes, with the fields that lie past its end taken as empty.
struct Section {
  std::vector<char> bytes;

  // Reads the section from `start` to `end` (an empty one holds nothing).
  std::int16_t Read(std::istream& input, vendor::BoundedReader& reader, std::uint32_t start,
                    std::uint32_t end) {
    if (end == start) return kStatusOk;
    return reader.Read(input, start, end - start, bytes);
  }

  float Float(int at) const {
    return at + 4 <= static_cast<int>(bytes.size()) ? vendor::LittleFloat(bytes.data() + at) : 0.0f;
  }
  // The part of the text field inside the section, NUL-terminated into `out` (width + 1 bytes).
  void Text(int at, int width, char* out) const {
    const int held = std::clamp(static_cast<int>(bytes.size()) - at, 0, width);
    std::vector<char> field(static_cast<std::size_t>(width), '\0');
    if (held > 0) std::memcpy(field.data(), bytes.data() + at, static_cast<std::size_t>(held));
    vendor::CopyText(out, field.data(), width);
  }
};

}  // namespace

std::int16_t TStarHeader::Read(std::istream& input, vendor::BoundedReader& reader) {
  reader.Measure(input);
  char bytes[kStarHeaderSize];
  if (reader.Read(input, 0, sizeof bytes, bytes) != kStatusOk) return status = kStatusReadFailure;
  fileType = static_cast<std::int16_t>(vendor::LittleU16(bytes));
  if (fileType != kStarFileType) {
    parsed = 1;
    return status = kStatusNotImplemented;
  }
  status = ReadDirectory(bytes, reader);
  if (status == kStatusOk) status = ReadSections(input, reader);
  if (status != kStatusReadFailure && status != kStatusNoMemory) parsed = 1;
  return status;
}

// The directory's positions; the sections read later must lie inside the file, end after start.
std::int16_t TStarHeader::ReadDirectory(const char* bytes, vendor::BoundedReader& reader) {
  std::fill(std::begin(starts), std::end(starts), 0u);
  std::fill(std::begin(ends), std::end(ends), 0u);
  for (int e = 0; e < kDirectoryEntries; ++e) {
    const char* entry = bytes + kDirectoryOffset + e * kEntrySize;
    for (int s = 0; s < kStarSectionCount; ++s) {
      if (!NameBegins(entry + kEntryNameOffset, kSectionNames[s])) continue;
      starts[s] = vendor::LittleU32(entry);
      ends[s] = vendor::LittleU32(entry + 4);
    }
  }
  for (int s : {kStarDirectory, kStarDetector, kStarRawData})
    if (starts[s] == 0 || ends[s] == 0) return kStatusNotImplemented;
  for (int s : {kStarDetector, kStarRawData, kStarInjectionLog, kStarRecalcLog}) {
    if (starts[s] == 0 && ends[s] == 0) continue;
    if (ends[s] < starts[s] || !reader.Holds(starts[s], std::int64_t{ends[s]} - starts[s]))
      return kStatusReadFailure;
  }
  pointCount =
      static_cast<std::int32_t>((ends[kStarRawData] - starts[kStarRawData]) / kStarRecordSize);
  return kStatusOk;
}

std::int16_t TStarHeader::ReadSections(std::istream& input, vendor::BoundedReader& reader) {
  Section detector;
  if (const std::int16_t read =
          detector.Read(input, reader, starts[kStarDetector], ends[kStarDetector]);
      read != kStatusOk)
    return read;
  const double r = detector.Float(kDivisorOffset);
  const double a = detector.Float(kStartOffset);
  const double b = detector.Float(kEndOffset);
  for (int c = 0; c < kStarChannels; ++c)
    detector.Text(kChannelNameOffsets[c], kChannelNameWidth, channelNames[c]);
  for (auto [s, at, width, out] :
       {std::tuple{kStarInjectionLog, kTitleOffset, kTitleWidth, title},
        std::tuple{kStarRecalcLog, kRecalcOffset, kRecalcWidth, recalcText}}) {
    out[0] = '\0';
    if (starts[s] == 0 && ends[s] == 0) continue;
    Section log;
    if (const std::int16_t read = log.Read(input, reader, starts[s], ends[s]); read != kStatusOk)
      return read;
    log.Text(at, width, out);
  }
  // A divisor of 0 (or a value that is not a number) leaves the run without times.
  const double start = a * kMinutesFactor / r;
  const double end = b * kMinutesFactor / r;
  if (!std::isfinite(start) || !std::isfinite(end)) return kStatusNotImplemented;
  startMinutes = start;
  endMinutes = end;
  return kStatusOk;
}

}  // namespace dorax
