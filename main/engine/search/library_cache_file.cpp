// Library cache files: their name, their little-endian byte layout, and reading and writing them.
#include "main/engine/search/library_cache_file.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "main/engine/search/library_loader.h"
#include "main/engine/support/name_hash.h"
#include "platform/paths.h"
#include "platform/thread_pool.h"

namespace {

constexpr char kMagic[8] = {'K', 'L', 'V', 'O', 'L', 'I', 'B', 'C'};  // starts every cache file
// Raised whenever the layout or what the loader makes of a library text changes, so that files of
// an older program are parsed anew.
constexpr std::uint32_t kFormatVersion = 3;
// Magic, version, RI column, size, modification time, change time, device, inode, path length,
// entry count, checksum.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 8 + 8 + 8 + 4 + 4 + 8;
// Text position, six int32 fields, LOG, CALIB, five floats and the peak count.
constexpr std::size_t kEntrySize = 8 + 6 * 4 + 2 + 5 * 4 + 2;
constexpr std::size_t kPeakSize = 4;  // m/z and abundance, int16 each
// The path is padded with zeros to a multiple of this, so that, the header and every entry being
// a multiple of it long, every entry's peaks lie aligned as LibraryPeaks in the bytes.
constexpr std::size_t kPathAlignment = 4;
// The entries' peaks are the file's bytes as they lie: on a little-endian machine a LibraryPeak
// has the layout of a peak in the file.
static_assert(std::endian::native == std::endian::little && sizeof(LibraryPeak) == kPeakSize &&
                  offsetof(LibraryPeak, mz) == 0 && offsetof(LibraryPeak, abundance) == 2 &&
                  std::is_trivially_copyable_v<LibraryPeak>,
              "a LibraryPeak must lie as a peak of the file does");
static_assert(kHeaderSize % kPathAlignment == 0 && kEntrySize % kPathAlignment == 0 &&
                  kPeakSize % kPathAlignment == 0 && kPathAlignment % alignof(LibraryPeak) == 0,
              "the peaks of every entry must lie aligned");
// Entries that one thread encodes at least: fewer are not worth another thread.
constexpr std::size_t kEntriesPerEncodedRange = 2048;
// The entry bytes are checked in chunks of this many bytes side by side.
constexpr std::size_t kChecksumChunkBytes = std::size_t{1} << 20;

std::size_t padded_path_length(std::size_t length) {
  return (length + kPathAlignment - 1) / kPathAlignment * kPathAlignment;
}

// A checksum of bytes taken eight at a time.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t sum = 0x9e3779b97f4a7c15ULL;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    sum = (std::rotl(sum, 5) ^ word) * 0x100000001b3ULL;
  }
  for (; i < bytes.size(); ++i)
    sum = (std::rotl(sum, 5) ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
  return sum;
}

// The checksum of the entry bytes, so that a damaged file is not taken for a good one: the
// checksum of the checksums of their chunks, which the pool takes side by side.
std::uint64_t body_checksum(std::string_view body) {
  const std::size_t chunks = (body.size() + kChecksumChunkBytes - 1) / kChecksumChunkBytes;
  std::vector<std::uint64_t> sums(chunks);
  platform::shared_thread_pool().run(static_cast<int>(chunks), [&](int chunk) {
    const std::size_t at = static_cast<std::size_t>(chunk) * kChecksumChunkBytes;
    sums[static_cast<std::size_t>(chunk)] = checksum(body.substr(at, kChecksumChunkBytes));
  });
  return checksum(std::string_view(reinterpret_cast<const char*>(sums.data()),
                                   sums.size() * sizeof(std::uint64_t)));
}

// Writes fields into bytes sized for them beforehand, one store a byte instead of a growing
// string's checks: the peaks of a large library are tens of megabytes.
class Writer {
 public:
  explicit Writer(char* out) : begin_(out), at_(out) {}
  std::size_t written() const { return static_cast<std::size_t>(at_ - begin_); }
  void bytes(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void u8(std::uint8_t value) { *at_++ = static_cast<char>(value); }
  void u16(std::uint16_t value) { little(value, 2); }
  void u32(std::uint32_t value) { little(value, 4); }
  void u64(std::uint64_t value) { little(value, 8); }
  void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
  void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
  void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
  void peaks(std::span<const LibraryPeak> peaks) {
    if (peaks.empty()) return;  // an empty span's data may be null, which memcpy must not get
    std::memcpy(at_, peaks.data(), peaks.size_bytes());
    at_ += peaks.size_bytes();
  }

 private:
  void little(std::uint64_t value, int length) {
    for (int i = 0; i < length; ++i) *at_++ = static_cast<char>(value >> (8 * i));
  }
  char* begin_;
  char* at_;
};

// Reads fields from the bytes; every read is checked against what is left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - at_; }
  std::string_view rest() const { return bytes_.substr(at_); }
  bool bytes(std::size_t length, std::string_view& out) {
    if (length > left()) return false;
    out = bytes_.substr(at_, length);
    at_ += length;
    return true;
  }
  // Unchecked reads for callers that checked the room first.
  // On the little-endian machine the layout needs (see LibraryPeak), a field's bytes are its value
  // as it lies: one load instead of a byte at a time.
  std::uint64_t little(int length) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes_.data() + at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return value;
  }
  // The peaks are most of the bytes of a large library: they are viewed where they lie. False
  // when they do not lie aligned (bytes that do not start aligned).
  bool peaks(std::size_t count, LibraryPeaks& peaks) {
    const char* at = bytes_.data() + at_;
    if (reinterpret_cast<std::uintptr_t>(at) % alignof(LibraryPeak) != 0) return false;
    peaks = LibraryPeaks(reinterpret_cast<const LibraryPeak*>(at), count);
    at_ += count * kPeakSize;
    return true;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(little(4)); }
  std::int64_t i64() { return static_cast<std::int64_t>(little(8)); }
  float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(little(4))); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

void encode_entry(Writer& out, const LibraryEntry& entry) {
  out.i64(entry.text_position);
  out.i32(entry.record_number);
  out.i32(entry.reverse_only);
  out.i32(entry.peak_mz);
  out.i32(entry.peak_value);
  out.i32(entry.rsn_mz);
  out.i32(entry.smallest_abundance);
  out.u8(entry.log);
  out.u8(entry.calib);
  out.f32(entry.retention_index);
  out.f32(entry.retention_window);
  out.f32(entry.retention_time);
  out.f32(entry.rf);
  out.f32(entry.rc);
  out.u16(static_cast<std::uint16_t>(entry.peaks.size()));
  out.peaks(entry.peaks);
}

bool decode_entry(Reader& in, LibraryEntry& entry) {
  if (in.left() < kEntrySize) return false;
  entry.text_position = in.i64();
  entry.record_number = in.i32();
  entry.reverse_only = in.i32();
  entry.peak_mz = in.i32();
  entry.peak_value = in.i32();
  entry.rsn_mz = in.i32();
  entry.smallest_abundance = in.i32();
  entry.log = static_cast<std::uint8_t>(in.little(1));
  entry.calib = static_cast<std::uint8_t>(in.little(1));
  entry.retention_index = in.f32();
  entry.retention_window = in.f32();
  entry.retention_time = in.f32();
  entry.rf = in.f32();
  entry.rc = in.f32();
  const std::size_t peaks = in.little(2);
  if (peaks >= static_cast<std::size_t>(kMaxLibraryPeaks) || in.left() < peaks * kPeakSize)
    return false;
  return in.peaks(peaks, entry.peaks);
}

}  // namespace

std::optional<std::string> library_cache_file_path(const std::string& resolved_path,
                                                   int ri_column) {
  const std::string folder = platform::user_cache_folder();
  if (folder.empty() || !platform::make_private_folder(folder)) return std::nullopt;
  char name[48];
  std::snprintf(
      name, sizeof name, "library-%016llx.cache",
      static_cast<unsigned long long>(name_hash(resolved_path + '\0' + std::to_string(ri_column))));
  return platform::join_path(folder, name);
}

EncodedLibraryCache encode_library_cache(const LibraryFileIdentity& id, int ri_column,
                                         std::span<const LibraryEntry> entries) {
  platform::ThreadPool& pool = platform::shared_thread_pool();
  // The entries are encoded in ranges side by side, each from where the entries before it end.
  const std::size_t ranges =
      static_cast<std::size_t>(pool.range_count(entries.size(), kEntriesPerEncodedRange));
  const auto first_of_range = [&](std::size_t range) { return entries.size() * range / ranges; };
  std::vector<std::size_t> range_at(ranges);  // where the bytes of each range start
  std::size_t size = kHeaderSize + padded_path_length(id.resolved_path.size());
  for (std::size_t range = 0; range < ranges; ++range) {
    range_at[range] = size;
    for (std::size_t i = first_of_range(range); i < first_of_range(range + 1); ++i)
      size += kEntrySize + entries[i].peaks.size() * kPeakSize;
  }
  EncodedLibraryCache encoded{UnfilledArray<char>(size), size};
  char* const out = encoded.data.data();
  Writer header(out);
  header.bytes(std::string_view(kMagic, sizeof kMagic));
  header.u32(kFormatVersion);
  header.i32(ri_column);
  header.u64(id.status.size);
  header.i64(id.status.modified_ns);
  header.i64(id.status.changed_ns);
  header.u64(id.status.device);
  header.u64(id.status.inode);
  header.u32(static_cast<std::uint32_t>(id.resolved_path.size()));
  header.u32(static_cast<std::uint32_t>(entries.size()));
  const std::size_t checksum_at = header.written();
  header.u64(0);
  header.bytes(id.resolved_path);
  const std::size_t body_at = kHeaderSize + padded_path_length(id.resolved_path.size());
  std::memset(out + header.written(), 0, body_at - header.written());
  // Every byte of the entries is written, each range's by the thread that encodes it.
  pool.run(static_cast<int>(ranges), [&](int part) {
    const auto range = static_cast<std::size_t>(part);
    Writer body(out + range_at[range]);
    for (std::size_t i = first_of_range(range); i < first_of_range(range + 1); ++i)
      encode_entry(body, entries[i]);
  });
  const std::uint64_t sum = body_checksum(encoded.bytes().substr(body_at));
  for (int i = 0; i < 8; ++i) out[checksum_at + i] = static_cast<char>(sum >> (8 * i));
  return encoded;
}

void view_encoded_peaks(const EncodedLibraryCache& encoded, const LibraryFileIdentity& id,
                        std::span<LibraryEntry> entries) {
  const char* at = encoded.data.data() + kHeaderSize + padded_path_length(id.resolved_path.size());
  for (LibraryEntry& entry : entries) {
    at += kEntrySize;
    entry.peaks = LibraryPeaks(reinterpret_cast<const LibraryPeak*>(at), entry.peaks.size());
    at += entry.peaks.size_bytes();
  }
}

bool decode_library_cache(std::string_view bytes, const LibraryFileIdentity& id, int ri_column,
                          LibraryEntries& entries) {
  Reader in(bytes);
  std::string_view magic;
  if (!in.bytes(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic) ||
      in.left() < kHeaderSize - sizeof kMagic)
    return false;
  if (in.little(4) != kFormatVersion || in.i32() != ri_column) return false;
  platform::FileStatus status;
  status.size = in.little(8);
  status.modified_ns = in.i64();
  status.changed_ns = in.i64();
  status.device = in.little(8);
  status.inode = in.little(8);
  const std::size_t path_length = in.little(4);
  const std::size_t count = in.little(4);
  const std::uint64_t sum = in.little(8);
  std::string_view path, padding;
  if (!in.bytes(path_length, path) || path != id.resolved_path ||
      !platform::same_file_version(status, id.status) ||
      !in.bytes(padded_path_length(path_length) - path_length, padding))
    return false;
  // A library without records is never kept, and the count must fit what is left.
  if (count == 0 || count > in.left() / kEntrySize || body_checksum(in.rest()) != sum) return false;
  // What was decoded is dropped again when the bytes fail, or memory does.
  const std::size_t first = entries.size();
  const auto drop_decoded = [&] {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
  };
  bool decoded = true;
  try {
    reserve_library_entries(entries, first + count);
    entries.resize(first + count);
    for (std::size_t i = first; decoded && i < entries.size(); ++i)
      decoded = decode_entry(in, entries[i]);
  } catch (const std::bad_alloc&) {
    drop_decoded();
    throw;
  }
  if (decoded && in.left() == 0) return true;
  drop_decoded();
  return false;
}

std::optional<platform::MappedFile> map_library_cache_file(const LibraryFileIdentity& id,
                                                           int ri_column) {
  try {
    std::optional<std::string> path = library_cache_file_path(id.resolved_path, ri_column);
    if (!path) return std::nullopt;
    return platform::map_private_file(*path);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // the library is parsed instead, as without a cache file
  }
}

bool write_library_cache_file(const LibraryFileIdentity& id, int ri_column,
                              std::string_view bytes) {
  try {
    std::optional<std::string> path = library_cache_file_path(id.resolved_path, ri_column);
    return path && platform::write_private_file(*path, bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
