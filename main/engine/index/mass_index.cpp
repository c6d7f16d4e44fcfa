// The mass-index file: trailer encoding, matching, block writes and row reads.
#include "main/engine/index/mass_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "main/engine/context/shell_services.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

// Divides the platform's nanosecond file times down to the whole seconds that the trailer stores.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Shifting the value out byte by byte gives the same file on a host of either byte order: 333
// (0x14D) is stored as 4D 01 00 00.
void put_le32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_le32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

void put_le64(std::uint8_t* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_le64(const std::uint8_t* in) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

void put_i32(std::uint8_t (&bytes)[kMassIndexTrailerSize], int offset, std::int32_t value) {
  put_le32(bytes + offset, static_cast<std::uint32_t>(value));
}

std::int32_t get_i32(const std::uint8_t (&bytes)[kMassIndexTrailerSize], int offset) {
  return static_cast<std::int32_t>(get_le32(bytes + offset));
}

// Copies a NUL-terminated text field, always terminated within the field.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
  // Clearing first and copying at most N - 1 characters leaves the last byte zero. The magic text
  // has 31 characters and so just fits its field of 32.
  std::memset(field, 0, N);
  if (text != nullptr) std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

bool seek_to(std::FILE* file, std::int64_t position) {
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

// Leaves the stream at its end, so a caller has to seek before it reads, as read_index_trailer
// does.
std::optional<std::int64_t> file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  long length = std::ftell(file);
  if (length < 0) return std::nullopt;
  return length;
}

// Floats as little-endian bytes, whatever the host's order.
void encode_floats(const float* values, int count, std::vector<std::uint8_t>& bytes) {
  // The caller's buffer is reused from row to row, so rows of equal length need no new allocation.
  bytes.resize(static_cast<std::size_t>(count) * 4);
  for (int i = 0; i < count; ++i) put_le32(&bytes[4 * i], std::bit_cast<std::uint32_t>(values[i]));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::int64_t> modified_seconds(const char* path) {
  std::optional<platform::FileStatus> status = platform::file_status(path != nullptr ? path : "");
  if (!status) return std::nullopt;
  // The division drops the fraction: 1999999999 ns gives 1. Two writes within one second thus look
  // equal, which index_matches takes into account.
  return status->modified_ns / kNanosecondsPerSecond;
}

// Fields are placed one by one because the file has no padding: 4 + 32 + 261 puts the time at byte
// 297, where a struct in memory would not have a 32-bit field.
void encode_index_trailer(const MassIndexTrailer& t, std::uint8_t (&bytes)[kMassIndexTrailerSize]) {
  std::memset(bytes, 0, sizeof bytes);
  put_i32(bytes, 0, t.size);
  std::memcpy(bytes + kTrailerMagicOffset, t.magic, kMassIndexMagicLength);
  std::memcpy(bytes + kTrailerPathOffset, t.data_path, kMassIndexPathLength);
  // Ends the path even when the trailer's field was filled to its last character.
  bytes[kTrailerPathOffset + kMassIndexPathLength - 1] = 0;
  put_i32(bytes, kTrailerTimeOffset, t.written_time);
  put_i32(bytes, kTrailerScanDirectionOffset, t.scan_direction);
  put_i32(bytes, kTrailerHighMzOffset, t.high_mz);
  put_i32(bytes, kTrailerLowMzOffset, t.low_mz);
  put_i32(bytes, kTrailerScanCountOffset, t.scan_count);
  put_i32(bytes, kTrailerLowestSeenOffset, t.lowest_mz_seen);
  put_i32(bytes, kTrailerHighestSeenOffset, t.highest_mz_seen);
  put_le64(bytes + kTrailerSmallestOffset, std::bit_cast<std::uint64_t>(t.smallest_abundance_seen));
}

// Only unpacks; whether the bytes are a trailer at all is decided by read_index_trailer.
MassIndexTrailer decode_index_trailer(const std::uint8_t (&bytes)[kMassIndexTrailerSize]) {
  MassIndexTrailer t;
  t.size = get_i32(bytes, 0);
  std::memcpy(t.magic, bytes + kTrailerMagicOffset, kMassIndexMagicLength);
  // read_index_trailer compares the magic with strcmp, which needs a terminator even when the
  // bytes are arbitrary.
  t.magic[kMassIndexMagicLength - 1] = 0;
  std::memcpy(t.data_path, bytes + kTrailerPathOffset, kMassIndexPathLength);
  t.data_path[kMassIndexPathLength - 1] = 0;
  t.written_time = get_i32(bytes, kTrailerTimeOffset);
  t.scan_direction = get_i32(bytes, kTrailerScanDirectionOffset);
  t.high_mz = get_i32(bytes, kTrailerHighMzOffset);
  t.low_mz = get_i32(bytes, kTrailerLowMzOffset);
  t.scan_count = get_i32(bytes, kTrailerScanCountOffset);
  t.lowest_mz_seen = get_i32(bytes, kTrailerLowestSeenOffset);
  t.highest_mz_seen = get_i32(bytes, kTrailerHighestSeenOffset);
  t.smallest_abundance_seen = std::bit_cast<double>(get_le64(bytes + kTrailerSmallestOffset));
  return t;
}

MassIndexTrailer make_index_trailer(const AnalysisContext& context, int scan_direction, int high_mz,
                                    int low_mz, int scan_count, std::int32_t written_time) {
  // The size field keeps its default of 333, which read_index_trailer checks.
  MassIndexTrailer t;
  copy_field(t.magic, kMassIndexMagic);
  copy_field(t.data_path, context.data_path);
  t.written_time = written_time;
  t.scan_direction = scan_direction;
  t.high_mz = high_mz;
  t.low_mz = low_mz;
  t.scan_count = scan_count;
  // Taken from the settings and not from parameters, so a builder must store the values it has
  // seen there before calling this.
  t.lowest_mz_seen = context.settings.lowest_mz_seen;
  t.highest_mz_seen = context.settings.highest_mz_seen;
  t.smallest_abundance_seen = context.settings.smallest_abundance_seen;
  return t;
}

int write_index_trailer(std::FILE* index, const MassIndexTrailer& trailer) {
  if (index == nullptr) return -1;
  std::uint8_t bytes[kMassIndexTrailerSize];
  encode_index_trailer(trailer, bytes);
  // The row after the time row is H + 1, so the position follows from the trailer alone, wherever
  // the last write ended. With 5 scans and H = 400 it is 4 x 5 x 401 = 8020.
  if (!seek_to(index, index_position(0, trailer.high_mz + 1, trailer.scan_count))) return -1;
  return std::fwrite(bytes, 1, sizeof bytes, index) == sizeof bytes ? 0 : -1;
}

int read_index_trailer(std::FILE* index, MassIndexTrailer* trailer) {
  if (index == nullptr || trailer == nullptr) return -1;
  std::optional<std::int64_t> length = file_length(index);
  // A shorter file would give a negative seek position below.
  if (!length || *length < kMassIndexTrailerSize) return -1;
  std::uint8_t bytes[kMassIndexTrailerSize];
  if (!seek_to(index, *length - kMassIndexTrailerSize) ||
      std::fread(bytes, 1, sizeof bytes, index) != sizeof bytes)
    return -1;
  // Decoded into a local, so that a failed check leaves the caller's trailer as it was.
  MassIndexTrailer t = decode_index_trailer(bytes);
  if (t.size != kMassIndexTrailerSize || std::strcmp(t.magic, kMassIndexMagic) != 0) return -1;
  if (t.high_mz <= 0 || t.high_mz > kMassIndexMaxMz || t.scan_count <= 0) return -1;
  // Catches a matrix cut short as well as bytes added behind the trailer: 5 scans with H = 400
  // must give 8353 bytes, and 8354 are refused.
  if (*length != index_file_size(t.scan_count, t.high_mz)) return -1;
  *trailer = t;
  return 0;
}

int index_matches(std::FILE* index, AnalysisContext* context, int scan_direction, int high_mz,
                  int low_mz, int scan_count) {
  constexpr int kRebuild = 1;
  MassIndexTrailer t;
  if (context == nullptr || read_index_trailer(index, &t) != 0) return kRebuild;
  if (!platform::iequals(t.data_path, context->data_path)) return kRebuild;
  if (t.scan_direction != scan_direction || t.high_mz != high_mz || t.low_mz != low_mz)
    return kRebuild;
  if (t.scan_count != scan_count) return kRebuild;
  // A data file written in the second the index was written, or later, may have replaced the one
  // the index was built from.
  std::optional<std::int64_t> data_time = modified_seconds(context->data_path);
  // Equality also forces a rebuild: with the index written in second 100, a data file of second 99
  // passes and one of second 100 does not.
  if (!data_time || *data_time >= t.written_time) return kRebuild;

  // Reached after all checks, so a refused index changes no setting. Reuse skips the reading of
  // the scans, hence these values have to come from the trailer.
  AnalysisSettings& settings = context->settings;
  settings.lowest_mz_seen = t.lowest_mz_seen;
  settings.highest_mz_seen = t.highest_mz_seen;
  settings.smallest_abundance_seen = t.smallest_abundance_seen;
  return 0;
}

int write_index_block(std::FILE* index, float* rows, float* time_row, int first, int count,
                      int scan_count, int high_mz, int block_size) {
  if (count <= 0) return 0;
  std::vector<std::uint8_t> bytes;
  // A row in memory is block_size wide, but `count` values of it go to the file, as the last block
  // may be shorter.
  auto write_row = [&](float* row, int m) {
    encode_floats(row, count, bytes);
    // Clears the full width, not just `count`: the builder stores only the m/z that a scan
    // contains, so an old value would reappear in the next block.
    std::fill(row, row + block_size, 0.0f);
    // Scans arrive in columns while the file is stored by rows, so a block is scattered over the
    // file. Scan 3000 of row 2 among 7000 scans lies at 4 x (3000 + 14000) = 68000.
    if (!seek_to(index, index_position(first, m, scan_count))) return kErrorIndexSeek;
    if (std::fwrite(bytes.data(), 1, bytes.size(), index) != bytes.size()) return kErrorIndexIo;
    return 0;
  };
  for (int m = 0; m < high_mz; ++m) {
    if (int code = write_row(rows + static_cast<std::size_t>(m) * block_size, m); code != 0)
      return code;
    // Called after each row because one block can take up to 2000 seeks and writes.
    pump_messages();
  }
  return write_row(time_row, high_mz);
}

int read_index_values(std::FILE* index, std::int64_t position, int count, float* values) {
  if (count <= 0) return 0;
  if (!seek_to(index, position)) return kErrorIndexSeek;
  // The bytes are read completely before any are converted, so a short read leaves `values`
  // untouched.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
  if (std::fread(bytes.data(), 1, bytes.size(), index) != bytes.size()) return kErrorIndexIo;
  for (int i = 0; i < count; ++i) values[i] = std::bit_cast<float>(get_le32(&bytes[4 * i]));
  return 0;
}

int read_index_rows(const char* index_path, int first_scan, int last_scan,
                    std::span<const IndexRowRequest> rows) {
  if (index_path == nullptr || *index_path == '\0') return kErrorIndexOpen;
  std::unique_ptr<std::FILE, FileCloser> index(platform::open_regular_file(index_path));
  if (!index) return kErrorIndexOpen;
  MassIndexTrailer t;
  // The trailer supplies N, without which no row position can be computed, and its check turns
  // away an unfinished index.
  if (read_index_trailer(index.get(), &t) != 0) return kErrorIndexIo;
  // The range is cut to the index: scans -2 to 9 of a 5-scan index become 0 to 4. If nothing
  // remains, the call succeeds and the buffers keep their contents.
  int first = std::max(first_scan, 0);
  int last = std::min(last_scan, t.scan_count - 1);
  if (first > last) return 0;
  for (const IndexRowRequest& row : rows) {
    if (row.values == nullptr) continue;
    int count = std::min(last - first + 1, row.capacity);
    if (count <= 0) continue;
    // Row H exists in the file but holds the times, so m/z H has to be refused here or it would
    // return minutes as abundances.
    if (row.mz < 0 || row.mz >= t.high_mz) {
      std::fill(row.values, row.values + count, 0.0f);
      continue;
    }
    int code = read_index_values(index.get(), index_position(first, row.mz, t.scan_count), count,
                                 row.values);
    // Requests before the failing one have already been filled.
    if (code != 0) return code;
  }
  return 0;
}
