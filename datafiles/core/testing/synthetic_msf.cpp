// .MSF bytes of a synthetic scan list: length-prefixed little-endian records, a header record of
// ours, one scan record per scan and an end record, with the damage a test asks for.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "datafiles/core/testing/synthetic_scans.h"

namespace {

constexpr std::uint8_t kHeaderKind = 8;
constexpr std::uint8_t kScanKind = 9;
constexpr std::uint8_t kEndKind = 10;
constexpr std::size_t kKindOffset = 4;         // one byte after the record length
constexpr std::size_t kAreaAOffset = 8;        // length of the first header area
constexpr std::size_t kAreaBOffset = 28;       // length of the second header area
constexpr std::size_t kTicksOffset = 32;       // scan time in 64-microsecond ticks
constexpr std::size_t kLowestMassOffset = 36;  // float
constexpr std::size_t kHighestMassOffset = 40;
constexpr std::size_t kScaleOffset = 44;  // float divisor of the stored abundances
constexpr std::int32_t kAreaA = 28;       // our first area: bytes 0-27 of the record
constexpr std::int32_t kAreaB = 20;       // our second area: bytes 28-47, the points follow
constexpr std::size_t kPointSize = 8;     // float m/z, float abundance
constexpr const char kHeaderText[] = "Synthetic run: made-up spectra, not measured";

void put32(std::string& file, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) file[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

void put_float(std::string& file, std::size_t at, float value) {
  put32(file, at, std::bit_cast<std::uint32_t>(value));
}

// Appends a record of `kind` with `length` bytes in all (zeroed content); answers its position.
std::size_t append_record(std::string& file, std::uint8_t kind, std::size_t length) {
  const std::size_t at = file.size();
  file.resize(at + length, '\0');
  put32(file, at, static_cast<std::uint32_t>(length));
  file[at + kKindOffset] = static_cast<char>(kind);
  return at;
}

std::size_t damaged_offset(MsfField field) {
  switch (field) {
    case MsfField::length:
      return 0;
    case MsfField::area_a:
      return kAreaAOffset;
    case MsfField::area_b:
      return kAreaBOffset;
  }
  return 0;
}

}  // namespace

std::string msf_data_file(const std::vector<SyntheticScan>& scans, const MsfWriteOptions& options) {
  // The mass range of the run, as an instrument states its scan range in every record.
  int lowest = 0;
  int highest = 0;
  bool any = false;
  for (const SyntheticScan& scan : scans)
    for (auto [mz, counts] : scan.points) {
      lowest = any ? std::min(lowest, mz) : mz;
      highest = any ? std::max(highest, mz) : mz;
      any = true;
    }

  std::string file;
  const std::size_t header = append_record(file, kHeaderKind, kKindOffset + 1 + sizeof kHeaderText);
  std::copy(std::begin(kHeaderText), std::end(kHeaderText),
            file.begin() + header + kKindOffset + 1);

  for (std::size_t s = 0; s < scans.size(); ++s) {
    if (options.foreign_before_scan == static_cast<int>(s))
      append_record(file, options.foreign_kind, 8);
    const SyntheticScan& scan = scans[s];
    const std::size_t at =
        append_record(file, kScanKind, kAreaA + kAreaB + kPointSize * scan.points.size());
    put32(file, at + kAreaAOffset, static_cast<std::uint32_t>(kAreaA));
    put32(file, at + kAreaBOffset, static_cast<std::uint32_t>(kAreaB));
    put32(file, at + kTicksOffset,
          static_cast<std::uint32_t>(std::lround(scan.time_ms * 1000.0 / 64.0)));
    put_float(file, at + kLowestMassOffset, static_cast<float>(lowest) + options.mz_offset);
    put_float(file, at + kHighestMassOffset, static_cast<float>(highest) + options.mz_offset);
    put_float(file, at + kScaleOffset, options.abundance_scale);
    std::size_t point = at + kAreaA + kAreaB;
    for (auto [mz, counts] : scan.points) {
      put_float(file, point, static_cast<float>(mz) + options.mz_offset);
      put_float(file, point + 4, static_cast<float>(counts * options.abundance_scale));
      point += kPointSize;
    }
    if (options.damaged_scan == static_cast<int>(s))
      put32(file, at + damaged_offset(options.damaged_field),
            static_cast<std::uint32_t>(options.damaged_value));
  }
  if (options.end_record) append_record(file, kEndKind, kKindOffset + 1);
  return file;
}
