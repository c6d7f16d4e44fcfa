// Reading the old and new SPC main headers, and writing the new one.
#include "datafiles/core/grams/grams_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/grams/grams_bytes.h"
#include "datafiles/core/number_text.h"

namespace dorax {

namespace {

// Offsets of the new header.
constexpr std::size_t kNewFlags = 0;
constexpr std::size_t kNewVersion = 1;
constexpr std::size_t kNewExperimentType = 2;
constexpr std::size_t kNewExponent = 3;
constexpr std::size_t kNewPointCount = 4;
constexpr std::size_t kNewFirstX = 8;
constexpr std::size_t kNewLastX = 16;
constexpr std::size_t kNewSubfileCount = 24;
constexpr std::size_t kNewXType = 28;
constexpr std::size_t kNewZType = 30;
constexpr std::size_t kNewDate = 32;
constexpr std::size_t kNewResolution = 36;
constexpr std::size_t kNewSource = 45;
constexpr std::size_t kNewComment = 88;
constexpr std::size_t kNewCatalog = 218;
constexpr std::size_t kNewMethod = 264;
// The method text ends at byte 312 and the four bytes after it at 316, well inside the 512-byte
// header, so reads at these offsets stay within `raw`.
static_assert(kNewMethod + 48 + 4 /* planes */ <= kGramsNewHeaderSize);

// Offsets of the old header.
constexpr std::size_t kOldExponent = 2;
constexpr std::size_t kOldPointCount = 4;
constexpr std::size_t kOldFirstX = 8;
constexpr std::size_t kOldLastX = 12;
constexpr std::size_t kOldYear = 18;
constexpr std::size_t kOldMonth = 20;
constexpr std::size_t kOldDay = 21;
constexpr std::size_t kOldHour = 22;
constexpr std::size_t kOldMinute = 23;
constexpr std::size_t kOldResolution = 24;
constexpr std::size_t kOldComment = 64;
constexpr std::size_t kOldCatalog = 194;
// The catalog text is the last field: 194 + 30 = 224, exactly the end of the old header.
static_assert(kOldCatalog + 30 == kGramsOldHeaderSize);

constexpr std::uint8_t kFloatExponent = 0x80;  // Y values (and X values) are IEEE floats

// Copies a text field of `width` bytes and ends it at its last byte.
template <std::size_t N>
void TakeField(const unsigned char* raw, std::size_t offset, std::size_t width, char (&text)[N]) {
  // Clearing the whole array first leaves zeros behind a field narrower than its array, as the old
  // 8-byte resolution is in its 9 bytes.
  std::memset(text, 0, N);
  const std::size_t kept = std::min(width, N);
  std::memcpy(text, raw + offset, kept);
  // The last byte copied gives way to the terminator, so a 130-byte comment keeps at most 129
  // characters.
  text[kept - 1] = '\0';
}

void PutText(unsigned char* raw, std::size_t offset, const std::string& text, std::size_t cut) {
  // No terminator is copied. The caller passes a zeroed image and a `cut` one below the field
  // width (8 of 9, 129 of 130), so a zero byte remains behind the text.
  std::memcpy(raw + offset, text.data(), std::min(text.size(), cut));
}

// Minutes take bits 0-5, hours 6-10, days 11-15, months 16-19 and the year the rest; 14:30 gives
// 30 | 14 << 6 = 926 in the low bits. `Read` takes the same layout apart, so both must change
// together.
std::uint32_t PackedDateOfNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // A zero date reads back as "0/0/0 00:00".
  if (local == nullptr) return 0;
  return static_cast<std::uint32_t>(local->tm_min) |
         static_cast<std::uint32_t>(local->tm_hour) << 6 |
         static_cast<std::uint32_t>(local->tm_mday) << 11 |
         static_cast<std::uint32_t>(local->tm_mon + 1) << 16 |
         static_cast<std::uint32_t>(local->tm_year + 1900) << 20;
}

}  // namespace

// `count` must not be zero, as it divides the span. A run from 0 to 10 minutes with 1200 points
// gives 600 / 1200, or 0.5 seconds per point.
std::string GramsResolutionText(double first_minutes, double last_minutes, std::int64_t count) {
  char text[kNumberTextCapacity];
  FormatNumber((last_minutes - first_minutes) * 60 / static_cast<double>(count), text, 5,
               kNumberTrimmed);
  return std::string(text, strnlen(text, kGramsResolutionCapacity));
}

// Two bytes are read first, because the version byte decides how long the rest is. `parsed` is set
// before anything can fail, so the MS class, which opens only an unparsed header, keeps the first
// failure instead of reading again.
std::int16_t TGramsHeader::Read(std::istream& input, std::int64_t file_length) {
  parsed = true;
  type = kNotADataFile;
  // A seek on a stream still marked as failed would do nothing.
  input.clear();
  input.seekg(0);
  if (file_length < 2 || !input.read(reinterpret_cast<char*>(raw.data()), 2)) {
    input.clear();
    return kStatusReadFailure;
  }
  const char version = static_cast<char>(raw[kNewVersion]);
  if (version != kGramsLittleEndian && version != kGramsBigEndian && version != kGramsOldVersion)
    return kStatusNotImplemented;
  // `Size()` depends on `old`, so this must come before the length check below.
  old = version == kGramsOldVersion;
  bigEndian = version == kGramsBigEndian;
  if (file_length < Size() || !input.read(reinterpret_cast<char*>(raw.data()) + 2,
                                          static_cast<std::streamsize>(Size() - 2))) {
    input.clear();
    return kStatusReadFailure;
  }
  const GramsBytesIn in{raw.data(), bigEndian};
  flags = in.Byte(kNewFlags);
  if (old) {
    // The old form holds the exponent in 16 bits; the low byte is kept, so 0x0080 becomes -128
    // just as the new form's byte 0x80 does.
    exponent = static_cast<std::int8_t>(in.Short(kOldExponent));
    // The old form stores its count as a float. The range is tested before the cast, since
    // converting a NaN or an oversized float to an integer is undefined; such counts become -1.
    const float count = in.Float(kOldPointCount);
    pointCount = std::isfinite(count) && count >= 0 && count <= INT32_MAX
                     ? static_cast<std::int64_t>(count)
                     : -1;
    firstX = in.Float(kOldFirstX);
    lastX = in.Float(kOldLastX);
    subfileCount = 0;
    // Hours and minutes are not padded here: five past nine gives "9:5", where the new form below
    // gives "09:05".
    std::snprintf(dateText, sizeof dateText, "%u/%u/%u %u:%u", unsigned{in.Byte(kOldMonth)},
                  unsigned{in.Byte(kOldDay)},
                  unsigned{static_cast<std::uint16_t>(in.Short(kOldYear))},
                  unsigned{in.Byte(kOldHour)}, unsigned{in.Byte(kOldMinute)});
    TakeField(raw.data(), kOldResolution, 8, resolution);
    TakeField(raw.data(), kOldComment, 130, comment);
    TakeField(raw.data(), kOldCatalog, 30, catalog);
  } else {
    exponent = static_cast<std::int8_t>(in.Byte(kNewExponent));
    pointCount = in.Int(kNewPointCount);
    // In an "L" file these doubles are big-endian like every other number, or the time axis
    // would be meaningless.
    firstX = in.Double(kNewFirstX);
    lastX = in.Double(kNewLastX);
    subfileCount = in.Int(kNewSubfileCount);
    // Unsigned, so that shifting the year down brings in no sign bits.
    const auto date = static_cast<std::uint32_t>(in.Int(kNewDate));
    std::snprintf(dateText, sizeof dateText, "%u/%u/%u %02u:%02u", (date >> 16) & 0xF,
                  (date >> 11) & 0x1F, date >> 20, (date >> 6) & 0x1F, date & 0x3F);
    TakeField(raw.data(), kNewResolution, 9, resolution);
    TakeField(raw.data(), kNewSource, 9, source);
    TakeField(raw.data(), kNewComment, 130, comment);
    TakeField(raw.data(), kNewCatalog, 30, catalog);
    TakeField(raw.data(), kNewMethod, 48, method);
  }
  // A scan run needs both flags. The MS writer's 212 is 128 + 64 + 16 + 4, which sets them and the
  // multi-file bit and so reads back as MS when its subfile count is not zero.
  const bool all_axes = (flags & kGramsSubfileX) != 0 && (flags & kGramsXGiven) != 0;
  if ((flags & kGramsMultiFile) != 0 && all_axes && !old && subfileCount != 0)
    type = kFormatGramsMs;
  else if ((flags & kGramsMultiFile) == 0 || (all_axes && old))
    type = kFormatGramsGc;
  // The status is good even when no format matched and `type` still says so; callers must check
  // `Type()` as well.
  return kStatusOk;
}

// The image starts zeroed, so fields not set here, such as source, catalog and method, read back
// as empty texts.
bool TGramsHeader::Write(std::ostream& output, const GramsHeaderFields& fields) {
  std::array<unsigned char, kGramsNewHeaderSize> image{};
  unsigned char* raw = image.data();
  raw[kNewFlags] = fields.flags;
  raw[kNewVersion] = kGramsLittleEndian;
  raw[kNewExperimentType] = fields.experimentType;
  raw[kNewExponent] = kFloatExponent;
  PutGramsNumber(raw, kNewPointCount, fields.pointCount);
  PutGramsNumber(raw, kNewFirstX, fields.firstX);
  PutGramsNumber(raw, kNewLastX, fields.lastX);
  PutGramsNumber(raw, kNewSubfileCount, fields.subfileCount);
  raw[kNewXType] = fields.xType;
  raw[kNewZType] = fields.zType;
  PutGramsNumber(raw, kNewDate, PackedDateOfNow());
  PutText(raw, kNewResolution, fields.resolution, kGramsResolutionCapacity);
  PutText(raw, kNewComment, fields.comment, kGramsCommentCapacity);
  // The MS writer calls this after its scans, which start at byte 512, because only then are the
  // count and last time known. The stream is left just behind the header, not at the end of the
  // file.
  output.seekp(0);
  output.write(reinterpret_cast<const char*>(raw), kGramsNewHeaderSize);
  return static_cast<bool>(output);
}

}  // namespace dorax
