// The memory file: one malloc buffer, grown geometrically so that many small writes stay linear.
#include "perf_mem_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace filecache {

// Keeps a file's bytes in one malloc buffer with a single position shared by reads and writes.
// Seeks and writes reserve room before they move the position, so it stays within the capacity,
// and the steps that zero a gap or set the end rely on that. Bytes between the length and the
// capacity are undefined until a write or a new end covers them.
CPerfMemFile::CPerfMemFile(std::size_t capacity, std::size_t step)
    : buffer_(static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(capacity, 1)))),
      capacity_(buffer_ != nullptr ? std::max<std::size_t>(capacity, 1) : 0),
      step_(step) {}

CPerfMemFile::CPerfMemFile(unsigned char* buffer, std::size_t length, std::size_t capacity,
                           std::size_t step)
    : buffer_(buffer), capacity_(capacity), step_(step), length_(length) {}

CPerfMemFile::~CPerfMemFile() {
  std::free(buffer_);
}

bool CPerfMemFile::reserve(std::uint64_t needed) {
  if (needed <= capacity_) return true;
  // Keeps the doubling below from overflowing, since the capacity is smaller than the request
  // here.
  if (needed > SIZE_MAX / 2) return false;
  // With capacity 100, step 10 and 101 bytes needed, the candidates are 101, 200 and 110, so the
  // buffer grows to 200.
  std::size_t grown =
      std::max({static_cast<std::size_t>(needed), capacity_ * 2, capacity_ + step_});
  // A failed realloc leaves the old block valid, so its pointer is replaced only on success.
  auto* bigger = static_cast<unsigned char*>(std::realloc(buffer_, grown));
  if (bigger == nullptr) return false;
  buffer_ = bigger;
  capacity_ = grown;
  return true;
}

std::size_t CPerfMemFile::read(void* into, std::size_t count) {
  accessed_ = std::time(nullptr);
  // Also keeps the unsigned subtraction below from wrapping when the position is past the end.
  if (position_ >= length_) return 0;
  std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - position_));
  std::memcpy(into, buffer_ + position_, got);
  position_ += got;
  return got;
}

bool CPerfMemFile::write(const void* from, std::size_t count) {
  modified_ = accessed_ = std::time(nullptr);
  if (!reserve(position_ + count)) return false;
  zero_to_position();
  if (count > 0) std::memcpy(buffer_ + position_, from, count);
  position_ += count;
  length_ = std::max(length_, position_);
  return true;
}

void CPerfMemFile::zero_to_position() {
  if (position_ > length_) std::memset(buffer_ + length_, 0, position_ - length_);
}

void CPerfMemFile::end_at_position() {
  modified_ = accessed_ = std::time(nullptr);
  zero_to_position();
  length_ = position_;
}

bool CPerfMemFile::seek(std::uint64_t to) {
  if (!reserve(to)) return false;
  position_ = to;
  return true;
}

bool CPerfMemFile::reset(std::size_t step) {
  // Allocated before the old buffer is freed, so a failure loses nothing.
  auto* fresh = static_cast<unsigned char*>(std::malloc(1));
  if (fresh == nullptr) return false;
  std::free(buffer_);
  buffer_ = fresh;
  capacity_ = 1;
  step_ = step;
  length_ = position_ = 0;
  return true;
}

}  // namespace filecache
