// TGramsHeader: the main header of an SPC file, the new 512-byte form ("K", "L") and the old
// 224-byte form ("M"), read and written field by field at its offsets.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace dorax {

constexpr std::int64_t kGramsNewHeaderSize = 512;  // main header of versions "K" and "L"
constexpr std::int64_t kGramsOldHeaderSize = 224;  // main header of version "M"

constexpr char kGramsLittleEndian = 'K';  // version byte: new header, little-endian numbers
constexpr char kGramsBigEndian = 'L';     // version byte: new header, big-endian numbers
constexpr char kGramsOldVersion = 'M';    // version byte: old header

// Main header flag bits.
constexpr std::uint8_t kGramsShortY = 1;     // Y values are 16-bit integers
constexpr std::uint8_t kGramsMultiFile = 4;  // more than one subfile
constexpr std::uint8_t kGramsSubfileX = 64;  // each subfile holds its own X array
constexpr std::uint8_t kGramsXGiven = 128;   // X values are stored, not spaced evenly

constexpr int kGramsCommentCapacity = 129;   // characters of the comment field, less its end
constexpr int kGramsResolutionCapacity = 8;  // characters of the resolution text the writers fill

// The resolution text of a written run of `count` points or scans: its seconds per point.
std::string GramsResolutionText(double first_minutes, double last_minutes, std::int64_t count);

// What the writers put into the header they write.
struct GramsHeaderFields {
  std::uint8_t flags = 0;
  std::uint8_t experimentType = 0;
  std::int32_t pointCount = 0;
  double firstX = 0;  // minutes
  double lastX = 0;
  std::int32_t subfileCount = 0;
  std::uint8_t xType = 0;
  std::uint8_t zType = 0;
  std::string resolution;  // cut to 8 characters
  std::string comment;     // cut to 129 characters
};

class TGramsHeader {
 public:
  // Reads the header at the start of the file: status 1 when the file is shorter than its header,
  // 2 for a version other than "K", "L" and "M".
  std::int16_t Read(std::istream& input, std::int64_t file_length);
  // 23 (GC), 24 (MS) or 100 by the flags, the header form and the subfile count; 100 unread.
  std::int16_t Type() const { return type; }
  std::int64_t Size() const { return old ? kGramsOldHeaderSize : kGramsNewHeaderSize; }

  // Writes a new little-endian header at byte 0 with `fields` and the packed local date of now;
  // false when the stream fails.
  static bool Write(std::ostream& output, const GramsHeaderFields& fields);

  std::array<unsigned char, kGramsNewHeaderSize> raw{};
  std::int16_t type = 100;
  bool parsed = false;
  bool old = false;        // the 224-byte form
  bool bigEndian = false;  // version "L"
  std::uint8_t flags = 0;
  std::int8_t exponent = 0;
  double firstX = 0;  // minutes
  double lastX = 0;
  std::int64_t pointCount = 0;
  std::int32_t subfileCount = 0;  // 0 in an old header
  char dateText[40] = {};
  double samplingRate = -DBL_MAX;  // points or scans per second, set by the class
  // The texts at their field widths, each ended at its last byte.
  char resolution[9] = {};
  char source[9] = {};
  char comment[130] = {};
  char catalog[30] = {};
  char method[48] = {};
};

}  // namespace dorax
