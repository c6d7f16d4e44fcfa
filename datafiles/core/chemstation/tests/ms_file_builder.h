// Builds ChemStation GC/MS files byte by byte for tests: header, directory and scan records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"

// Turns a list of scans into the bytes of a GC/MS file held in memory. bytes() fills a zeroed
// header block, reserves a directory with one entry per scan, then appends each scan's record and
// points its directory entry at it. File positions go through MsOffsetToWord before they are
// stored. The m/z and abundance of a pair are written as given, already scaled and packed, so a
// test decides the exact bits.
struct MsTestPair {
  std::uint16_t stored_mz;  // m/z x 20
  std::uint16_t packed_abundance;
};

struct MsTestScan {
  std::uint32_t time_ms = 0;
  std::vector<MsTestPair> pairs;  // in file order
};

struct MsTestFile {
  std::string sample_name = "sample";
  std::string sample_info = "info";
  std::string instrument = "5975";
  std::string date = "18 Dec 2008";
  std::vector<MsTestScan> scans;
  std::int64_t directory_count_override = -1;  // a scan count other than the number of scans

  // The directory after the header block, the records after the directory.
  std::string bytes() const {
    std::vector<std::uint8_t> file(kMsLibraryHeaderSize, 0);
    WriteBE32(static_cast<std::uint32_t>(kMsGcMsKindCode) << 16, &file[kMsKindOffset]);
    TextToSlot(sample_name.c_str(), kMsSampleNameMax, &file[kMsSampleNameOffset]);
    TextToSlot(sample_info.c_str(), kMsSampleInfoMax, &file[kMsSampleInfoOffset]);
    TextToSlot(instrument.c_str(), kMsInstrumentMax, &file[kMsInstrumentOffset]);
    TextToSlot(date.c_str(), kMsDateMax, &file[kMsDateOffset]);
    WriteBE32(MsOffsetToWord(kMsLibraryHeaderSize), &file[kMsDirectoryWordOffset]);
    // An override of 0 or more changes only this header field. The directory and the records still
    // follow scans.size(), so a test can make the count disagree with the content.
    std::uint32_t count = directory_count_override >= 0
                              ? static_cast<std::uint32_t>(directory_count_override)
                              : static_cast<std::uint32_t>(scans.size());
    WriteBE32(count, &file[kMsScanCountOffset]);
    if (!scans.empty()) {
      WriteBE32(scans.front().time_ms, &file[kMsFirstTimeOffset]);
      WriteBE32(scans.back().time_ms, &file[kMsLastTimeOffset]);
    }
    std::size_t record = file.size() + kMsDirectoryEntrySize * scans.size();
    file.resize(record);
    for (std::size_t s = 0; s < scans.size(); ++s) {
      // This pointer must be used up before the resize below, which may move the buffer.
      std::uint8_t* entry = &file[kMsLibraryHeaderSize + kMsDirectoryEntrySize * s];
      // The record is appended after this, so the current size is the offset where it will start.
      WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(file.size())), entry);
      WriteBE32(scans[s].time_ms, entry + 4);
      std::size_t start = file.size();
      std::size_t n = scans[s].pairs.size();
      file.resize(start + kMsRecordHeadSize + kMsPairSize * n + kMsRecordTailSize, 0);
      std::uint8_t* head = &file[start];
      // A scan of 3 pairs stores 20 here; the value fits 16 bits up to 32760 pairs.
      WriteBE16(static_cast<std::uint16_t>(2 * n + 14), head);
      WriteBE32(scans[s].time_ms, head + kMsRecordTimeOffset);
      WriteBE16(static_cast<std::uint16_t>(n), head + kMsRecordPairCountOffset);
      for (std::size_t k = 0; k < n; ++k) {
        WriteBE16(scans[s].pairs[k].stored_mz, head + kMsRecordHeadSize + kMsPairSize * k);
        WriteBE16(scans[s].pairs[k].packed_abundance,
                  head + kMsRecordHeadSize + kMsPairSize * k + 2);
      }
    }
    return std::string(file.begin(), file.end());
  }
};
