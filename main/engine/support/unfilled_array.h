// An array of a fixed size whose elements are first written by whoever fills them instead of
// being zeroed when it is made: a large table that the pool's parts fill is then written once,
// and its new pages are first touched by the parts side by side rather than all by one thread
// (touching new memory first is slow); a large table is made of large pages where the kernel has
// them. Every element must be filled before it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/large_memory.h"

template <typename T>
class UnfilledArray {
 public:
  UnfilledArray() = default;
  explicit UnfilledArray(std::size_t size)
      : data_(size == 0 ? nullptr : platform::LargeAllocator<T>().allocate(size)), size_(size) {}
  UnfilledArray(UnfilledArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  UnfilledArray& operator=(UnfilledArray&& other) noexcept {
    UnfilledArray taken(std::move(other));
    std::swap(data_, taken.data_);
    std::swap(size_, taken.size_);
    return *this;
  }
  ~UnfilledArray() {
    if (data_ != nullptr) platform::LargeAllocator<T>().deallocate(data_, size_);
  }

  void fill(std::size_t i, const T& value) {
    // Nothing is destroyed, and an element is filled once.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    std::construct_at(data_ + i, value);
  }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* data() const { return data_; }
  // For a filler that writes many elements at once, such as a read into the array.
  T* data() { return data_; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};
