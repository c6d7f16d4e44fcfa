// Decoding the scans of a ZezedIruz RAW function.
#include "datafiles/vendors/zezediruz_raw/lynx_scan.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

// Decodes one scan at a time into `masses` and `abundances`, of which only the first `pointCount`
// elements belong to the current scan, since the vectors grow but do not shrink. Read clears the
// summary values before anything can fail, so a failed read shows no points and not those of the
// scan before.
void TLynxDatFile::Clear() {
  pointCount = 0;
  lowMass = highMass = basePeakMass = basePeakAbundance = 0;
}

std::int16_t TLynxDatFile::Read(std::istream& data, const rawreader::RawIndexEntry& entry,
                                const rawreader::RawFuncInfo* function,
                                const TLynxHeaderTxtFile& header) {
  Clear();
  if (function == nullptr) return kStatusReadFailure;
  const int type = rawreader::data_type(*function);
  int bytes = 0, per_record = 0;
  if ((type != 0 && type != 1) ||
      rawreader::RawDataTypeGeometry(type, &bytes, nullptr, &per_record) != 0)
    return kStatusReadFailure;
  const auto points =
      std::min(static_cast<std::uint32_t>(rawreader::point_count(entry)), kLynxMostPoints);
  // An empty scan succeeds without the data file being touched.
  if (points == 0) return kStatusOk;
  // Rounded up to whole records: at two points a record, 5 points need (5 + 2 - 1) / 2 = 3.
  const std::int64_t records = (points + per_record - 1) / per_record;
  reader_.Measure(data);
  const std::int64_t offset = entry.data_offset;
  if (!reader_.HoldsEntries(offset, records, bytes)) return kStatusReadFailure;
  if (const std::int16_t read =
          reader_.Read(data, offset, static_cast<std::size_t>(records * bytes), records_);
      read != kStatusOk)
    return read;
  try {
    if (masses.size() < points) {
      masses.resize(points);
      abundances.resize(points);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  const auto* record = reinterpret_cast<const unsigned char*>(records_.data());
  std::uint32_t used = 0;
  double low = 0, high = 0;
  // Both loops stop at `points`, so an unused place in the last record is not decoded.
  for (std::uint32_t k = 0; k < points; record += bytes) {
    for (int position = 0; position < per_record && k < points; ++position, ++k) {
      float mass = 0, intensity = 0;
      rawreader::RawDecodePoint(type, &mass, &intensity, record, position);
      if (mass == 0 || intensity == 0) continue;
      const double m = header.Calibrated(mass);
      // The first point kept sets both bounds; compared with the starting 0 alone, the low mass
      // would stay 0 for positive masses.
      if (used == 0 || m < low) low = m;
      if (used == 0 || m > high) high = m;
      // Strictly greater, so among equal intensities the earliest point remains the base peak.
      if (intensity > basePeakAbundance) {
        basePeakAbundance = intensity;
        basePeakMass = m;
      }
      masses[used] = m;
      abundances[used] = intensity;
      ++used;
    }
  }
  // Fits 16 bits because `points` was held to 65,535.
  pointCount = static_cast<std::uint16_t>(used);
  lowMass = low;
  highMass = high;
  return kStatusOk;
}

}  // namespace dorax
