// Decoding and encoding ChemStation scan records.
#include "datafiles/core/chemstation/hp_spectrum.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_codes.h"

namespace dorax {

namespace {

// The value at offset 6 as the writer states it.
constexpr std::uint16_t kValue6BeyondPairs = 6;
constexpr int kValue6Offset = 6;
constexpr int kValue8Offset = 8;
constexpr std::uint16_t kWrittenValue8 = 1;

// A read that ends early counts as a failure, so the callers never decode a partly filled buffer.
bool ReadInto(std::istream& input, std::int64_t position, std::uint8_t* bytes, std::int64_t size) {
  return input.seekg(position) &&
         input.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace

std::int16_t THpSpectrum::Read(std::istream& input, std::int64_t position, std::int64_t read_size,
                               std::int64_t file_length) {
  if (position < 0 || read_size < kMsRecordHeadSize || position + read_size > file_length)
    return kStatusReadFailure;
  try {
    // The buffer may be larger than this read and hold bytes of an earlier record behind it. What
    // is valid is therefore judged by read_size, not by the buffer's size.
    if (static_cast<std::int64_t>(buffer_.size()) < read_size)
      buffer_.resize(static_cast<std::size_t>(read_size));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  if (!ReadInto(input, position, buffer_.data(), read_size)) return kStatusReadFailure;

  const std::uint8_t* head = buffer_.data();
  // Checked before a field is assigned, so a record refused here leaves the previous scan's values
  // in place.
  if (!MsRecordLengthAgrees(head)) return kStatusReadFailure;
  recordWords = ReadBE16(head);
  time = ReadBE32AsDouble(head + kMsRecordTimeOffset);
  value6 = ReadBE16(head + kValue6Offset);
  value8 = ReadBE16(head + kValue8Offset);
  value10 = ReadBE16(head + kMsRecordFlagWordOffset);
  storedPairs = ReadBE16(head + kMsRecordPairCountOffset);
  baseMass = ReadBE16(head + kMsRecordBaseMzOffset) / kMsMzUnitsPerMass;
  baseAbundance = DecodeAbundance(head + kMsRecordBaseAbundanceOffset);

  // The pairs must be in the file; the record's tail is not needed.
  const std::int64_t pairs_end = kMsRecordHeadSize + kMsPairSize * std::int64_t{storedPairs};
  if (pairs_end > read_size) {
    if (position + pairs_end > file_length) return kStatusReadFailure;
    try {
      // Resizing keeps the bytes already read, and only the remainder is fetched. It may move the
      // buffer, so head must not be used after this.
      buffer_.resize(static_cast<std::size_t>(pairs_end));
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
    if (!ReadInto(input, position + read_size, buffer_.data() + read_size, pairs_end - read_size))
      return kStatusReadFailure;
  }

  masses.clear();
  abundances.clear();
  lowMass = DBL_MAX;
  highMass = DBL_MIN;
  try {
    masses.reserve(storedPairs);
    abundances.reserve(storedPairs);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  // Walks from the last pair to the first, which undoes the reversal made by Write and gives the
  // masses in ascending order for files written that way.
  for (int i = storedPairs - 1; i >= 0; --i) {
    const std::uint8_t* pair = buffer_.data() + kMsRecordHeadSize + kMsPairSize * i;
    const double abundance = DecodeAbundance(pair + 2);
    if (abundance == 0) continue;
    const double mass = ReadBE16(pair) / kMsMzUnitsPerMass;
    masses.push_back(mass);
    abundances.push_back(abundance);
    lowMass = std::min(lowMass, mass);
    highMass = std::max(highMass, mass);
  }
  // With no pair kept, the starting values of the search must not get out as a mass range. The
  // base peak stated in the record's head is dropped as well.
  if (masses.empty()) lowMass = highMass = baseMass = baseAbundance = 0;
  return kStatusOk;
}

// Builds the whole record in memory and writes it in one piece. The scan's arrays must hold
// pointCount elements; the mass range in the scan is not stored.
std::int16_t THpSpectrum::Write(std::ostream& output, std::int64_t position,
                                const HpScanToWrite& scan) {
  const std::int64_t n = scan.pointCount;
  const std::size_t size = static_cast<std::size_t>(HpRecordSize(n));
  try {
    // The zero fill matters for the fields not set below: the flag word goes out as 0, so a
    // written scan reads back without the scan flag.
    buffer_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  std::uint8_t* record = buffer_.data();
  // Lengths are counted in 16-bit words, two for each pair. For 50 pairs the value at offset 6 is
  // 2 * 50 + 6 = 106.
  WriteBE16(static_cast<std::uint16_t>(2 * n + kMsRecordWordsBeyondPairs), record);
  WriteDoubleBE32(scan.time, record + kMsRecordTimeOffset);
  WriteBE16(static_cast<std::uint16_t>(2 * n + kValue6BeyondPairs), record + kValue6Offset);
  WriteBE16(kWrittenValue8, record + kValue8Offset);
  WriteBE16(scan.pointCount, record + kMsRecordPairCountOffset);
  WriteMzBE16(scan.baseMass * kMsMzUnitsPerMass, record + kMsRecordBaseMzOffset);
  EncodeAbundance(scan.baseAbundance, record + kMsRecordBaseAbundanceOffset);
  // Array element 0 is the last pair of the file.
  for (std::int64_t k = 0; k < n; ++k) {
    // With three points, element 0 goes to slot 2, element 1 to slot 1 and element 2 to slot 0.
    std::uint8_t* pair = record + kMsRecordHeadSize + kMsPairSize * (n - 1 - k);
    WriteMzBE16(scan.masses[k] * kMsMzUnitsPerMass, pair);
    EncodeAbundance(scan.abundances[k], pair + 2);
  }
  std::uint8_t* tail = record + kMsRecordHeadSize + kMsPairSize * n;
  std::memcpy(tail, kMsRecordTailMarker, sizeof kMsRecordTailMarker);
  WriteDoubleBE32(scan.total, tail + sizeof kMsRecordTailMarker);
  // The position is set for each record, because completing the file moves the stream back to its
  // front and more scans may follow.
  output.seekp(position);
  output.write(reinterpret_cast<const char*>(record), static_cast<std::streamsize>(size));
  return output ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax
