// SPC files built by the tests from the byte layout, in either byte order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace grams_testing {

// A byte image whose numbers are put in the file's byte order.
class SpcBytes {
 public:
  SpcBytes(std::size_t size, bool big_endian) : bytes_(size, '\0'), big_(big_endian) {}

  template <typename T>
  void Put(std::size_t offset, T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    if (big_) std::reverse(raw, raw + sizeof raw);
    if (bytes_.size() < offset + sizeof raw) bytes_.resize(offset + sizeof raw);
    std::memcpy(&bytes_[offset], raw, sizeof raw);
  }
  template <typename T>
  void Append(T value) {
    Put(bytes_.size(), value);
  }
  void Text(std::size_t offset, const std::string& text) {
    bytes_.replace(offset, text.size(), text);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool big_;
};

inline std::uint32_t FloatWord(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// The packed date of a new header.
inline std::uint32_t PackedDate(unsigned year, unsigned month, unsigned day, unsigned hour,
                                unsigned minute) {
  return minute | hour << 6 | day << 11 | month << 16 | year << 20;
}

// A one-subfile file: versions "K" and "L" with the 512-byte header, "M" with the 224-byte one.
struct GcFixture {
  char version = 'K';
  std::uint8_t flags = 128;
  std::int8_t exponent = -128;  // the subfile's
  double first = 0;             // minutes
  double last = 2;
  std::vector<float> x = {0, 1, 2};  // stored when flag 128 is set
  std::vector<std::uint32_t> y = {FloatWord(1.5f), FloatWord(-2), FloatWord(8.25f)};  // 16-bit
                                                                                      // with flag 1
  std::optional<std::int32_t> count;  // the number of Y values unless set
  std::string comment = "sample 7";
  std::string source = "detector";
  std::string resolution = "60";
  std::size_t length = std::string::npos;  // file length, cut or padded with zeros

  std::string bytes() const {
    const bool old = version == 'M';
    const std::size_t header_size = old ? 224 : 512;
    SpcBytes file(header_size, version == 'L');
    const std::int32_t points = count.value_or(static_cast<std::int32_t>(y.size()));
    file.Put<std::uint8_t>(0, flags);
    file.Put<char>(1, version);
    if (old) {
      file.Put<std::int16_t>(2, 0);
      file.Put<float>(4, static_cast<float>(points));
      file.Put<float>(8, static_cast<float>(first));
      file.Put<float>(12, static_cast<float>(last));
      file.Put<std::int16_t>(18, 1998);
      file.Put<std::uint8_t>(20, 3);
      file.Put<std::uint8_t>(21, 14);
      file.Put<std::uint8_t>(22, 9);
      file.Put<std::uint8_t>(23, 5);
      file.Text(24, resolution);
      file.Text(64, comment);
    } else {
      file.Put<std::uint8_t>(2, 2);
      file.Put<std::int32_t>(4, points);
      file.Put<double>(8, first);
      file.Put<double>(16, last);
      file.Put<std::int32_t>(24, 1);
      file.Put<std::uint32_t>(32, PackedDate(2024, 11, 5, 7, 3));
      file.Text(36, resolution);
      file.Text(45, source);
      file.Text(88, comment);
    }
    if ((flags & 128) != 0)
      for (float value : x) file.Append(value);
    const std::size_t sub = file.bytes().size();
    file.Put<std::uint8_t>(sub, 137);
    file.Put<std::int8_t>(sub + 1, exponent);
    file.Put<std::int32_t>(sub + 16, 0);
    file.Put<std::int32_t>(sub + 28, 0);
    for (std::uint32_t word : y) {
      if ((flags & 1) != 0)
        file.Append(static_cast<std::uint16_t>(word));
      else
        file.Append(word);
    }
    std::string bytes = file.bytes();
    if (length != std::string::npos) bytes.resize(length);
    return bytes;
  }
};

// One scan of a Grams MS run.
struct MsSubfile {
  std::int16_t index;
  float minutes;
  std::vector<float> masses;
  std::vector<float> abundances;
  std::optional<std::int32_t> count;  // the number of masses unless set
};

// The ".spc" of a run: one subfile per scan, each with its masses (X) and abundances (Y).
struct MsFixture {
  std::uint8_t flags = 212;
  double first = 1;
  double last = 3;
  std::vector<MsSubfile> subfiles = {
      {0, 1, {50, 51, 52}, {10, 300, 20}, {}},
      {1, 2, {60, 61}, {5, 6}, {}},
      {2, 3, {70}, {70}, {}},
  };
  std::optional<std::int32_t> subfile_count;  // the number of subfiles unless set
  char version = 'K';                         // "L": every number big-endian, in both files

  std::string bytes() const {
    SpcBytes file(512, version == 'L');
    file.Put<std::uint8_t>(0, flags);
    file.Put<char>(1, version);
    file.Put<std::uint8_t>(2, 9);
    file.Put<std::uint8_t>(3, 0x80);
    file.Put<double>(8, first);
    file.Put<double>(16, last);
    file.Put<std::int32_t>(24, subfile_count.value_or(static_cast<std::int32_t>(subfiles.size())));
    for (const MsSubfile& s : subfiles) {
      const std::size_t at = file.bytes().size();
      file.Put<std::uint8_t>(at, 0);
      file.Put<std::uint8_t>(at + 1, 0x80);
      file.Put<std::int16_t>(at + 2, s.index);
      file.Put<float>(at + 4, s.minutes);
      file.Put<std::int32_t>(at + 16, s.count.value_or(static_cast<std::int32_t>(s.masses.size())));
      file.Put<std::int32_t>(at + 28, 0);
      for (float m : s.masses) file.Append(m);
      for (float a : s.abundances) file.Append(a);
    }
    return file.bytes();
  }

  // The ".cgm" that matches: one point per subfile at its time, valued the sum of its
  // abundances.
  GcFixture chromatogram() const {
    GcFixture trace;
    trace.version = version;
    trace.first = first;
    trace.last = last;
    trace.x.clear();
    trace.y.clear();
    for (const MsSubfile& s : subfiles) {
      float total = 0;
      for (float a : s.abundances) total += a;
      trace.x.push_back(s.minutes);
      trace.y.push_back(FloatWord(total));
    }
    return trace;
  }
};

}  // namespace grams_testing
