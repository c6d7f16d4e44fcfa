// Reading the header of a classic netCDF file field by field, every count checked against the
// bytes the file still holds.
#include "datafiles/core/netcdf/classic_header.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "datafiles/core/netcdf/netcdf_api.h"
#include "platform/files.h"

namespace dorax {

namespace {

constexpr std::uint32_t kAbsentTag = 0;            // an empty list
constexpr std::uint32_t kDimensionListTag = 0x0A;  // NC_DIMENSION
constexpr std::uint32_t kVariableListTag = 0x0B;   // NC_VARIABLE
constexpr std::uint32_t kAttributeListTag = 0x0C;  // NC_ATTRIBUTE
constexpr std::uint64_t kRecordDimensionLength =
    0;  // the length a header gives the record dimension

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Products and sums of sizes saturate: a size past any file is as good as infinite.
std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? kMax : product;
}
std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
  return a > kMax - b ? kMax : a + b;
}
std::uint64_t PaddedToFour(std::uint64_t bytes) {
  return bytes % 4 == 0 ? bytes : Add(bytes, 4 - bytes % 4);
}

// Bytes of one value of a classic type; nothing for a type the version does not have.
std::optional<std::uint64_t> ValueSize(std::uint32_t type, int version) {
  switch (type) {
    case kNcByte:
    case kNcChar:
      return 1;
    case kNcShort:
      return 2;
    case kNcInt:
    case kNcFloat:
      return 4;
    case kNcDouble:
      return 8;
    default:
      break;
  }
  if (version != 5) return std::nullopt;
  switch (type) {
    case kNcUbyte:
      return 1;
    case kNcUshort:
      return 2;
    case kNcUint:
      return 4;
    case kNcInt64:
    case kNcUint64:
      return 8;
    default:
      return std::nullopt;
  }
}

// Big-endian fields of the header, never past the end of the file.
class HeaderReader {
 public:
  HeaderReader(std::istream& input, std::uint64_t size, int version)
      : input_(input), size_(size), wide_(version == 5), wideOffsets_(version != 1) {}

  std::uint64_t Remaining() const { return size_ - position_; }
  // Bytes of a count or length (NON_NEG) and of a file offset.
  std::uint64_t CountWidth() const { return wide_ ? 8 : 4; }
  std::uint64_t OffsetWidth() const { return wideOffsets_ ? 8 : 4; }

  bool Skip(std::uint64_t bytes) {
    if (bytes > Remaining()) return false;
    input_.seekg(static_cast<std::streamoff>(position_ + bytes));
    position_ += bytes;
    return static_cast<bool>(input_);
  }
  bool Unsigned(std::uint64_t width, std::uint64_t* value) {
    unsigned char bytes[8];
    if (width > Remaining() ||
        !input_.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(width)))
      return false;
    position_ += width;
    *value = 0;
    for (std::uint64_t i = 0; i < width; ++i) *value = (*value << 8) | bytes[i];
    return true;
  }
  bool Word(std::uint32_t* value) {
    std::uint64_t wide = 0;
    if (!Unsigned(4, &wide)) return false;
    *value = static_cast<std::uint32_t>(wide);
    return true;
  }
  bool Count(std::uint64_t* value) { return Unsigned(CountWidth(), value); }
  bool Offset(std::uint64_t* value) { return Unsigned(OffsetWidth(), value); }

  // A name: its length, then its characters padded to four bytes.
  bool Name(std::string* name) {
    std::uint64_t length = 0;
    if (!Count(&length) || length == 0 || PaddedToFour(length) > Remaining()) return false;
    name->resize(length);
    if (!input_.read(name->data(), static_cast<std::streamsize>(length))) return false;
    position_ += length;
    return Skip(PaddedToFour(length) - length);
  }

  // The tag and count of a list whose entries take at least `entry_bytes` each: false when the
  // tag is wrong or the entries cannot fit in the rest of the file.
  bool List(std::uint32_t tag, std::uint64_t entry_bytes, std::uint64_t* count) {
    std::uint32_t found = 0;
    if (!Word(&found) || !Count(count)) return false;
    if (found == kAbsentTag) return *count == 0;
    return found == tag && *count <= Remaining() / entry_bytes;
  }

  // An attribute list: names, types and values are checked and skipped.
  bool Attributes(int version) {
    const std::uint64_t smallest = CountWidth() + 4 + 4 + CountWidth();
    std::uint64_t count = 0;
    if (!List(kAttributeListTag, smallest, &count)) return false;
    std::string name;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint32_t type = 0;
      std::uint64_t values = 0;
      if (!Name(&name) || !Word(&type) || !Count(&values)) return false;
      const std::optional<std::uint64_t> size = ValueSize(type, version);
      if (!size || !Skip(PaddedToFour(Multiply(values, *size)))) return false;
    }
    return true;
  }

 private:
  std::istream& input_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  bool wide_;
  bool wideOffsets_;
};

bool ReadLayout(HeaderReader& reader, int version, ClassicLayout& layout) {
  std::uint64_t records = 0;
  if (!reader.Count(&records)) return false;
  const std::uint64_t streaming = version == 5 ? kMax : 0xFFFFFFFFu;
  layout.streaming = records == streaming;
  layout.recordCount = layout.streaming ? 0 : records;

  const std::uint64_t width = reader.CountWidth();
  std::uint64_t dimension_count = 0;
  if (!reader.List(kDimensionListTag, width + 4 + width, &dimension_count)) return false;
  std::vector<std::uint64_t> lengths;
  lengths.reserve(dimension_count);
  std::string name;
  bool record_dimension_seen = false;
  for (std::uint64_t i = 0; i < dimension_count; ++i) {
    std::uint64_t length = 0;
    if (!reader.Name(&name) || !reader.Count(&length)) return false;
    if (length == kRecordDimensionLength) {
      if (record_dimension_seen) return false;
      record_dimension_seen = true;
    }
    lengths.push_back(length);
  }
  if (!reader.Attributes(version)) return false;

  const std::uint64_t smallest_variable =
      width + 4 + width + 4 + width + 4 + width + reader.OffsetWidth();
  std::uint64_t variable_count = 0;
  if (!reader.List(kVariableListTag, smallest_variable, &variable_count)) return false;
  layout.variables.reserve(variable_count);
  for (std::uint64_t i = 0; i < variable_count; ++i) {
    ClassicVariable variable;
    std::uint64_t rank = 0;
    if (!reader.Name(&variable.name) || !reader.Count(&rank) || rank > reader.Remaining() / width)
      return false;
    variable.slabValues = 1;
    for (std::uint64_t d = 0; d < rank; ++d) {
      std::uint64_t id = 0;
      if (!reader.Count(&id) || id >= lengths.size()) return false;
      if (lengths[id] == kRecordDimensionLength) {
        // Only the first dimension may be the record dimension.
        if (d != 0) return false;
        variable.record = true;
      } else {
        variable.slabValues = Multiply(variable.slabValues, lengths[id]);
      }
    }
    std::uint32_t type = 0;
    std::uint64_t stored_size = 0;
    if (!reader.Attributes(version) || !reader.Word(&type) || !reader.Count(&stored_size) ||
        !reader.Offset(&variable.begin))
      return false;
    const std::optional<std::uint64_t> size = ValueSize(type, version);
    if (!size) return false;
    variable.type = static_cast<int>(type);
    variable.valueSize = *size;
    layout.variables.push_back(std::move(variable));
  }

  // A record holds each record variable's slab padded to four bytes, except that a single record
  // variable is stored unpadded.
  const ClassicVariable* first_record = nullptr;
  for (const ClassicVariable& variable : layout.variables) {
    if (!variable.record) continue;
    if (first_record == nullptr) first_record = &variable;
    layout.recordSize =
        Add(layout.recordSize, PaddedToFour(Multiply(variable.slabValues, variable.valueSize)));
  }
  if (first_record != nullptr &&
      layout.recordSize ==
          PaddedToFour(Multiply(first_record->slabValues, first_record->valueSize)))
    layout.recordSize = Multiply(first_record->slabValues, first_record->valueSize);
  return true;
}

}  // namespace

std::uint64_t ClassicLayout::AnnouncedValues(const ClassicVariable& variable) const {
  return variable.record ? Multiply(recordCount, variable.slabValues) : variable.slabValues;
}

std::uint64_t ClassicLayout::HeldValues(const ClassicVariable& variable) const {
  if (fileSize < variable.begin || variable.slabValues == 0) return 0;
  const std::uint64_t bytes = fileSize - variable.begin;
  if (!variable.record) return std::min(variable.slabValues, bytes / variable.valueSize);
  if (recordSize == 0) return 0;
  const std::uint64_t whole = bytes / recordSize;
  const std::uint64_t rest = bytes - whole * recordSize;
  const std::uint64_t held = Add(Multiply(whole, variable.slabValues),
                                 std::min(variable.slabValues, rest / variable.valueSize));
  return streaming ? held : std::min(held, AnnouncedValues(variable));
}

bool ClassicLayout::Complete() const {
  for (const ClassicVariable& variable : variables) {
    // The library counts the records of a streamed file from its size.
    if (variable.record && streaming) continue;
    if (HeldValues(variable) < AnnouncedValues(variable)) return false;
  }
  return true;
}

ClassicHeaderResult ReadClassicHeader(const char* path, ClassicLayout* layout) {
  const std::optional<platform::FileStatus> status = platform::file_status(path);
  if (!status || !status->is_regular) return ClassicHeaderResult::kOtherFormat;
  std::ifstream input;
  platform::open_regular_file(path, input);
  char magic[4] = {};
  if (!input.read(magic, sizeof magic) || std::memcmp(magic, "CDF", 3) != 0)
    return ClassicHeaderResult::kOtherFormat;
  const int version = magic[3];
  if (version != 1 && version != 2 && version != 5) return ClassicHeaderResult::kOtherFormat;

  *layout = ClassicLayout{};
  layout->fileSize = status->size;
  HeaderReader reader(input, status->size, version);
  if (!reader.Skip(sizeof magic) || !ReadLayout(reader, version, *layout))
    return ClassicHeaderResult::kDamaged;
  return ClassicHeaderResult::kClassic;
}

}  // namespace dorax
