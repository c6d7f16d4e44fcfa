// Library record texts: open library files and the text of a hit.
#include "main/engine/search/library_entry_text.h"

#include <algorithm>
#include <cstring>

#include "main/engine/search/search_hit_list.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Copies `text` into a fixed field of `capacity` bytes behind what it holds, cut to fit.
void append_text(char* field, std::size_t capacity, std::string_view text) {
  // The field must already be terminated and hold fewer than `capacity` bytes, because the
  // unsigned subtraction below would wrap otherwise. One byte is set aside for the terminator:
  // with "STD " in a field of 10 bytes, at most 5 more are copied.
  std::size_t used = std::strlen(field);
  std::size_t length = std::min(text.size(), capacity - 1 - used);
  std::memcpy(field + used, text.data(), length);
  field[used + length] = '\0';
}

// The test for empty is needed because all_of is true for no characters; an empty line is thus
// skipped by read_entry_details, while a line of colons ends the record.
bool only_blanks_and_colons(std::string_view line) {
  return !line.empty() &&
         std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == ':'; });
}

bool nonzero_number(std::string_view text) {
  return platform::atof_c(std::string(text).c_str()) != 0;
}

}  // namespace

// Callers hold reading() meanwhile, since the list may grow and the streams are shared. Each file
// sits behind a unique_ptr, so the returned stream stays in place when the list grows, until
// clear(). `size` is left alone when null is returned.
std::ifstream* LibraryEntryTexts::file(const std::string& path, std::int64_t* size) {
  auto known = std::find_if(files_.begin(), files_.end(),
                            [&](const auto& open) { return open->path == path; });
  if (known == files_.end()) {
    // A file that cannot be opened is remembered too, so that it is tried once per run.
    auto open = std::make_unique<OpenFile>();
    open->path = path;
    if (platform::open_regular_file(path, open->stream)) {
      // Measuring leaves the stream at its end, so a reader has to seek first.
      open->stream.seekg(0, std::ios::end);
      open->size = static_cast<std::int64_t>(open->stream.tellg());
    }
    known = files_.insert(files_.end(), std::move(open));
  }
  if (!(*known)->stream.is_open()) return nullptr;
  *size = (*known)->size;
  return &(*known)->stream;
}

// For "12,34,56" and n = 1 the text is cut to "34,56" and gives 34; n = 3 finds no third comma and
// gives 0.
double field_after_commas(std::string_view text, int n) {
  for (int i = 0; i < n; ++i) {
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return 0;
    text.remove_prefix(comma + 1);
  }
  return platform::atof_c(std::string(text).c_str());
}

int read_entry_details(LibraryEntryTexts& texts, std::int64_t text_position, SearchHit* hit,
                       const std::string& library_path, int second_library, int ri_column) {
  // Held until the return, because the seek and the reads after it depend on the stream's one
  // position.
  std::lock_guard<std::mutex> lock(texts.reading());
  std::int64_t size = 0;
  std::ifstream* file = texts.file(library_path, &size);
  if (file == nullptr) return kEntryTextFileNotOpened;
  // A read that ran into the end of the file leaves the stream failed, and seekg would then fail
  // too.
  file->clear();
  if (text_position < 0 || text_position >= size || !file->seekg(text_position))
    return kEntryTextPositionInvalid;

  // Both error returns come before this, so they leave the hit untouched. Apart from the name,
  // fields the record lacks keep their earlier values.
  hit->name[0] = '\0';
  if (second_library) append_text(hit->name, sizeof hit->name, "STD ");
  LibraryLineReader reader(*file, text_position);
  std::string_view line;
  std::int64_t start = 0;
  while (reader.next(line, start)) {
    // The loader takes "NAME:" lines with leading blanks, so their text is read the same way.
    line = platform::trim_blanks(line);
    if (platform::istarts_with(line, "NUM P") || only_blanks_and_colons(line)) break;
    std::size_t key_end = line.find_first_of(" :");
    if (key_end == std::string_view::npos) continue;
    std::string_view key = line.substr(0, key_end);
    std::string_view value = platform::trim_blanks(line.substr(key_end + 1));
    if (value.empty()) continue;
    if (platform::istarts_with(key, "name")) {
      // Appended without emptying the field, which would lose the "STD " put there above.
      append_text(hit->name, sizeof hit->name, value);
    } else if (platform::istarts_with(key, "form")) {
      hit->formula[0] = '\0';
      append_text(hit->formula, sizeof hit->formula, value);
    } else if (platform::istarts_with(key, "cas")) {
      hit->cas_number[0] = '\0';
      // Without a ';' find gives npos and substr takes the whole value.
      append_text(hit->cas_number, sizeof hit->cas_number, value.substr(0, value.find(';')));
    } else if (platform::istarts_with(key, "RI")) {
      hit->library_retention_index = field_after_commas(value, ri_column);
    } else if (platform::istarts_with(key, "RT")) {
      hit->library_retention_time = field_after_commas(value, ri_column);
    } else if (platform::istarts_with(key, "LOG")) {
      hit->log = nonzero_number(value) ? 1 : 0;
    } else if (platform::istarts_with(key, "CALIB")) {
      hit->calib = nonzero_number(value) ? 1 : 0;
    }
  }
  return 0;
}
