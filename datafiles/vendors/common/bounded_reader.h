// Reads of a vendor file checked against its size, so that counts and positions a damaged file
// states never lead to a read, seek, allocation or loop beyond what the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

namespace dorax::vendor {

class BoundedReader {
 public:
  // Measures the file behind `input` on the first call only; a file that cannot be measured
  // holds nothing, so every read of it fails.
  void Measure(std::istream& input);
  std::int64_t size() const { return size_; }

  // Whether bytes [position, position + n) lie inside the file.
  bool Holds(std::int64_t position, std::int64_t n) const;
  // Whether `count` entries of `entry_size` bytes from `position` lie inside the file, checked
  // before anything is allocated for them.
  bool HoldsEntries(std::int64_t position, std::int64_t count, std::int64_t entry_size) const;

  // Reads n bytes at `position` into `out`: 0, or 1 (kStatusReadFailure) when the file does not
  // hold them or the read fails; a failed read leaves the stream usable for the next one. Small
  // reads are served from a block read ahead, so that a run of scans costs few system calls.
  std::int16_t Read(std::istream& input, std::int64_t position, std::size_t n, char* out);
  // The same into `out`, resized to n once the file is known to hold them; 5 when memory runs out.
  std::int16_t Read(std::istream& input, std::int64_t position, std::size_t n,
                    std::vector<char>& out);

 private:
  std::int16_t ReadFromStream(std::istream& input, std::int64_t position, std::size_t n, char* out);

  bool measured_ = false;
  std::int64_t size_ = 0;
  std::vector<char> block_;         // bytes read ahead
  std::int64_t blockPosition_ = 0;  // where they start in the file
};

}  // namespace dorax::vendor
