// Reads of a vendor file checked against its size.
#include "datafiles/vendors/common/bounded_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/stream_length.h"

namespace dorax::vendor {

namespace {

// Also the limit from which a read bypasses the block.
constexpr std::size_t kReadAhead = 256 * 1024;  // bytes read at once for small reads

}  // namespace

void BoundedReader::Measure(std::istream& input) {
  if (measured_) return;
  size_ = StreamLength(input);
  measured_ = true;
}

// Compares with size_ - position instead of adding position and n, which could overflow for
// numbers from a damaged file. In a file of 100 bytes, 10 bytes at 90 fit and 11 do not; 0 bytes
// at 100 fit.
bool BoundedReader::Holds(std::int64_t position, std::int64_t n) const {
  return measured_ && position >= 0 && n >= 0 && position <= size_ && n <= size_ - position;
}

// Dividing first keeps the product below from overflowing: once count is at most size_ /
// entry_size, count * entry_size is at most size_.
bool BoundedReader::HoldsEntries(std::int64_t position, std::int64_t count,
                                 std::int64_t entry_size) const {
  if (count < 0 || entry_size <= 0) return false;
  if (count > size_ / entry_size) return false;
  return Holds(position, count * entry_size);
}

// The block does not record which stream it came from, so one reader must serve one file.
std::int16_t BoundedReader::Read(std::istream& input, std::int64_t position, std::size_t n,
                                 char* out) {
  if (!Holds(position, static_cast<std::int64_t>(n))) return kStatusReadFailure;
  if (n == 0) return kStatusOk;  // nothing to copy, and `out` may be null then
  const auto held = static_cast<std::int64_t>(block_.size());
  // Only a request wholly inside the block is served from it; one that runs past its end loads a
  // new block from its own position.
  if (position >= blockPosition_ && position - blockPosition_ <= held &&
      static_cast<std::int64_t>(n) <= held - (position - blockPosition_)) {
    std::memcpy(out, block_.data() + (position - blockPosition_), n);
    return kStatusOk;
  }
  if (n >= kReadAhead) return ReadFromStream(input, position, n, out);
  // Near the end of the file the block is shorter, but never shorter than n, because Holds has
  // passed.
  const auto length =
      static_cast<std::size_t>(std::min<std::int64_t>(kReadAhead, size_ - position));
  block_.resize(length);
  if (ReadFromStream(input, position, length, block_.data()) != kStatusOk) {
    // The block may be partly overwritten by now; emptying it keeps those bytes from being served
    // later.
    block_.clear();
    return kStatusReadFailure;
  }
  blockPosition_ = position;
  std::memcpy(out, block_.data(), n);
  return kStatusOk;
}

std::int16_t BoundedReader::ReadFromStream(std::istream& input, std::int64_t position,
                                           std::size_t n, char* out) {
  // A stream left in a failed state would refuse the seek.
  input.clear();
  input.seekg(position);
  input.read(out, static_cast<std::streamsize>(n));
  if (!input || input.gcount() != static_cast<std::streamsize>(n)) {
    input.clear();
    return kStatusReadFailure;
  }
  return kStatusOk;
}

std::int16_t BoundedReader::Read(std::istream& input, std::int64_t position, std::size_t n,
                                 std::vector<char>& out) {
  if (!Holds(position, static_cast<std::int64_t>(n))) return kStatusReadFailure;
  // Memory is requested only after the size check, so a false length cannot ask for more than the
  // file's size.
  try {
    out.resize(n);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  return Read(input, position, n, out.data());
}

}  // namespace dorax::vendor
