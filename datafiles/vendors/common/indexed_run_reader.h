// IndexedRunReader: what every vendor run with a header, a scan index and whole scans does alike
// when read: the index checked against the file, the end of the scans and one scan read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <new>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"

namespace dorax::vendor {

class IndexedRunReader {
 public:
  std::size_t current() const { return binding_.current(); }

  // Reads the header (Header::Parse takes its `header_size` bytes and sets its status) and the
  // index on the first call only and answers what they gave every time; then, for a scan read,
  // takes the scan the request names as the current one and loads it through `load(scan)`
  // unless only its total intensity is asked for.
  template <class Header, class Index, class Load>
  std::int16_t Bind(std::istream& input, const ReadRequest* request, Header& header,
                    std::size_t header_size, Index& index, std::size_t entry_size, Load load) {
    return binding_.Bind(
        request, [&] { return Open(input, header, header_size, index, entry_size); },
        [&] {
          return ScanNumbers{header.firstScan, header.scanCount};
        },
        load);
  }

  // Reads the scan whole, from its entry's position to the next entry's (or the end of the
  // scans), which must lie inside the file, and hands its bytes to `decode(data, size)`; the
  // scan last decoded is kept and not read again.
  template <class Entries, class Decode>
  std::int16_t LoadScan(std::istream& input, const Entries& entries, std::size_t scan,
                        Decode decode) {
    return binding_.Keep(scan, [&]() -> std::int16_t {
      const std::int64_t start = entries[scan].position;
      const std::int64_t end = scan + 1 < entries.size() ? entries[scan + 1].position : endOfScans_;
      if (end < start) return kStatusReadFailure;
      const auto length = static_cast<std::size_t>(end - start);
      if (const std::int16_t read = reader_.Read(input, start, length, bytes_); read != kStatusOk)
        return read;
      return decode(bytes_.data(), length);
    });
  }

 private:
  // The header, then every index entry, each checked against the file before it is allocated.
  template <class Header, class Index>
  std::int16_t Open(std::istream& input, Header& header, std::size_t header_size, Index& index,
                    std::size_t entry_size) {
    reader_.Measure(input);
    std::vector<char> bytes;
    if (reader_.Read(input, 0, header_size, bytes) != kStatusOk) return kStatusReadFailure;
    header.Parse(bytes.data());
    if (header.status != kStatusOk) return header.status;
    return ReadIndex(input, header, entry_size, index);
  }

  // Reads the index of `Header`: its scanCount entries of `Index` (entries of `entry_size` bytes,
  // each checked against the file before anything is allocated) and their extremes through
  // Index::Parse. Files written here add an entry that marks the end of the last scan; without it
  // the last scan runs to the end of the file. Index::StoredPosition gives an entry's scan position
  // from its bytes.
  template <class Header, class Index>
  std::int16_t ReadIndex(std::istream& input, const Header& header, std::size_t entry_size,
                         Index& index) {
    const std::int64_t count = header.scanCount;
    const auto size = static_cast<std::int64_t>(entry_size);
    if (count < 0 || !reader_.HoldsEntries(header.indexPosition, count, size))
      return kStatusReadFailure;
    const bool end_entry = header.indexLength >= (count + 1) * size &&
                           reader_.HoldsEntries(header.indexPosition, count + 1, size);
    const auto entries = static_cast<std::size_t>(count + (end_entry ? 1 : 0));
    std::vector<char> bytes;
    try {
      index.entries.resize(entries);
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
    if (const std::int16_t read =
            reader_.Read(input, header.indexPosition, entries * entry_size, bytes);
        read != kStatusOk)
      return read;
    index.Parse(bytes.data(), static_cast<std::size_t>(count));
    endOfScans_ = reader_.size();
    if (end_entry) {
      const std::int64_t end = Index::StoredPosition(bytes.data() + count * size);
      if (count == 0 || (end >= index.entries[count - 1].position && end <= reader_.size()))
        endOfScans_ = end;
    }
    index.entries.resize(static_cast<std::size_t>(count));
    return kStatusOk;
  }

  BoundedReader reader_;
  ScanBinding binding_;
  std::int64_t endOfScans_ = 0;  // where the last scan's data end
  std::vector<char> bytes_;      // one scan's data as stored
};

}  // namespace dorax::vendor
