// The library loader: records of the line form, their peak lists and their retention keys.
#include "main/engine/search/library_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "jobs/services/peak_numbers.h"
#include "main/engine/search/library_entry_text.h"
#include "main/engine/search/record_peaks.h"
#include "main/engine/support/unfilled_array.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/thread_pool.h"

namespace {

constexpr int kNumPeaksKeyLength = 9;     // "Num Peaks"
constexpr int kDeclaredCountOffset = 10;  // the declared count is read behind this many characters
constexpr long long kLargestNumber = 1000000000000000;  // a longer digit run is read as this

double to_number(std::string_view text) {
  return platform::atof_c(std::string(text).c_str());
}

std::string_view skip_blanks(std::string_view line) {
  while (!line.empty() && platform::is_blank(line.front())) line.remove_prefix(1);
  return line;
}

// The value of a key line: after the first of " =:" and the run of those characters.
std::string_view key_value(std::string_view line) {
  std::size_t split = line.find_first_of(" =:");
  if (split == std::string_view::npos) return {};
  std::size_t value = line.find_first_not_of(" =:", split);
  return value == std::string_view::npos ? std::string_view() : line.substr(value);
}

// The next word of `text` delimited by blanks and tabs; `text` keeps what follows it.
std::string next_word(std::string_view& text) {
  text = skip_blanks(text);
  std::size_t length = 0;
  while (length < text.size() && !platform::is_blank(text[length])) ++length;
  std::string word(text.substr(0, length));
  text.remove_prefix(length);
  return word;
}

// The lines of the bytes [begin, end) of a piece of a library text held in memory, each with the
// offset of its start in the file (the piece starts at `offset`), as LibraryLineReader reads them
// from a stream: a line ends at LF, a CR before it is dropped, and a last line without LF is a line
// all the same.
class TextLines {
 public:
  TextLines(std::string_view text, std::size_t begin, std::size_t end, std::int64_t offset)
      : text_(text.substr(0, end)), next_(begin), offset_(offset) {}

  bool next(std::string_view& line, std::int64_t& line_start) {
    if (pushed_back_) {
      pushed_back_ = false;
    } else {
      if (next_ >= text_.size()) return false;
      const std::size_t end = std::min(text_.find('\n', next_), text_.size());
      line_ = text_.substr(next_, end - next_);
      if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
      line_start_ = offset_ + static_cast<std::int64_t>(next_);
      next_ = end + 1;
    }
    line = line_;
    line_start = line_start_;
    return true;
  }
  // Hands the line just read out again at the next call.
  void push_back() { pushed_back_ = true; }

 private:
  std::string_view text_;
  std::size_t next_;  // where the next line starts
  const std::int64_t offset_;
  std::string_view line_;
  std::int64_t line_start_ = 0;
  bool pushed_back_ = false;
};

bool is_name_line(std::string_view line) {
  return platform::istarts_with(skip_blanks(line), "NAME:");
}

// "PEAK: m/z abundance": the m/z and the abundance x 10, kept when the m/z is above 0.
void read_peak_line(std::string_view line, LibraryEntry& fields) {
  std::size_t split = line.find(": ");
  if (split == std::string_view::npos) return;
  std::string_view rest = line.substr(split + 2);
  long mz = std::strtol(next_word(rest).c_str(), nullptr, 10);
  double abundance = platform::atof_c(next_word(rest).c_str());
  if (mz <= 0 || mz > std::numeric_limits<std::int32_t>::max()) return;
  fields.peak_mz = static_cast<std::int32_t>(mz);
  fields.peak_value = static_cast<std::int32_t>(std::lround(abundance * 10));
}

// A line that is no peak-list line: the key fields of the record.
void read_key_line(std::string_view line, int ri_column, LibraryEntry& fields) {
  std::string_view value = key_value(line);
  if (platform::istarts_with(line, "LOG")) {
    fields.log = to_number(value) != 0;
  } else if (platform::istarts_with(line, "CALIB")) {
    fields.calib = to_number(value) != 0;
  } else if (platform::istarts_with(line, "TYPE")) {
    if (platform::upper_ascii(line).find("REV") != std::string::npos) fields.reverse_only = 1;
  } else if (platform::istarts_with(line, "RI")) {
    fields.retention_index = static_cast<float>(field_after_commas(value, ri_column));
  } else if (platform::istarts_with(line, "RT")) {
    fields.retention_time = static_cast<float>(field_after_commas(value, ri_column));
  } else if (platform::istarts_with(line, "RW")) {
    fields.retention_window = static_cast<float>(field_after_commas(value, ri_column));
  } else if (platform::istarts_with(line, "RSN")) {
    if (int rsn = std::atoi(std::string(value).c_str()); rsn != 0) fields.rsn_mz = rsn;
  } else if (platform::istarts_with(line, "PEAK")) {
    read_peak_line(line, fields);
  } else if (platform::istarts_with(line, "RC")) {
    fields.rc = static_cast<float>(to_number(value));
  } else if (platform::istarts_with(line, "RF")) {
    fields.rf = static_cast<float>(to_number(value));
  }
}

// Reads the pairs after a "Num Peaks" line: the numbers of each line taken two by two, an odd last
// one left. Returns the pairs read; stops before a "NAME" line, which is pushed back to open the
// next record.
int read_peak_list(TextLines& reader, int declared, RecordPeaks& peaks) {
  int read = 0;
  std::string_view line;
  std::int64_t start = 0;
  while (read < declared && static_cast<int>(peaks.size()) < kMaxLibraryPeaks &&
         reader.next(line, start)) {
    if (platform::istarts_with(skip_blanks(line), "NAME")) {
      reader.push_back();
      break;
    }
    std::size_t pos = 0;
    std::int64_t mz = 0;
    std::int64_t abundance = 0;
    while (next_peak_number(line, pos, kLargestNumber, mz) &&
           next_peak_number(line, pos, kLargestNumber, abundance)) {
      ++read;
      // An m/z beyond the 16-bit peak field cannot be stored: such pairs are read past like those
      // that are no peak and those of abundance 0.
      if (!is_peak_pair(mz, abundance) || abundance == 0 ||
          mz > std::numeric_limits<std::int16_t>::max())
        continue;
      peaks.add(static_cast<int>(mz), abundance);
    }
  }
  return read;
}

// Points the entries at a block of their peaks, copied from `peaks`, where they were built in the
// entries' order (each entry's peaks span, which may lie in memory given up since, tells only its
// size), and keeps the block. A copy of the exact size: the grown vector's spare room would stay
// held with it (measured: 8 MiB more at 100,000 spectra).
void keep_peaks(const std::vector<LibraryPeak>& peaks, std::span<LibraryEntry> entries,
                LibraryPeakBlocks& blocks) {
  if (peaks.empty()) {
    for (LibraryEntry& entry : entries) entry.peaks = {};
    return;
  }
  auto block = std::make_shared<const std::vector<LibraryPeak>>(peaks);
  std::size_t at = 0;
  for (LibraryEntry& entry : entries) {
    entry.peaks = LibraryPeaks(block->data() + at, entry.peaks.size());
    at += entry.peaks.size();
  }
  blocks.push_back(std::move(block));
}

// Reads records into entries, numbering them from 0 in the order read; their peaks go to a block
// of their own.
class LibraryLoad {
 public:
  LibraryLoad(LibraryEntries& entries, LibraryPeakBlocks& blocks, int library,
              int ri_column, int reverse_only)
      : entries_(entries),
        blocks_(blocks),
        first_(entries.size()),
        library_(library),
        ri_column_(ri_column),
        reverse_only_(reverse_only) {}

  // Reads the records of the lines; 0 or kLibraryTooManyPeaks, with the entries read until then
  // appended. The entries read are taken back when memory fails.
  int run(TextLines& reader) {
    const auto appended = [&] { return std::span<LibraryEntry>(entries_).subspan(first_); };
    try {
      const int code = read_records(reader);
      keep_peaks(peaks_, appended(), blocks_);
      return code;
    } catch (const std::bad_alloc&) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first_), entries_.end());
      throw;
    }
  }

  // Lines of a record without a "Num Peaks" line were read last: their fields would go to the
  // record of the lines that follow.
  bool fields_left() const { return started_; }

 private:
  int read_records(TextLines& reader) {
    std::string_view line;
    std::int64_t start = 0;
    while (reader.next(line, start)) {
      std::string_view text = skip_blanks(line);
      if (text.empty()) {
        if (open_) close_record();
        continue;
      }
      bool name_line = is_name_line(line);
      if (name_line && open_) close_record();
      if (!started_) {
        // A record without a "NAME:" line is found at its first line.
        fields_.text_position = start;
        started_ = true;
      }
      if (platform::istarts_with(line, "Num Peaks")) {
        open_ = true;
        read_peak_list(reader, declared_count(line), record_peaks_);
        if (static_cast<int>(record_peaks_.size()) >= kMaxLibraryPeaks) return kLibraryTooManyPeaks;
      } else if (name_line || platform::istarts_with(line, "NAME")) {
        fields_.text_position = start;
      } else {
        read_key_line(line, ri_column_, fields_);
      }
    }
    // A last record without a blank line after it is a record all the same.
    if (open_) close_record();
    return 0;
  }

  int declared_count(std::string_view line) {
    std::size_t pos = 0;
    std::int64_t count = 0;
    // Not capped at the peak limit: pairs with abundance 0 count as read but are not kept.
    if (!next_peak_number(line.substr(std::min<std::size_t>(kDeclaredCountOffset, line.size())),
                          pos, kLargestNumber, count))
      return 0;
    return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
  }

  void close_record() {
    LibraryEntry entry = fields_;
    const std::size_t before = peaks_.size();
    record_peaks_.build(&entry, peaks_, kMaxLibraryPeaks, kLowestLibraryMz);
    // Only the size counts until keep_peaks points the entry at its block.
    entry.peaks = LibraryPeaks(peaks_.data() + before, peaks_.size() - before);
    entry.record_number = records_++;
    entry.library = library_;
    if (reverse_only_) entry.reverse_only = 1;
    reserve_library_entries(entries_, entries_.size() + 1);
    entries_.push_back(std::move(entry));
    fields_ = LibraryEntry();
    open_ = false;
    started_ = false;
  }

  LibraryEntries& entries_;
  LibraryPeakBlocks& blocks_;
  const std::size_t first_;  // the first entry of this load
  const int library_;
  const int ri_column_;
  const int reverse_only_;
  LibraryEntry fields_;             // the record's fields but its peaks
  RecordPeaks record_peaks_;        // keeps its room from record to record
  std::vector<LibraryPeak> peaks_;  // the entries' peaks, one after the other
  bool open_ = false;               // the record's "Num Peaks" line has been read
  bool started_ = false;            // a line of the record has been read
  int records_ = 0;
};

// The start of the first line at or after `from` that opens a record with its "NAME:": the
// loader's state there is the same however the text before it ended. The text's size for none.
std::size_t record_start_at_or_after(std::string_view text, std::size_t from) {
  std::size_t at = from;
  if (at > 0 && text[at - 1] != '\n') {
    at = text.find('\n', at);
    if (at == std::string_view::npos) return text.size();
    ++at;
  }
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (is_name_line(text.substr(at, end - at))) return at;
    at = end + 1;
  }
  return text.size();
}

// What a part of a library text gave.
struct TextPart {
  LibraryEntries entries;
  LibraryPeakBlocks peak_blocks;
  int code = 0;
  bool fields_left = false;
};

// What reading a piece of a library text gave: 0 or kLibraryTooManyPeaks, and whether it ended
// on fields of a record without peaks, which would pass to the next record.
struct PieceRead {
  int code = 0;
  bool fields_left = false;
};

// Reads the piece in parts side by side, each from the "NAME:" line of a record on, and runs
// `beside` (when given) once beside them, or before when the piece is read in one part. Only where
// no part but the last ends on fields left and none fails are the parts' entries the piece's:
// false, with `entries` as they were, otherwise.
bool read_parts(std::string_view text, std::int64_t offset, LibraryEntries& entries,
                LibraryPeakBlocks& blocks, int library, int ri_column, int reverse_only,
                platform::ThreadPool& pool, std::size_t least_part_bytes,
                const std::function<void()>& beside, PieceRead& result) {
  const auto ranges = static_cast<std::size_t>(pool.range_count(text.size(), least_part_bytes));
  if (ranges < 2) {
    if (beside) beside();
    return false;
  }
  std::vector<TextPart> parts(ranges);
  // The job beside is the first to be taken, so that it runs while the parts are read.
  const int jobs_before = beside ? 1 : 0;
  pool.run(static_cast<int>(ranges) + jobs_before, [&](int job) {
    if (job < jobs_before) return beside();
    const auto part = static_cast<std::size_t>(job - jobs_before);
    TextPart& read = parts[part];
    const std::size_t from =
        part == 0 ? 0 : record_start_at_or_after(text, text.size() * part / ranges);
    const std::size_t to = record_start_at_or_after(text, text.size() * (part + 1) / ranges);
    if (from >= to) return;
    try {
      TextLines lines(text, from, to, offset);
      LibraryLoad load(read.entries, read.peak_blocks, library, ri_column, reverse_only);
      read.code = load.run(lines);
      read.fields_left = load.fields_left();
    } catch (const std::bad_alloc&) {
      read.code = kLibraryOutOfMemory;
    }
  });
  for (std::size_t k = 0; k < parts.size(); ++k)
    if (parts[k].code != 0 || (parts[k].fields_left && k + 1 < parts.size())) return false;
  std::size_t total = 0;
  for (const TextPart& part : parts) total += part.entries.size();
  reserve_library_entries(entries, entries.size() + total);
  std::int32_t records = 0;
  for (TextPart& part : parts) {
    for (LibraryEntry& entry : part.entries) {
      entry.record_number += records;
      entries.push_back(std::move(entry));
    }
    records += static_cast<std::int32_t>(part.entries.size());
    for (auto& block : part.peak_blocks) blocks.push_back(std::move(block));
  }
  result = {0, parts.back().fields_left};
  return true;
}

// Reads the records of a piece of a library text that starts at byte `offset` of its file,
// numbering them from 0, and runs `beside` (when given) once, beside the parts where it can.
PieceRead read_piece(std::string_view text, std::int64_t offset, LibraryEntries& entries,
                     LibraryPeakBlocks& blocks, int library, int ri_column, int reverse_only,
                     platform::ThreadPool& pool, std::size_t least_part_bytes,
                     const std::function<void()>& beside = {}) {
  PieceRead read;
  if (read_parts(text, offset, entries, blocks, library, ri_column, reverse_only, pool,
                 least_part_bytes, beside, read))
    return read;
  TextLines lines(text, 0, text.size(), offset);
  LibraryLoad load(entries, blocks, library, ri_column, reverse_only);
  read.code = load.run(lines);
  read.fields_left = load.fields_left();
  return read;
}

// Bytes of a library file in memory: what the block before left over, then those read behind it.
// The room is taken once, with room to spare for what a block keeps of the one before, so that it
// seldom grows again (a new room's pages are written for the first time); it is not filled first,
// and a large room is made of large pages.
class TextBlock {
 public:
  std::string_view text() const { return {bytes_.data(), size_}; }
  // Holds `kept` (bytes of another block), then reads up to `count` bytes of the file behind them.
  // False when the read failed; `at_end` tells whether the file ended.
  bool read_after(std::string_view kept, std::FILE* file, std::size_t count, bool& at_end) {
    size_ = 0;  // what the block held is given up, so a larger room need not copy it
    reserve(kept.size() + count);
    std::memcpy(bytes_.data(), kept.data(), kept.size());
    size_ = kept.size();
    return read(file, count, at_end);
  }
  // Reads up to `count` more bytes of the file behind those held.
  bool read(std::FILE* file, std::size_t count, bool& at_end) {
    reserve(size_ + count);
    const std::size_t read = std::fread(bytes_.data() + size_, 1, count, file);
    size_ += read;
    at_end = read < count;
    return std::ferror(file) == 0;
  }

 private:
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    capacity += capacity / 16;
    UnfilledArray<char> bytes(capacity);
    if (size_ > 0) std::memcpy(bytes.data(), bytes_.data(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  UnfilledArray<char> bytes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// The start of the last line after the first that opens a record with its "NAME:", or 0 for none.
// A last line cut short is taken for what its bytes show.
std::size_t last_record_start(std::string_view text) {
  std::size_t newline = text.size();
  while (newline > 0) {
    newline = text.rfind('\n', newline - 1);
    if (newline == std::string_view::npos) return 0;
    const std::size_t start = newline + 1;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (start < text.size() && is_name_line(text.substr(start, end - start))) return start;
  }
  return 0;
}

}  // namespace

int read_library_text(std::string_view text, LibraryEntries& entries,
                      LibraryPeakBlocks& blocks, int library, int ri_column, int reverse_only,
                      platform::ThreadPool& pool, std::size_t least_part_bytes) {
  return read_piece(text, 0, entries, blocks, library, ri_column, reverse_only, pool,
                    least_part_bytes)
      .code;
}

int load_msl_library(LibraryStore& store, const std::string& path, int library, int ri_column,
                     int reverse_only, std::size_t block_bytes) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::open_regular_file(path),
                                                             &std::fclose);
  if (file == nullptr) return kLibraryFileNotOpened;
  auto& entries = store.entries;
  auto& blocks = store.peak_blocks;
  const std::size_t first = entries.size();
  const std::size_t first_block = blocks.size();
  // No larger than the file, so that a small library takes no more room than it needs.
  const std::optional<platform::FileStatus> status = platform::file_status(path);
  if (status && status->size < block_bytes)
    block_bytes = static_cast<std::size_t>(status->size) + 1;
  try {
    // The file is read a block at a time, and each block up to its last record start: the rest
    // starts the next block, which is read while the threads parse this one.
    TextBlock block, next;
    bool at_end = false;
    if (!block.read(file.get(), block_bytes, at_end)) return kLibraryUnreadable;
    std::int64_t offset = 0;  // of the block's first byte in the file
    for (;;) {
      const std::string_view text = block.text();
      const std::size_t cut = at_end ? text.size() : last_record_start(text);
      if (cut == 0 && !at_end) {
        // No record starts in the block: it grows by the next.
        if (!block.read(file.get(), block_bytes, at_end)) return kLibraryUnreadable;
        continue;
      }
      int next_code = 0;
      bool next_at_end = true;
      const auto read_next = [&] {
        try {
          if (!next.read_after(text.substr(cut), file.get(), block_bytes, next_at_end))
            next_code = kLibraryUnreadable;
        } catch (const std::bad_alloc&) {
          next_code = kLibraryOutOfMemory;
        }
      };
      const std::size_t before = entries.size();
      const PieceRead piece =
          read_piece(text.substr(0, cut), offset, entries, blocks, library, ri_column, reverse_only,
                     platform::shared_thread_pool(), kLibraryTextPartBytes,
                     at_end ? std::function<void()>() : read_next);
      for (std::size_t i = before; i < entries.size(); ++i)
        entries[i].record_number += static_cast<std::int32_t>(before - first);
      if (piece.code < 0) return piece.code;
      if (at_end) break;
      if (piece.fields_left) {
        // Fields of a record without peaks pass to the next record, in the next block: such a
        // text is read whole instead.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(first_block), blocks.end());
        std::string whole;
        if (!platform::read_whole_file(path, whole)) return kLibraryUnreadable;
        const int code = read_library_text(whole, entries, blocks, library, ri_column, reverse_only,
                                           platform::shared_thread_pool());
        if (code < 0) return code;
        break;
      }
      if (next_code < 0) return next_code;
      std::swap(block, next);
      at_end = next_at_end;
      offset += static_cast<std::int64_t>(cut);
    }
    // A library without a single record would let the run identify nothing without saying why.
    if (entries.size() == first) return kLibraryUnreadable;
    return store.total();
  } catch (const std::bad_alloc&) {
    return kLibraryOutOfMemory;
  }
}

void reserve_library_entries(LibraryEntries& entries, std::size_t needed) {
  if (needed <= entries.capacity()) return;
  const std::size_t grown =
      entries.capacity() + std::max<std::size_t>(kLibraryEntryGrowth, entries.capacity() / 2);
  entries.reserve(std::max(needed, grown));
}
