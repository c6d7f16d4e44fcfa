// Memory for large arrays: blocks of at least kLargeBlockBytes (half a large page, so that at most
// half of what a block maps lies unused) are mapped apart, aligned to and rounded up to whole
// large pages and offered to the kernel for them, since first touching memory one small page at a
// time is slow. Smaller blocks come from the ordinary allocator.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform_export.h"

namespace platform {

constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
constexpr std::size_t kLargeBlockBytes = kLargePageBytes / 2;

// A block of `bytes` (none for 0); throws std::bad_alloc when it cannot be had. Its contents are
// unspecified (new mapped memory reads as zero).
KELVO_PLATFORM_API void* allocate_large(std::size_t bytes);
// Gives back a block of allocate_large(bytes); nullptr is ignored.
KELVO_PLATFORM_API void free_large(void* block, std::size_t bytes) noexcept;

// An allocator whose large blocks come from allocate_large, for containers that grow large.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { free_large(block, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace platform
