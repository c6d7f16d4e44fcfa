// IndexedRunWriter: what every vendor run with a header, a scan index and whole scans does alike
// when written: scans staged one by one, room kept for the header and index, early completion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/common/scan_encoding.h"

namespace dorax::vendor {

class IndexedRunWriter {
 public:
  // Starts a run of `count` scans (none when not positive); answers the count kept.
  std::int64_t Announce(std::int32_t count);
  void StageRecord(const ScanRecord& record);
  // Signals are not written: the next scan write answers 2 once a scan was written, else 10.
  void StageSignal();

  // Takes the staged scan and encodes it through `encode(scan, bytes)`, a ScanEncoding; before
  // the first scan, `start()` readies the format's header and index, and the room of a header of
  // `header_size` bytes and an index of one `entry_size` entry per announced scan and one more is
  // filled, so that the scans need no seek past the end of the output. 0 when the scan can be
  // placed at position(), even without some of its points (pointsDropped()); 10 when nothing is
  // staged, the run is full or complete, `refused`, the scan has no encoding or its end passes
  // what a 32-bit position reaches; 5 when memory runs out.
  template <class Encode, class Start>
  std::int16_t Prepare(std::ostream& output, bool refused, std::int64_t header_size,
                       std::int64_t entry_size, Encode encode, Start start) {
    const bool staged = hasStaged_;
    hasStaged_ = false;
    if (signalStaged_) {
      signalStaged_ = false;
      return written_ > 0 ? kStatusNotImplemented : kStatusWriteFailure;
    }
    if (output.fail() || !staged || announced_ <= 0 || complete_ || written_ >= announced_ ||
        refused)
      return kStatusWriteFailure;
    try {
      const ScanEncoding encoded = encode(staged_, bytes_);
      if (encoded == ScanEncoding::kRefused) return kStatusWriteFailure;
      pointsDropped_ = encoded == ScanEncoding::kPointsDropped;
      if (written_ == 0) {
        start();
        position_ = header_size + (announced_ + 1) * entry_size;
        const std::vector<char> room(static_cast<std::size_t>(position_), '\0');
        output.seekp(0);
        output.write(room.data(), static_cast<std::streamsize>(room.size()));
      }
    } catch (const std::bad_alloc&) {
      return kStatusNoMemory;
    }
    if (position_ + static_cast<std::int64_t>(bytes_.size()) > 0xFFFFFFFFLL)
      return kStatusWriteFailure;
    return kStatusOk;
  }

  // The index entry of the prepared scan: its position, total intensity, time and its lowest and
  // highest masses rounded to 16 bits.
  template <class Index>
  void PlaceEntry(Index& index) const {
    auto& entry = index.entries[static_cast<std::size_t>(written_)];
    entry.position = position();
    entry.intensity = staged_.totalIntensity;
    entry.time = staged_.time;
    entry.highMass = RoundedMass(staged_.highMass);
    entry.lowMass = RoundedMass(staged_.lowMass);
  }

  // Writes the prepared scan where the stream already stands, the scans following one another:
  // 0, or 10 when the write fails.
  std::int16_t Put(std::ostream& output);
  // Whether the scan just written ends the run: the announced count, or a lowest mass above the
  // highest.
  bool RunEnds() const;
  // Whether a run closed now still wants its header and index.
  bool WantsCompletion() const { return written_ > 0 && !complete_; }
  // Writes the header at the start and after it the index of the scans written and an end entry
  // that marks where the last scan ends (Index::Format stores `entry_size` bytes an entry); the
  // run is then complete.
  template <class Index>
  std::int16_t Complete(std::ostream& output, const char* header, std::size_t header_size,
                        Index& index, std::size_t entry_size) {
    const auto entries = static_cast<std::size_t>(written_ + 1);
    auto& end = index.entries[entries - 1];
    end = {};
    end.position = position();
    std::vector<char> bytes(entries * entry_size);
    index.Format(bytes.data(), entries);
    return WriteHeaderAndIndex(output, header, header_size, bytes);
  }

  // Whether the prepared scan is stored without the points its format has no encoding for.
  bool pointsDropped() const { return pointsDropped_; }
  const ScanRecord& staged() const { return staged_; }
  std::int64_t written() const { return written_; }
  std::int64_t announced() const { return announced_; }
  std::uint32_t position() const { return static_cast<std::uint32_t>(position_); }

 private:
  static std::uint16_t RoundedMass(double mass);
  std::int16_t WriteHeaderAndIndex(std::ostream& output, const char* header,
                                   std::size_t header_size, const std::vector<char>& index);

  std::int64_t announced_ = 0;
  std::int64_t written_ = 0;
  std::int64_t position_ = 0;  // where the next scan goes
  ScanRecord staged_{};
  bool hasStaged_ = false;
  bool signalStaged_ = false;
  bool complete_ = false;       // the header and index state the scans written
  bool pointsDropped_ = false;  // the prepared scan lost points that have no encoding
  std::vector<char> bytes_;     // the prepared scan as stored
};

}  // namespace dorax::vendor
