// The engine's .MSF reader.
#include "main/engine/input/msf_reader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "main/engine/input/data_file_access.h"
#include "main/engine/input/scan_reader.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace {

constexpr int kAreaAOffset = 8;         // int32 length of the first header area of a scan record
constexpr int kAreaBOffset = 28;        // int32 length of the second header area
constexpr int kTicksOffset = 32;        // uint32 scan time in ticks of 64 microseconds
constexpr int kLowestMassOffset = 36;   // float
constexpr int kHighestMassOffset = 40;  // float
constexpr int kScaleOffset = 44;        // float divisor of the stored abundances
constexpr double kMinutesPerTick = 1.0666666666666667e-6;  // 64 microseconds
constexpr double kMassRounding = 0.4;    // added to a stored mass before it is truncated
constexpr double kAbundanceLift = 0.01;  // added to every abundance read
constexpr double kStartSmallestAbundance = 100000000.0;
constexpr double kStartLowestMass = 9999.0;
constexpr double kStartScale = 9999999.0;

std::uint32_t le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t le32_signed(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(le32(bytes));
}

float le_float(const std::uint8_t* bytes) {
  return std::bit_cast<float>(le32(bytes));
}

// The head of one record: where it lies, its length and kind and, for a scan record, the bytes
// before its points.
struct RecordHead {
  std::int64_t position = 0;
  std::int32_t length = 0;
  std::uint8_t kind = 0;
  std::uint8_t bytes[kMsfScanHeadSize] = {};
  int read = 0;  // bytes of `bytes` read
};

// A scan record's two header areas lie within the record.
bool scan_areas_fit(const RecordHead& head) {
  const std::int64_t a = le32_signed(head.bytes + kAreaAOffset);
  const std::int64_t b = le32_signed(head.bytes + kAreaBOffset);
  return a >= 0 && b >= 0 && a + b <= head.length;
}

// Decodes the head of the record at `position` from the `available` bytes there.
MsfRecord parse_head(const std::uint8_t* bytes, std::size_t available, std::int64_t position,
                     std::int64_t file_size, RecordHead& head) {
  head.position = position;
  head.read = static_cast<int>(std::min<std::size_t>(available, kMsfScanHeadSize));
  std::memcpy(head.bytes, bytes, static_cast<std::size_t>(head.read));
  if (head.read < kMsfRecordHeadSize) return MsfRecord::end;
  head.length = le32_signed(head.bytes);
  head.kind = head.bytes[4];
  if (head.length < kMsfRecordHeadSize) return MsfRecord::malformed;
  if (file_size > 0 && position + head.length > file_size) return MsfRecord::end;
  if (head.kind != kMsfScanKind) return MsfRecord::found;
  if (head.length < kMsfScanHeadSize) return MsfRecord::malformed;
  if (head.read < kMsfScanHeadSize) return MsfRecord::end;
  return scan_areas_fit(head) ? MsfRecord::found : MsfRecord::malformed;
}

// Reads the head of the record at the file's position; the file is left after what was read.
MsfRecord read_head(std::FILE* file, std::int64_t file_size, RecordHead& head) {
  const std::int64_t position = std::ftell(file);
  if (position < 0) return MsfRecord::end;
  std::uint8_t bytes[kMsfScanHeadSize];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
  return parse_head(bytes, got, position, file_size, head);
}

// The heads of the records of a file read in large blocks, so that indexing a run reads the file
// once from start to end instead of seeking to every record.
class HeadReader {
 public:
  HeadReader(std::FILE* file, std::int64_t file_size) : file_(file), file_size_(file_size) {}

  MsfRecord head_at(std::int64_t position, RecordHead& head) {
    const std::int64_t end = start_ + static_cast<std::int64_t>(filled_);
    if ((position < start_ || position + kMsfScanHeadSize > end) &&
        !(position >= start_ && end == file_size_)) {
      filled_ = 0;
      start_ = position;
      if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return MsfRecord::end;
      filled_ = std::fread(block_.data(), 1, block_.size(), file_);
    }
    const auto offset = static_cast<std::size_t>(position - start_);
    const std::size_t available = filled_ > offset ? filled_ - offset : 0;
    return parse_head(available > 0 ? block_.data() + offset : block_.data(), available, position,
                      file_size_, head);
  }

 private:
  static constexpr std::size_t kBlockSize = 1 << 18;
  std::FILE* file_;
  std::int64_t file_size_;
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kBlockSize);
  std::int64_t start_ = 0;
  std::size_t filled_ = 0;
};

std::int64_t file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

// A stored mass as an integer m/z: rounded up from .6 on, truncated below.
int whole_mass(double mass) {
  const double x = mass + kMassRounding;
  if (!(x > INT_MIN)) return INT_MIN;
  return x < INT_MAX ? static_cast<int>(x) : INT_MAX;
}

}  // namespace

MsfRecord read_msf_record(std::FILE* file, std::int64_t file_size,
                          std::vector<std::uint8_t>& record) {
  if (file == nullptr) return MsfRecord::end;
  RecordHead head;
  const MsfRecord found = read_head(file, file_size, head);
  if (found != MsfRecord::found) return found;
  const auto length = static_cast<std::size_t>(head.length);
  const std::size_t kept = std::min(length, static_cast<std::size_t>(head.read));
  try {
    record.assign(head.bytes, head.bytes + kept);
    record.resize(length);
  } catch (const std::bad_alloc&) {
    return MsfRecord::end;
  }
  if (kept < length) {
    const std::size_t rest = length - kept;
    if (std::fread(record.data() + kept, 1, rest, file) != rest) return MsfRecord::end;
  } else if (std::fseek(file, static_cast<long>(head.position + head.length), SEEK_SET) != 0) {
    return MsfRecord::end;
  }
  return MsfRecord::found;
}

int is_msf_header(std::FILE* file) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return 0;
  RecordHead head;
  return read_head(file, 0, head) == MsfRecord::found && head.kind == kMsfHeaderKind ? 1 : 0;
}

int is_msf_file(const char* path) {
  if (path == nullptr || !platform::iequals(platform::path_extension(path), "MSF")) return 0;
  std::FILE* file = open_own_data_file(path);
  if (file == nullptr) return 0;
  const int answer = is_msf_header(file);
  std::fclose(file);
  return answer;
}

namespace {

// read_msf_header on an open context; throws std::bad_alloc when memory runs out.
int index_records(DataFileContext* data, std::vector<std::int32_t>& positions) {
  std::FILE* file = data->file;
  const std::int64_t file_size = file_length(file);
  if (file_size <= 0) return 0;
  HeadReader heads(file, file_size);
  RecordHead head;
  if (heads.head_at(0, head) != MsfRecord::found || head.kind != kMsfHeaderKind) return 0;

  std::vector<std::int32_t> indexed;
  double lowest = kStartLowestMass;
  double highest = 0.0;
  double scale = kStartScale;
  std::uint32_t first_ticks = 0;
  std::uint32_t last_ticks = 0;
  for (;;) {
    const MsfRecord found = heads.head_at(head.position + head.length, head);
    if (found == MsfRecord::end) break;
    if (found == MsfRecord::malformed) return 0;
    if (head.kind == kMsfEndKind) break;
    if (head.kind != kMsfScanKind || head.position > INT32_MAX) return 0;
    const std::uint32_t ticks = le32(head.bytes + kTicksOffset);
    if (indexed.empty()) first_ticks = ticks;
    last_ticks = ticks;
    lowest = std::min<double>(lowest, le_float(head.bytes + kLowestMassOffset));
    highest = std::max<double>(highest, le_float(head.bytes + kHighestMassOffset));
    scale = std::min<double>(scale, le_float(head.bytes + kScaleOffset));
    indexed.push_back(static_cast<std::int32_t>(head.position));
  }
  if (indexed.empty()) return 0;

  positions.swap(indexed);
  const auto count = static_cast<std::int32_t>(positions.size());
  data->file_size = file_size;
  data->scan_positions = positions.data();
  data->table_length = count;
  data->scan_count = count;
  data->smallest_abundance = kStartSmallestAbundance;
  data->first_time = first_ticks * kMinutesPerTick;
  data->last_time = last_ticks * kMinutesPerTick;
  data->lowest_mass = whole_mass(lowest);
  data->highest_mass = whole_mass(highest);
  data->abundance_scale = scale > 0 ? scale : 1.0;
  return count;
}

}  // namespace

int read_msf_header(DataFileContext* data, std::vector<std::int32_t>& positions) {
  if (data == nullptr || data->file == nullptr) return 0;
  try {
    return index_records(data, positions);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int read_msf_scan(DataFileContext* data, int scan) {
  if (data == nullptr || data->file == nullptr || data->scan_positions == nullptr || scan < 0 ||
      scan >= data->scan_count || scan >= data->table_length)
    return -1;
  const std::int32_t position = data->scan_positions[scan];
  // A context opened again for the display has not measured the file: its size bounds the record.
  if (data->file_size <= 0) data->file_size = file_length(data->file);
  std::vector<std::uint8_t> record;
  // Scans read in order follow each other in the file: no seek is needed between them.
  if (position <= 0 ||
      (std::ftell(data->file) != position && std::fseek(data->file, position, SEEK_SET) != 0) ||
      read_msf_record(data->file, data->file_size, record) != MsfRecord::found ||
      record[4] != kMsfScanKind)
    return -1;

  float* row = data->mz_row;
  const int high = std::clamp(data->high_mz, 0, kCorrectionRowLength);
  if (row != nullptr) std::memset(row, 0, sizeof(float) * static_cast<std::size_t>(high));
  // A context opened again without the header read has no run scale: the stored values stand.
  const double scale = data->abundance_scale > 0 ? data->abundance_scale : 1.0;
  const double threshold = data->threshold;
  const int capacity = scan_capacity(*data);
  const auto length = static_cast<std::int64_t>(record.size());
  const std::int64_t first =
      std::int64_t{le32_signed(&record[kAreaAOffset])} + le32_signed(&record[kAreaBOffset]);
  const std::int64_t points = (length - first) / kMsfPointSize;
  double total = 0;
  int stored = 0;
  int counted = 0;
  for (std::int64_t k = 0; k < points; ++k) {
    const std::uint8_t* point = &record[static_cast<std::size_t>(first + k * kMsfPointSize)];
    const double x = le_float(point) + kMassRounding;
    const double abundance = le_float(point + 4) / scale + kAbundanceLift;
    // A mass the m/z list cannot hold, or an abundance that is no number, is no point.
    if (!(x >= 0 && x <= UINT16_MAX) || !std::isfinite(abundance)) continue;
    if (abundance < threshold) continue;
    const int mz = static_cast<int>(x);
    if (row != nullptr && mz < high) row[mz] = static_cast<float>(abundance);
    if (mz >= data->low_mz) total += abundance;
    if (abundance != 0 && stored < capacity) {
      data->mz_list[stored] = static_cast<std::uint16_t>(mz);
      data->abundance_list[stored] = static_cast<float>(abundance);
      ++stored;
    }
    ++counted;
  }
  data->point_count = stored;
  data->scan_time = le32(&record[kTicksOffset]) * 0.000064 / 60.0;
  if (row != nullptr && high > 1) row[1] = static_cast<float>(total);
  return counted;
}
