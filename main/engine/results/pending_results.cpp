// The run's result files under temporary names beside the data file, and putting them in place.
#include "main/engine/results/pending_results.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/support/name_hash.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

constexpr const char* kExtensions[] = {"ELU", "RES", "FIN"};
// What a temporary name adds to the base name: "." before it, ".ELU." and the six characters of
// the platform's temp-file creation after it.
constexpr std::size_t kTemporaryNameAddition = 1 + 5 + 6;
constexpr std::size_t kLongestResultPath = kResultPathLength - 1;  // the run's path fields hold
constexpr std::size_t kHashDigits = 16;                            // of a hash in hexadecimal
constexpr std::size_t kHashText = 1 + kHashDigits;                 // "~" and the digits
constexpr const char* kMarkerExtension = "PUT";

// A hash as the marker and the temporary names write it: 16 lower-case hexadecimal digits.
std::string hash_text(std::uint64_t hash) {
  char text[kHashDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Reads a hash that hash_text wrote; false for any other text.
bool parse_hash(std::string_view text, std::uint64_t* hash) {
  if (text.size() != kHashDigits) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  *hash = value;
  return true;
}

// The file name of the base name as the temporary names carry it: whole while the temporary paths
// fit the run's path fields, else its beginning and the hash of the whole base name, so that long
// base names still differ.
std::string temporary_stem(const std::string& base) {
  const std::string stem = base.substr(platform::file_name_start(base));
  const std::size_t folder = base.size() - stem.size();
  const std::size_t room = kLongestResultPath - std::min(kLongestResultPath, folder);
  if (stem.size() + kTemporaryNameAddition <= room) return stem;
  const std::size_t kept = room - std::min(room, kTemporaryNameAddition + kHashText);
  return stem.substr(0, kept) + "~" + hash_text(name_hash(base));
}

// ".RUN1.ELU.": how every temporary name of one result of the base name RUN1 begins; the
// platform's temp-file creation adds a random ending. Hidden, and never the name of a result.
std::string temporary_prefix(const std::string& temporary_stem, std::string_view extension) {
  return "." + temporary_stem + "." + std::string(extension) + ".";
}

void remove_file(const std::string& path) {
  std::error_code error;
  if (!path.empty()) std::filesystem::remove(path, error);
}

// Removes the files of `folder` that bear a temporary name of the base name: what a run of this
// base name that died left behind. Files of other base names are left alone.
void remove_stale_temporaries(const std::string& folder, const std::string& temporary_stem) {
  std::vector<std::string> stale;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    bool ours = false;
    for (const char* extension : kExtensions)
      ours = ours || name.starts_with(temporary_prefix(temporary_stem, extension));
    std::error_code kind_error;
    if (ours && entry->symlink_status(kind_error).type() == std::filesystem::file_type::regular)
      stale.push_back(entry->path().string());
  }
  for (const std::string& path : stale) remove_file(path);
}

// A result the marker lists: its temporary file, the result it replaces and the hash of the bytes
// written into the temporary file.
struct MarkedResult {
  std::string temporary;
  std::string target;
  std::uint64_t hash = 0;
};

// The results that the marker text of `base` lists: nothing when it is the marker of another base
// name (its first line is that base name's file name), and none when it was cut short or names a
// file that is not a temporary component file or final results of `base`.
std::optional<std::vector<MarkedResult>> marked_results(std::string_view text,
                                                        const std::string& folder,
                                                        const std::string& base,
                                                        const std::string& temporary_stem) {
  const std::size_t first_end = text.find('\n');
  const std::string_view stem = std::string_view(base).substr(platform::file_name_start(base));
  if (first_end == std::string_view::npos || text.substr(0, first_end) != stem) return std::nullopt;
  text.remove_prefix(first_end + 1);
  std::vector<MarkedResult> results;
  while (!text.empty()) {
    // "ELU <hash> <name>": the hash in hexadecimal digits.
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const std::size_t blank = line.find(' ');
    const std::size_t second = blank == std::string_view::npos ? blank : line.find(' ', blank + 1);
    if (end == std::string_view::npos || second == std::string_view::npos) return {{}};
    const std::string_view extension = line.substr(0, blank);
    const std::string_view hash = line.substr(blank + 1, second - blank - 1);
    const std::string name(line.substr(second + 1));
    MarkedResult result{platform::join_path(folder, name), base + "." + std::string(extension), 0};
    const bool listed = (extension == "ELU" || extension == "FIN") &&
                        name.find('/') == std::string::npos &&
                        name.starts_with(temporary_prefix(temporary_stem, extension)) &&
                        parse_hash(hash, &result.hash);
    if (!listed) return {{}};
    results.push_back(std::move(result));
    text.remove_prefix(end + 1);
  }
  return results;
}

// Finishes what a run of `base` that died while it put its results in place left half done: the
// results its marker lists take the place of the old ones, so that the component file and the
// final results belong together again. A listed result is there when its temporary file holds the
// bytes written into it, or when the temporary file was put in place already; a marker with a
// result that is not there (the temporary files are not flushed to the disk until they are put in
// place) is dropped, since the run that follows replaces both files anyway.
// False when a replacement failed: the marker and the files it names are then kept for a later run.
bool finish_interrupted_replacement(const std::string& marker, const std::string& folder,
                                    const std::string& base, const std::string& temporary_stem) {
  std::string text;
  if (!platform::read_whole_file(marker, text)) return true;
  const auto results = marked_results(text, folder, base, temporary_stem);
  if (!results) return true;
  std::vector<std::optional<std::string>> contents(results->size());  // none: in place already
  bool whole = true;
  for (std::size_t i = 0; whole && i < results->size(); ++i) {
    const MarkedResult& result = (*results)[i];
    std::string bytes;
    if (platform::read_whole_file(result.temporary, bytes) && name_hash(bytes) == result.hash)
      contents[i] = std::move(bytes);
    else
      whole = platform::read_whole_file(result.target, bytes) && name_hash(bytes) == result.hash;
  }
  for (std::size_t i = 0; whole && i < results->size(); ++i)
    if (contents[i] && !platform::replace_file_contents((*results)[i].target, *contents[i]))
      return false;
  remove_file(marker);
  return true;
}

}  // namespace

PendingResults::~PendingResults() {
  for (const std::string& path : temporary_) remove_file(path);
}

bool PendingResults::create(const std::string& base) {
  const std::string parent = platform::parent_folder(base);
  const std::string folder = parent.empty() ? "." : parent;
  const std::string stem = temporary_stem(base);
  base_ = base;
  marker_ = platform::join_path(folder, "." + stem + "." + kMarkerExtension);
  if (finish_interrupted_replacement(marker_, folder, base, stem))
    remove_stale_temporaries(folder, stem);
  for (int kind = 0; kind < kKinds; ++kind) {
    final_[kind] = base + "." + kExtensions[kind];
    std::optional<std::string> made =
        platform::make_temp_file(folder, temporary_prefix(stem, kExtensions[kind]));
    if (!made) return false;
    temporary_[kind] = *made;
  }
  return true;
}

std::string PendingResults::marker_text(const std::string& elu, const std::string* fin) const {
  std::string text = base_.substr(platform::file_name_start(base_)) + "\n";
  for (int kind : {kElu, kFin})
    if (kind == kElu || fin != nullptr)
      text += std::string(kExtensions[kind]) + " " +
              hash_text(name_hash(kind == kElu ? elu : *fin)) + " " +
              temporary_[kind].substr(platform::file_name_start(temporary_[kind])) + "\n";
  return text;
}

bool PendingResults::put_in_place(bool with_final_results) {
  try {
    std::string elu, fin;
    if (!platform::read_whole_file(temporary_[kElu], elu)) return false;
    if (with_final_results && !platform::read_whole_file(temporary_[kFin], fin)) return false;
    // The previous component file comes back when the final results cannot follow the new one.
    std::optional<std::string> previous;
    if (with_final_results && platform::file_exists(final_[kElu])) {
      previous.emplace();
      if (!platform::read_whole_file(final_[kElu], *previous)) return false;
    }
    // While the marker is there, a run that dies leaves the next run what it needs to finish.
    if (!platform::replace_file_contents(marker_,
                                         marker_text(elu, with_final_results ? &fin : nullptr)))
      return false;
    // The temporary files themselves take the results' places: written once, freed never.
    bool done = put_temporary_in_place(kElu, elu);
    if (done && with_final_results && !put_temporary_in_place(kFin, fin)) {
      done = false;
      if (previous)
        platform::replace_file_contents(final_[kElu], *previous);
      else
        remove_file(final_[kElu]);
    }
    remove_file(marker_);
    return done;
  } catch (const std::bad_alloc&) {
    remove_file(marker_);
    return false;
  }
}

bool PendingResults::put_temporary_in_place(int kind, const std::string& bytes) {
  if (platform::put_file_in_place(temporary_[kind], final_[kind])) {
    temporary_[kind].clear();
    return true;
  }
  // A result that links into another file system takes no file of the run's folder: its bytes
  // are written there instead.
  return platform::replace_file_contents(final_[kind], bytes);
}

void PendingResults::keep_hits() {
  std::optional<platform::FileStatus> status = platform::file_status(temporary_[kRes]);
  if (!status || status->size == 0) return;
  std::error_code error;
  std::filesystem::rename(temporary_[kRes], final_[kRes], error);
  if (!error) temporary_[kRes].clear();
}
