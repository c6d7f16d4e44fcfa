// Indexing a final-results text and copying its header and component blocks.
#include "jobs/services/fin_file.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "jobs/services/library_line_reader.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Open resets the object, opens the text and hands over to Read, which skips to the count line and
// turns the lines after it into numbered entries holding byte positions. The copying methods work
// from that index or from the file's start: WriteRecord seeks to the block GetRecord finds, and
// WriteHeader takes its lines from ReadHeaderText. They share one input stream, so each pass
// begins with Rewind and two passes must not overlap.
constexpr std::string_view kSeparator = "************************";  // opens a component block
constexpr std::string_view kCountLineText = "identified compounds";  // in the count line
constexpr std::string_view kExtractedSpectrum = "EXTRACTED SPECTRUM";
constexpr std::string_view kScanSpectra = "SCAN SPECTRA";
constexpr std::string_view kQaQc = "QA/QC";
constexpr std::string_view kLineEnd = "\r\n";  // result texts end their lines with CR LF

// The count line names the compounds after the number that opens it.
bool is_count_line(std::string_view line) {
  // The search starts at index 1, so a line that opens with the phrase itself does not count; "12
  // Identified Compounds" does, as the line is lowered first.
  return platform::lower_ascii(line).find(kCountLineText, 1) != std::string::npos;
}

std::int32_t truncated(double value) {
  // The bounds are one wider than the 32-bit range because the cast drops the fraction:
  // 2147483647.9 still gives 2147483647. A NaN fails the comparison and gives 0; casting it or an
  // out-of-range value would be undefined.
  if (!(value > std::numeric_limits<std::int32_t>::min() - 1.0 &&
        value < std::numeric_limits<std::int32_t>::max() + 1.0))
    return 0;
  return static_cast<std::int32_t>(value);
}

// The leading integer of `text` ("%d"); 0 when it has none.
std::int32_t leading_int(std::string_view text) {
  const std::string copy(text);
  long value = std::strtol(copy.c_str(), nullptr, 10);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(value);
}

// The text after the first occurrence of `tag` ("|SC") up to the next "|" or the end of the line,
// as a number; 0 when the tag is missing.
double tag_value(std::string_view line, std::string_view tag) {
  const std::size_t at = line.find(tag);
  if (at == std::string_view::npos) return 0;
  std::string_view value = line.substr(at + tag.size());
  // For "|SC12.7|RT3.25" and the tag "|SC" this leaves "12.7"; without a further "|" find gives
  // npos and the rest of the line is kept.
  value = value.substr(0, value.find(tag.front()));
  return platform::atof_c(std::string(value).c_str());
}

}  // namespace

CFinFile::CFinFile(std::string_view path) {
  Open(path);
}

// Leaves last_error_ alone, so a failing Read can reset first and set its message afterwards; Open
// clears it itself.
void CFinFile::Reset() {
  not_open_ = true;
  path_.clear();
  stated_count_ = 0;
  qaqc_position_ = 0;
  entries_.clear();
  if (input_.is_open()) input_.close();
  input_.clear();
}

int CFinFile::Open(std::string_view path) {
  Reset();
  last_error_.clear();
  if (!platform::open_regular_file(path, input_)) {
    last_error_ = "Cannot open " + std::string(path);
    input_.clear();
    return 1;
  }
  not_open_ = false;
  path_ = path;
  return Read();
}

bool CFinFile::Rewind(std::int64_t position) {
  // A pass that reached the end of the file can leave the fail flag set, and seekg would then not
  // move.
  input_.clear();
  input_.seekg(position);
  return static_cast<bool>(input_);
}

int CFinFile::Read() {
  if (not_open_) return 1;
  // Copied because Reset, called inside fail, clears path_ before the message is put together.
  const std::string path = path_;
  auto fail = [&](const char* why) {
    Reset();
    last_error_ = why + (" " + path);
    return 1;
  };
  entries_.clear();
  stated_count_ = 0;
  qaqc_position_ = 0;
  if (!Rewind(header_position_)) return fail("Cannot read");
  LibraryLineReader lines(input_, header_position_);
  std::string_view line;
  std::int64_t position = 0;
  bool counted = false;
  while (!counted && lines.next(line, position)) {
    line = platform::trim_trailing_blanks(line);
    if (line.empty() || !is_count_line(line)) continue;
    stated_count_ = leading_int(line);
    counted = true;
  }

  int ordinal = 0;
  FinComponentEntry entry;
  // Goes on with the same reader, just after the count line. Without a count line the loop is
  // skipped and Read still returns 0, with no entries.
  while (counted && lines.next(line, position)) {
    line = platform::trim_trailing_blanks(line);
    if (line.empty()) continue;
    // Entries keep their positions in 32 bits; a larger file cannot be indexed.
    if (position > std::numeric_limits<std::int32_t>::max()) return fail("File too large:");
    const auto at = static_cast<std::int32_t>(position);
    if (line.starts_with(kSeparator)) {
      // An entry is complete only when the next separator arrives, so it is stored here and the
      // last one after the loop. Ordinals therefore run from 1 without gaps, and whatever was
      // gathered before the first separator is dropped.
      if (ordinal > 0) entries_[ordinal] = entry;
      ++ordinal;
      entry = FinComponentEntry{};
      entry.block_position = at;
    } else if (line.starts_with("|SC")) {
      entry.scan = truncated(tag_value(line, "|SC"));
      entry.retention_time = tag_value(line, "|RT");
      entry.component_number = truncated(tag_value(line, "|CN"));
      entry.hit_count = truncated(tag_value(line, "|Nh"));
    } else if (line.starts_with("|CA")) {
      if (entry.first_hit_position == 0) entry.first_hit_position = at;
    } else if (line.starts_with(kExtractedSpectrum)) {
      entry.extracted_spectrum_position = at;
    } else if (line.starts_with(kScanSpectra)) {
      entry.scan_spectra_position = at;
      std::string_view rest = line.substr(kScanSpectra.size());
      entry.scan_spectra_count = rest.starts_with('(') ? leading_int(rest.substr(1)) : 0;
    } else if (line.starts_with(kQaQc)) {
      qaqc_position_ = position;
      break;
    }
  }
  if (input_.bad()) return fail("Cannot read");
  if (ordinal > 0) entries_[ordinal] = entry;
  return 0;
}

int CFinFile::GetRecord(int ordinal, FinComponentEntry* entry) const {
  if (entry == nullptr) return -1;
  // Set ahead of the checks so that a caller may ignore the result and test the position, as
  // MergeFINs does once one file has run out of components.
  entry->block_position = -1;
  if (not_open_ || ordinal <= 0 || ordinal > GetCount()) return -1;
  auto found = entries_.find(ordinal);
  if (found == entries_.end()) return -1;
  *entry = found->second;
  return 0;
}

int CFinFile::ReadHeaderText(std::string& text) {
  text.clear();
  if (not_open_ || !Rewind(header_position_)) return -1;
  LibraryLineReader lines(input_, header_position_);
  std::string_view line;
  std::int64_t position = 0;
  std::string header;
  while (lines.next(line, position)) {
    line = platform::trim_trailing_blanks(line);
    if (line.empty()) continue;
    if (is_count_line(line)) {
      text = std::move(header);
      return static_cast<int>(text.size());
    }
    header.append(line);
    header.push_back('\n');
  }
  // Without a count line the file is no final-results text: all of it would pass for a header.
  return input_.bad() ? -1 : 0;
}

std::int64_t CFinFile::WriteHeader(std::ostream& out, int count) {
  if (not_open_) return 0;
  std::string header;
  const int length = ReadHeaderText(header);
  // A 0 is passed on as "no header", which lets MergeFINs try its other file.
  if (length <= 0) return length;
  if (!out) return -1;
  out.seekp(0);
  for (std::size_t start = 0; start < header.size();) {
    const std::size_t end = header.find('\n', start);
    out << std::string_view(header).substr(start, end - start) << kLineEnd;
    start = end + 1;
  }
  const std::int64_t count_position = out.tellp();
  // The count is padded to eight characters, so 12 is followed by six blanks and then the one in
  // the format.
  out << platform::format_c("%-8d Identified Compounds", count) << kLineEnd << kLineEnd;
  return out ? count_position : -1;
}

int CFinFile::WriteRecord(std::ostream& out, int ordinal, bool with_scan_spectra) {
  FinComponentEntry entry;
  if (!out || GetRecord(ordinal, &entry) != 0) return -1;
  out.seekp(0, std::ios::end);
  if (!Rewind(entry.block_position)) return -1;
  LibraryLineReader lines(input_, entry.block_position);
  std::string_view line;
  std::int64_t position = 0;
  // A block that no longer opens where it was indexed means the file changed under the index.
  if (!lines.next(line, position) || !line.starts_with(kSeparator)) return -1;
  out << line << kLineEnd;
  while (lines.next(line, position)) {
    if (line.starts_with(kSeparator) || platform::istarts_with(line, kQaQc) ||
        (!with_scan_spectra && platform::istarts_with(line, kScanSpectra)))
      break;
    out << line << kLineEnd;
  }
  // The end of the file is a normal end for the last block, so only bad() counts as a read
  // failure. A failure here can leave part of the block in out.
  if (input_.bad() || !out) return -1;
  return 0;
}
