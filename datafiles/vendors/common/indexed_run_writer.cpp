// Staging, placing and completing the scans of an indexed vendor run.
#include "datafiles/vendors/common/indexed_run_writer.h"

#include <algorithm>
#include <cmath>

namespace dorax::vendor {

// Counts the scans of a run and does its stream writes. After Announce fixes the count, each
// staged scan is encoded by Prepare into bytes_ and appended by Put, which moves position_ on.
// RunEnds tells the caller when to stop, and WriteHeaderAndIndex seeks back to fill the room kept
// at the start.
std::int64_t IndexedRunWriter::Announce(std::int32_t count) {
  announced_ = std::max(count, 0);
  written_ = 0;
  complete_ = false;
  return announced_;
}

void IndexedRunWriter::StageRecord(const ScanRecord& record) {
  staged_ = record;
  hasStaged_ = true;
  signalStaged_ = false;
}

void IndexedRunWriter::StageSignal() {
  signalStaged_ = true;
  hasStaged_ = false;
}

std::int16_t IndexedRunWriter::Put(std::ostream& output) {
  output.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  if (!output) return kStatusWriteFailure;
  // Both counters move only after a good write, so a failed Put leaves the next offset and index
  // slot as they were.
  position_ += static_cast<std::int64_t>(bytes_.size());
  ++written_;
  return kStatusOk;
}

std::uint16_t IndexedRunWriter::RoundedMass(double mass) {
  // The negated test sends NaN to 0 as well.
  if (!(mass > 0)) return 0;
  // The cap must precede the cast, which is undefined for larger values: 99.5 gives 100, 70000
  // gives 65535.
  return static_cast<std::uint16_t>(std::min(std::floor(mass + 0.5), 65535.0));
}

bool IndexedRunWriter::RunEnds() const {
  return staged_.lowMass > staged_.highMass || written_ == announced_;
}

std::int16_t IndexedRunWriter::WriteHeaderAndIndex(std::ostream& output, const char* header,
                                                   std::size_t header_size,
                                                   const std::vector<char>& index) {
  output.seekp(0);
  output.write(header, static_cast<std::streamsize>(header_size));
  output.seekp(static_cast<std::streamoff>(header_size));
  output.write(index.data(), static_cast<std::streamsize>(index.size()));
  complete_ = true;
  return output ? kStatusOk : kStatusWriteFailure;
}

}  // namespace dorax::vendor
