// The library loader: records of the line form, their peak lists and their retention keys.
#include "main/engine/library_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>

#include "jobs/services/peak_numbers.h"
#include "main/engine/library_entry_text.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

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
  if (starts_with_nocase(line, "LOG")) {
    fields.log = to_number(value) != 0;
  } else if (starts_with_nocase(line, "CALIB")) {
    fields.calib = to_number(value) != 0;
  } else if (starts_with_nocase(line, "TYPE")) {
    if (platform::upper_ascii(line).find("REV") != std::string::npos) fields.reverse_only = 1;
  } else if (starts_with_nocase(line, "RI")) {
    fields.retention_index = static_cast<float>(field_after_commas(value, ri_column));
  } else if (starts_with_nocase(line, "RT")) {
    fields.retention_time = static_cast<float>(field_after_commas(value, ri_column));
  } else if (starts_with_nocase(line, "RW")) {
    fields.retention_window = static_cast<float>(field_after_commas(value, ri_column));
  } else if (starts_with_nocase(line, "RSN")) {
    if (int rsn = std::atoi(std::string(value).c_str()); rsn != 0) fields.rsn_mz = rsn;
  } else if (starts_with_nocase(line, "PEAK")) {
    read_peak_line(line, fields);
  } else if (starts_with_nocase(line, "RC")) {
    fields.rc = static_cast<float>(to_number(value));
  } else if (starts_with_nocase(line, "RF")) {
    fields.rf = static_cast<float>(to_number(value));
  }
}

// Reads the pairs after a "Num Peaks" line: the numbers of each line taken two by two, an odd last
// one left. Returns the pairs read; stops before a "NAME" line, which is pushed back to open the
// next record.
int read_peak_list(LibraryLineReader& reader, int declared, LibraryWorkRecord& work) {
  int read = 0;
  std::string_view line;
  std::int64_t start = 0;
  while (read < declared && static_cast<int>(work.pairs.size()) < kMaxLibraryPeaks &&
         reader.next(line, start)) {
    if (starts_with_nocase(skip_blanks(line), "NAME")) {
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
      work.pairs.push_back({static_cast<int>(mz), static_cast<double>(abundance)});
    }
  }
  return read;
}

class LibraryLoad {
 public:
  LibraryLoad(LibraryStore& store, int library, int ri_column, int reverse_only)
      : store_(store), library_(library), ri_column_(ri_column), reverse_only_(reverse_only) {}

  int run(std::istream& in) {
    LibraryLineReader reader(in);
    std::string_view line;
    std::int64_t start = 0;
    while (reader.next(line, start)) {
      std::string_view text = skip_blanks(line);
      if (text.empty()) {
        if (open_) close_record();
        continue;
      }
      bool name_line = starts_with_nocase(text, "NAME:");
      if (name_line && open_) close_record();
      if (!started_) {
        // A record without a "NAME:" line is found at its first line.
        work_.fields.text_position = start;
        started_ = true;
      }
      if (starts_with_nocase(line, "Num Peaks")) {
        open_ = true;
        read_peak_list(reader, declared_count(line), work_);
        if (static_cast<int>(work_.pairs.size()) >= kMaxLibraryPeaks) return kLibraryTooManyPeaks;
      } else if (name_line || starts_with_nocase(line, "NAME")) {
        work_.fields.text_position = start;
      } else {
        read_key_line(line, ri_column_, work_.fields);
      }
    }
    // A last record without a blank line after it is a record all the same.
    if (open_) close_record();
    return store_.total();
  }

 private:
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
    LibraryEntry entry = work_.fields;
    build_library_entry(work_.pairs, &entry, kMaxLibraryPeaks, kLowestLibraryMz);
    entry.record_number = records_++;
    entry.library = library_;
    if (reverse_only_) entry.reverse_only = 1;
    auto& entries = store_.entries;
    reserve_library_entries(entries, entries.size() + 1);
    entries.push_back(std::move(entry));
    // The pairs keep their room for the next record.
    work_.pairs.clear();
    work_.fields = LibraryEntry();
    open_ = false;
    started_ = false;
  }

  LibraryStore& store_;
  const int library_;
  const int ri_column_;
  const int reverse_only_;
  LibraryWorkRecord work_;
  bool open_ = false;     // the record's "Num Peaks" line has been read
  bool started_ = false;  // a line of the record has been read
  int records_ = 0;
};

}  // namespace

int load_msl_library(LibraryStore& store, const std::string& path, int library, int ri_column,
                     int reverse_only) {
  std::ifstream in;
  if (!platform::open_regular_file(path, in)) return kLibraryFileNotOpened;
  try {
    const int before = store.total();
    const int total = LibraryLoad(store, library, ri_column, reverse_only).run(in);
    if (total < 0) return total;
    // A library without a single record would let the run identify nothing without saying why.
    if (in.bad() || total == before) return kLibraryUnreadable;
    return total;
  } catch (const std::bad_alloc&) {
    return kLibraryOutOfMemory;
  }
}

void reserve_library_entries(std::vector<LibraryEntry>& entries, std::size_t needed) {
  if (needed <= entries.capacity()) return;
  const std::size_t grown =
      entries.capacity() + std::max<std::size_t>(kLibraryEntryGrowth, entries.capacity() / 2);
  entries.reserve(std::max(needed, grown));
}

int build_library_entry(std::vector<LibraryWorkRecord::Pair>& pairs, LibraryEntry* entry,
                        int max_peaks, int lowest_mz) {
  // Stable, so that equal m/z are summed in the order of the text. Most texts list their peaks by
  // m/z already.
  const auto by_mz = [](const auto& a, const auto& b) { return a.mz < b.mz; };
  if (!std::is_sorted(pairs.begin(), pairs.end(), by_mz))
    std::stable_sort(pairs.begin(), pairs.end(), by_mz);
  // Equal m/z merged in place: the first of each run takes the sum.
  std::size_t merged = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (merged > 0 && pairs[merged - 1].mz == pairs[i].mz)
      pairs[merged - 1].abundance += pairs[i].abundance;
    else
      pairs[merged++] = pairs[i];
  }
  pairs.resize(merged);
  // The m/z are unique now: ordering equal abundances by m/z is the stable order of the list.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return a.abundance != b.abundance ? a.abundance > b.abundance : a.mz < b.mz;
  });

  entry->peaks.clear();
  entry->smallest_abundance = 0;
  const auto usable = [lowest_mz](const auto& pair) { return pair.mz >= lowest_mz; };
  const auto largest = std::find_if(pairs.begin(), pairs.end(), usable);
  if (largest == pairs.end() || largest->abundance <= 0) return 0;
  const double base = largest->abundance;
  // Sized once: the peak lists of a large library are most of its memory.
  const auto kept = std::count_if(largest, pairs.end(), usable);
  entry->peaks.reserve(static_cast<std::size_t>(std::min<std::ptrdiff_t>(kept, max_peaks)));
  for (const auto& pair : pairs) {
    if (static_cast<int>(entry->peaks.size()) >= max_peaks) break;
    if (pair.mz < lowest_mz) continue;
    int abundance =
        std::max(1, static_cast<int>(pair.abundance * kLibraryAbundanceScale / base + 0.5));
    entry->peaks.push_back(
        {static_cast<std::int16_t>(pair.mz), static_cast<std::int16_t>(abundance)});
  }
  entry->smallest_abundance = entry->peaks.back().abundance;
  return 1;
}
