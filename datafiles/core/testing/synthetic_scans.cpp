// DATA.MS bytes of a synthetic scan list, written record by record with the ChemStation codec.
#include "datafiles/core/testing/synthetic_scans.h"

#include <algorithm>
#include <cstdint>

#include "datafiles/core/chemstation/ms_format.h"

namespace {

// Each point takes two words, so a scan of 3 points stores a length of 2 * 3 + 14 = 20 and an
// empty scan stores 14. The constant has to agree with the head and tail sizes that append_record
// reserves.
constexpr int kRecordWordsBeyondPairs = 14;  // record length in words is 2 n + this

// Grows the file by one zeroed record and fills it in place, so a field not written here stays
// zero. The resize may move the buffer, which is why head is taken after it and why a caller must
// not keep pointers into file across the call.
void append_record(const SyntheticScan& scan, std::vector<std::uint8_t>& file) {
  const std::size_t n = scan.points.size();
  const std::size_t start = file.size();
  file.resize(start + kMsRecordHeadSize + kMsPairSize * n + kMsRecordTailSize, 0);
  std::uint8_t* head = &file[start];
  // The length field has 16 bits, so it holds scans of up to 32760 points (2 * 32760 + 14 =
  // 65534).
  WriteBE16(static_cast<std::uint16_t>(2 * n + kRecordWordsBeyondPairs), head);
  WriteBE32(scan.time_ms, head + kMsRecordTimeOffset);
  WriteBE16(static_cast<std::uint16_t>(n), head + kMsRecordPairCountOffset);
  auto base = std::max_element(scan.points.begin(), scan.points.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  // An empty scan has no base peak, and its two fields keep their zeros. Among equal abundances
  // max_element picks the first point.
  if (base != scan.points.end()) {
    WriteMzBE16(base->first * kMsMzUnitsPerMass, head + kMsRecordBaseMzOffset);
    EncodeAbundance(base->second, head + kMsRecordBaseAbundanceOffset);
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::uint8_t* pair = head + kMsRecordHeadSize + kMsPairSize * k;
    WriteMzBE16(scan.points[k].first * kMsMzUnitsPerMass, pair);
    EncodeAbundance(scan.points[k].second, pair + 2);
  }
  std::uint8_t* tail = head + kMsRecordHeadSize + kMsPairSize * n;
  std::copy(std::begin(kMsRecordTailMarker), std::end(kMsRecordTailMarker), tail);
  // The total comes from the scan as given and is not summed from its points, so the two may
  // differ.
  WriteDoubleBE32(scan.total, tail + sizeof kMsRecordTailMarker);
}

}  // namespace

std::string ms_data_file(const std::vector<SyntheticScan>& scans) {
  std::vector<std::uint8_t> file(kMsLibraryHeaderSize, 0);
  std::uint8_t* header = file.data();
  WriteBE32(static_cast<std::uint32_t>(kMsGcMsKindCode) << 16, header + kMsKindOffset);
  TextToSlot("GC / MS Data File", kMsKindTextMax, header + kMsKindTextOffset);
  TextToSlot("Synthetic example run", kMsSampleNameMax, header + kMsSampleNameOffset);
  TextToSlot("made-up spectra, not measured", kMsSampleInfoMax, header + kMsSampleInfoOffset);
  TextToSlot("synthetic", kMsOperatorMax, header + kMsOperatorOffset);
  TextToSlot("01 Jan 2024", kMsDateMax, header + kMsDateOffset);
  TextToSlot("none", kMsInstrumentMax, header + kMsInstrumentOffset);
  TextToSlot("GC", kMsInletMax, header + kMsInletOffset);
  WriteBE32(MsOffsetToWord(kMsLibraryHeaderSize), header + kMsDirectoryWordOffset);
  // The directory's size follows from the scan count alone, so the first record's position is
  // known before any record exists.
  const std::size_t directory_end = kMsLibraryHeaderSize + kMsDirectoryEntrySize * scans.size();
  WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(directory_end)),
            header + kMsFirstRecordWordOffset);
  WriteBE32(static_cast<std::uint32_t>(scans.size()), header + kMsScanCountOffset);
  // An empty list leaves times and totals zero. First and last time are taken by position, so the
  // list should be in time order.
  if (!scans.empty()) {
    WriteBE32(scans.front().time_ms, header + kMsFirstTimeOffset);
    WriteBE32(scans.back().time_ms, header + kMsLastTimeOffset);
    auto [smallest, largest] = std::minmax_element(
        scans.begin(), scans.end(),
        [](const SyntheticScan& a, const SyntheticScan& b) { return a.total < b.total; });
    WriteDoubleBE32(largest->total, header + kMsMaxTicOffset);
    WriteDoubleBE32(smallest->total, header + kMsMinTicOffset);
  }

  // Space for the whole directory comes first, because records are appended at the end of the
  // file. The resize may move the buffer, so header is not used from here on.
  file.resize(directory_end, 0);
  for (std::size_t s = 0; s < scans.size(); ++s) {
    std::uint8_t* entry = &file[kMsLibraryHeaderSize + kMsDirectoryEntrySize * s];
    // The size before appending is the offset at which this scan's record will start. The entry is
    // completed before append_record, which may move the buffer under the pointer.
    WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(file.size())), entry);
    WriteBE32(scans[s].time_ms, entry + 4);
    WriteDoubleBE32(scans[s].total, entry + 8);
    append_record(scans[s], file);
  }
  return std::string(file.begin(), file.end());
}
