// A movable memory block locked for the lifetime of one object, unlocked again at its end.
#pragma once

#include "platform/global_memory.h"

namespace rawreader {

template <typename T>
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL block)
      : block_(block), data_(block == nullptr ? nullptr : static_cast<T*>(GlobalLock(block))) {}
  ~LockedBlock() {
    if (data_ != nullptr) GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  T* get() const { return data_; }
  T* operator->() const { return data_; }

 private:
  HGLOBAL block_;
  T* data_;
};

}  // namespace rawreader
