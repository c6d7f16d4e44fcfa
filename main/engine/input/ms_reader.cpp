// The engine's ChemStation GC/MS reader.
#include "main/engine/input/ms_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/notices/short_file_notice.h"
#include "platform/ascii_text.h"

namespace {

// Reads ChemStation files directly from disk: the head first, then the directory, then single scan
// records, all into the data-file context. read_ms_header stores the directory position, scan
// count and file size, and read_ms_scan_number needs the first two to find a scan. It takes the
// record position from the context's table, filling that in blocks, or from a single directory
// entry, and passes it to read_ms_scan for decoding. All reads share one file position, so each
// step seeks to its own place first.
constexpr int kPairsPerChunk = 512;  // pairs read from the file at a time

std::string slot_text(const std::uint8_t* head, int offset, int max) {
  char text[256];
  SlotToText(head + offset, max, text);
  return std::string(platform::trim_blanks(text));
}

// Sample name and sample info are joined even when empty, while instrument and date bring their
// separator only when they hold text. Name "A", no info and instrument "B" give "A::::B".
std::string header_description(const std::uint8_t* head) {
  std::string description = slot_text(head, kMsSampleNameOffset, kMsSampleNameMax);
  description += "::";
  description += slot_text(head, kMsSampleInfoOffset, kMsSampleInfoMax);
  for (auto [offset, max] :
       {std::pair{kMsInstrumentOffset, kMsInstrumentMax}, std::pair{kMsDateOffset, kMsDateMax}}) {
    std::string text = slot_text(head, offset, max);
    if (!text.empty()) description += "::" + text;
  }
  return description;
}

// Leaves the file at its end, so a caller has to seek before it reads.
std::int64_t file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(file);
  return length < 0 ? -1 : length;
}

bool read_at(std::FILE* file, std::int64_t position, void* buffer, std::size_t size) {
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0 &&
         std::fread(buffer, 1, size, file) == size;
}

}  // namespace

// The value 0x4005 has exponent 1 and mantissa 5 and gives 40. The largest, 0xFFFF, gives 16383 x
// 512 = 8388096, so the result fits the signed type.
std::int32_t decode_abundance(std::uint16_t value) {
  return static_cast<std::int32_t>(UnpackAbundance(value));
}

int read_ms_header(DataFileContext* data, char* description, int capacity) {
  if (data == nullptr || data->file == nullptr) return 0;
  std::uint8_t head[kMsEngineHeaderSize];
  std::int64_t length = file_length(data->file);
  if (length < kMsEngineHeaderSize || !read_at(data->file, 0, head, sizeof head)) return 0;

  std::int64_t index_position = MsWordToOffset(ReadBE32(head + kMsDirectoryWordOffset));
  // The directory may start neither inside the head nor past the end of the file. The INT32_MAX
  // limit keeps the later cast to the context's 32-bit field exact.
  if (index_position < kMsEngineHeaderSize || index_position > length || index_position > INT32_MAX)
    return 0;
  const std::uint32_t announced = ReadBE32(head + kMsScanCountOffset);
  const std::int64_t scan_count =
      std::min<std::int64_t>(MsScansInFile(announced, index_position, length), INT32_MAX);

  data->file_size = length;
  data->index_position = static_cast<std::int32_t>(index_position);
  data->scan_count = static_cast<std::int32_t>(scan_count);
  data->first_time = ReadBE32(head + kMsFirstTimeOffset) / kMsMillisecondsPerMinute;
  data->last_time = ReadBE32(head + kMsLastTimeOffset) / kMsMillisecondsPerMinute;
  if (scan_count < announced) {
    // A file that holds fewer scans than it states (cut, or a count beyond its directory): the
    // scans kept are analysed, the run ends at the last of them, and the user is told.
    double last_ms = ReadBE32AsDouble(head + kMsFirstTimeOffset);
    const auto read_entry = [data, index_position](std::int64_t k, std::uint8_t* entry) {
      return read_at(data->file,
                     index_position + static_cast<std::int64_t>(kMsDirectoryEntrySize) * k, entry,
                     kMsDirectoryEntrySize);
    };
    data->scan_count =
        static_cast<std::int32_t>(MsScansKept(scan_count, length, read_entry, &last_ms));
    data->last_time = last_ms / kMsMillisecondsPerMinute;
    data_file_notice::report_short_data_file(
        data->scan_count, static_cast<int>(std::min<std::uint32_t>(announced, INT32_MAX)));
  }
  if (description != nullptr && capacity > 0)
    CopyTextLimited(header_description(head).c_str(), description,
                    static_cast<std::size_t>(capacity));
  return 1;
}

// The entry's first word locates the record and its second holds the time. The offset is computed
// in 64 bits so that a high scan number does not overflow it. The time is written even when the
// position proves unusable and 0 is returned, but stays untouched when the read fails.
std::int32_t read_ms_directory_entry(std::FILE* file, int scan, std::int32_t index_position,
                                     double* time) {
  std::uint8_t entry[kMsDirectoryEntrySize];
  if (file == nullptr || scan < 0 ||
      !read_at(file, index_position + static_cast<std::int64_t>(kMsDirectoryEntrySize) * scan,
               entry, sizeof entry))
    return 0;
  if (time != nullptr) *time = ReadBE32(entry + 4) / kMsMillisecondsPerMinute;
  std::int64_t position = MsWordToOffset(ReadBE32(entry));
  return position > 0 && position <= INT32_MAX ? static_cast<std::int32_t>(position) : 0;
}

namespace {

constexpr int kDirectoryBlock = 512;  // directory entries read at once into the position table

// Fills the empty slots of the position table from `scan` on with one read of the directory, so
// that reading the scans in order does not turn from the records to the directory and back for
// every scan. Entries the read does not reach, or that give no usable position, stay empty and
// are read one at a time as before.
void fill_positions_from(DataFileContext& data, int scan) {
  const int count = std::min({kDirectoryBlock, data.table_length - scan, data.scan_count - scan});
  std::uint8_t block[kDirectoryBlock * kMsDirectoryEntrySize];
  const std::size_t size = static_cast<std::size_t>(count) * kMsDirectoryEntrySize;
  // The count is zero or negative when the scan lies at or past the end of the table or the run;
  // the size computed from it is then meaningless and must not reach the read.
  if (count <= 0 ||
      !read_at(data.file,
               data.index_position + static_cast<std::int64_t>(kMsDirectoryEntrySize) * scan, block,
               size))
    return;
  for (int k = 0; k < count; ++k) {
    std::int32_t& slot = data.scan_positions[scan + k];
    if (slot != 0) continue;
    std::int64_t position = MsWordToOffset(ReadBE32(block + k * kMsDirectoryEntrySize));
    if (position > 0 && position <= INT32_MAX) slot = static_cast<std::int32_t>(position);
  }
}

}  // namespace

int read_ms_scan(DataFileContext* data, std::int32_t record_position) {
  if (data == nullptr || data->file == nullptr) return -1;
  // Without a known file size only the lower bound is checked; a position past the end then shows
  // up as a short read of the head, which returns -2.
  if ((data->file_size > 0 ? !MsRecordOffsetUsable(record_position, data->file_size)
                           : record_position < kMsEngineHeaderSize) ||
      std::fseek(data->file, record_position, SEEK_SET) != 0)
    return -1;
  std::uint8_t head[kMsRecordHeadSize];
  if (std::fread(head, 1, sizeof head, data->file) != sizeof head || !MsRecordLengthAgrees(head))
    return -2;
  data->scan_time = ReadBE32(head + kMsRecordTimeOffset) / kMsMillisecondsPerMinute;
  int pairs = ReadBE16(head + kMsRecordPairCountOffset);
  // Both counters belong to one scan. A call that fails before this point leaves them, and the
  // point lists, as the previous scan set them.
  data->merged_points = 0;
  data->high_mass_defects = 0;

  const int capacity = scan_capacity(*data);
  const double offset = data->mass_defect_offset;
  int stored = 0;
  std::uint8_t chunk[kPairsPerChunk * kMsPairSize];
  // The loop also ends when the lists are full; the remaining pairs are dropped and no error is
  // returned.
  for (int done = 0; done < pairs && stored < capacity;) {
    std::size_t wanted =
        static_cast<std::size_t>(std::min(kPairsPerChunk, pairs - done)) * kMsPairSize;
    std::size_t got = std::fread(chunk, 1, wanted, data->file);
    std::size_t whole_pairs = got / kMsPairSize;
    for (std::size_t k = 0; k < whole_pairs && stored < capacity; ++k) {
      const std::uint8_t* pair = chunk + k * kMsPairSize;
      double abundance = DecodeAbundance(pair + 2);
      if (abundance == 0) continue;
      double x = ReadBE16(pair) / kMsMzUnitsPerMass + offset;
      int mz = static_cast<int>(x);
      // Counts masses whose first decimal is above 5, which truncation moves down: 100.7 is stored
      // as 100 and counted, 100.5 is stored as 100 and not counted.
      if (static_cast<int>(10 * x) - 10 * mz > 5) ++data->high_mass_defects;
      // Only the last stored point is compared, so equal masses merge when they follow each other.
      // 100.2 with 500 and then 100.8 with 900 leave one point, 100 with 900.
      if (stored > 0 && data->mz_list[stored - 1] == mz) {
        data->abundance_list[stored - 1] =
            std::max(data->abundance_list[stored - 1], static_cast<float>(abundance));
        ++data->merged_points;
        continue;
      }
      data->mz_list[stored] = static_cast<std::uint16_t>(mz);
      data->abundance_list[stored] = static_cast<float>(abundance);
      ++stored;
    }
    // The file ended inside the record. Points decoded so far stay in the lists and are counted in
    // point_count although the result is negative. Two or more leftover bytes mean that the m/z
    // was there but its abundance was not, giving -5; fewer mean that the m/z itself was missing,
    // giving -4.
    if (got < wanted && stored < capacity) {
      data->point_count = stored;
      return got % kMsPairSize >= 2 ? -5 : -4;
    }
    done += static_cast<int>(whole_pairs);
  }
  data->point_count = stored;
  return stored;
}

int read_ms_scan_number(DataFileContext* data, int scan) {
  if (data == nullptr || scan < 0 || scan >= data->scan_count) return -1;
  bool cached = data->scan_positions != nullptr && scan < data->table_length;
  // The block read may leave this slot empty, in which case the single read below tries the entry
  // again.
  if (cached && data->scan_positions[scan] == 0) fill_positions_from(*data, scan);
  std::int32_t position = cached ? data->scan_positions[scan] : 0;
  if (position == 0) {
    position = read_ms_directory_entry(data->file, scan, data->index_position, nullptr);
    // Zero stands for an unknown position, so a failed entry is not cached and the next call reads
    // it again.
    if (position == 0) return -1;
    if (cached) data->scan_positions[scan] = position;
  }
  return read_ms_scan(data, position);
}
