// A growable file in memory that stamps the time of its last read and of its last write.
#pragma once

#include <cstddef>
#include <cstdint>

namespace filecache {

class CPerfMemFile {
 public:
  // An empty file on a new buffer of `capacity` bytes that grows by at least `step`; valid() is
  // false when the buffer cannot be had.
  CPerfMemFile(std::size_t capacity, std::size_t step);
  // A file on `buffer` (taken over, from malloc) of `capacity` bytes holding `length` of them.
  CPerfMemFile(unsigned char* buffer, std::size_t length, std::size_t capacity, std::size_t step);
  ~CPerfMemFile();
  CPerfMemFile(const CPerfMemFile&) = delete;
  CPerfMemFile& operator=(const CPerfMemFile&) = delete;

  bool valid() const { return buffer_ != nullptr; }
  // Copies up to `count` bytes from the position on; the count copied. Stamps the access time.
  std::size_t read(void* into, std::size_t count);
  // Writes at the position, growing the buffer (at least doubling it) as needed; false, with
  // nothing written, when it cannot grow. Stamps both times.
  bool write(const void* from, std::size_t count);
  // Moves the position to `to` (never below 0); a position past the end grows the buffer, the
  // length grows only with a write there. False when the buffer cannot grow.
  bool seek(std::uint64_t to);
  // Makes the position the end: the file is cut there, or lengthened with zeros. Stamps both
  // times.
  void end_at_position();
  // Drops the contents: a new 1-byte buffer growing by `step`, position 0. False when no buffer
  // can be had (the old contents are then kept).
  bool reset(std::size_t step);

  std::uint64_t length() const { return length_; }
  std::uint64_t position() const { return position_; }
  std::size_t capacity() const { return capacity_; }
  // Seconds since 1970 of the last write and of the last read or write; 0 until then.
  std::int64_t modified() const { return modified_; }
  std::int64_t accessed() const { return accessed_; }

 private:
  bool reserve(std::uint64_t needed);
  // Zeros the bytes between the end and a position past it (the buffer holds them).
  void zero_to_position();

  unsigned char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t step_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t position_ = 0;
  std::int64_t modified_ = 0;
  std::int64_t accessed_ = 0;
};

}  // namespace filecache
