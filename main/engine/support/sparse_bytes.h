// A copy of a stretch of bytes that keeps only its blocks that are not all zero: the large fixed
// records of a search's query and of a component are mostly zeros, and copies of them are kept
// while their searches wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kSparseBlockBytes = 64;

class SparseBytes {
 public:
  void keep(const void* bytes, std::size_t size);
  // Writes what was kept over the bytes it was kept from, the blocks not kept as zeros.
  void put(void* bytes) const;

 private:
  std::size_t size_ = 0;
  std::vector<std::uint32_t> blocks_;    // the number of each block kept, ascending
  std::vector<unsigned char> contents_;  // their bytes, kSparseBlockBytes a block
};
