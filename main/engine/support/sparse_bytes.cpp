// Sparse copies of byte stretches.
#include "main/engine/support/sparse_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits a stretch into 64-byte blocks, stores just those with a non-zero byte, and rebuilds the
// stretch by clearing it and copying them back. keep appends block numbers and bytes in the same
// order and put walks both in step, so the two vectors must stay matched. put writes as many bytes
// as keep was last given.
bool all_zero(const unsigned char* bytes, std::size_t length) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + sizeof any <= length; i += sizeof any) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    any |= word;
  }
  for (; i < length; ++i) any |= bytes[i];
  return any == 0;
}

}  // namespace

void SparseBytes::keep(const void* bytes, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(bytes);
  size_ = size;
  blocks_.clear();
  contents_.clear();
  for (std::size_t start = 0; start < size; start += kSparseBlockBytes) {
    const std::size_t length = std::min(kSparseBlockBytes, size - start);
    const unsigned char* block = from + start;
    if (all_zero(block, length)) continue;
    blocks_.push_back(static_cast<std::uint32_t>(start / kSparseBlockBytes));
    contents_.insert(contents_.end(), block, block + length);
  }
}

void SparseBytes::put(void* bytes) const {
  auto* to = static_cast<unsigned char*>(bytes);
  std::memset(to, 0, size_);
  std::size_t at = 0;
  for (std::uint32_t block : blocks_) {
    const std::size_t start = block * kSparseBlockBytes;
    // The last block may be short: of 130 bytes, block 2 starts at 128 and has 2.
    const std::size_t length = std::min(kSparseBlockBytes, size_ - start);
    std::memcpy(to + start, contents_.data() + at, length);
    at += length;
  }
}
