// The search library stand-in: connections keyed by their command block's address, each holding
// the spectra of its listed library folders, compared by a square-root dot product (README.md).
#include "outside/search/vornms32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/search/library_folder.h"
#include "outside/search/spectrum_index.h"

namespace {

// Created by command 38 or 0, whichever comes first, and kept until command 1. Having an entry is
// not enough for commands 19, 20 and 2: they also need the index.
struct Connection {
  std::string version;
  std::optional<vornms::SpectrumIndex> index;  // set once command 0 has loaded the libraries
};

// The key is the block's address, not its contents, so a caller must pass the same block object
// for every command of a connection.
std::map<const VornCommandBlock*, std::unique_ptr<Connection>>& connections() {
  static std::map<const VornCommandBlock*, std::unique_ptr<Connection>> open;
  return open;
}

Connection* find_connection(const VornCommandBlock* block) {
  auto found = connections().find(block);
  return found == connections().end() ? nullptr : found->second.get();
}

// The block's library paths split at carriage returns.
std::vector<std::string_view> library_paths(const VornCommandBlock& block) {
  std::vector<std::string_view> paths;
  std::string_view joined = block.library_paths == nullptr ? "" : block.library_paths;
  // Stops at the count or at the last path, whichever comes first. With a count of 3, "a\rb" gives
  // two paths, and the caller sees the mismatch; with a count of 1, the text after the first CR is
  // ignored. The views point into the block's own text.
  while (static_cast<int>(paths.size()) < block.library_count) {
    std::size_t end = joined.find('\r');
    paths.push_back(joined.substr(0, end));
    if (end == std::string_view::npos) break;
    joined.remove_prefix(end + 1);
  }
  return paths;
}

int load_libraries(const VornCommandBlock& block, Connection& connection) {
  std::vector<std::string_view> paths = library_paths(block);
  // At most 127 libraries, so that the 0-based position, 126 at the highest, fits the signed byte
  // of a hit reference.
  if (block.library_count < 1 || block.library_count > 127 ||
      static_cast<int>(paths.size()) != block.library_count)
    return kVornNoSpectra;
  // Filled locally and moved into the connection only after every folder has been read, so one bad
  // folder leaves no partly loaded index behind.
  vornms::SpectrumIndex index;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    auto kind = block.library_kinds == nullptr
                    ? kVornMainLibrary
                    : static_cast<VornLibraryKind>(block.library_kinds[i]);
    auto spectra = vornms::read_folder_spectra(paths[i], kind);
    if (!spectra || spectra->empty()) return kVornNoSpectra;
    // Without a number array, libraries are numbered from 1 while positions count from 0.
    auto number = block.library_numbers == nullptr ? static_cast<std::uint8_t>(i + 1)
                                                   : block.library_numbers[i];
    index.add_library(std::move(*spectra), number, static_cast<std::int8_t>(i));
  }
  connection.index = std::move(index);
  return kVornOk;
}

// The hit record and hit spectrum of the reference in the block's hit-to-fetch slot.
int fetch_hit(VornCommandBlock& block, const vornms::SpectrumIndex& index) {
  // The low byte is the library number and the high byte its list position: 0x0102 means number 2
  // at position 1.
  auto library = static_cast<std::uint16_t>(block.hit_library);
  const vornms::LibrarySpectrum* spectrum =
      index.find(block.hit_entry, static_cast<std::uint8_t>(library & 0xFF),
                 static_cast<std::int8_t>(library >> 8));
  if (spectrum == nullptr) return kVornBadReference;
  if (VornHitRecord* record = block.hit_record) {
    // Zeroing first also terminates the texts, as each copy below stops one byte short of its
    // field: 511 characters of name, 93 of formula.
    std::memset(record, 0, sizeof *record);
    record->entry = block.hit_entry;
    record->cas = spectrum->cas;
    std::memcpy(record->name, spectrum->name.data(),
                std::min(spectrum->name.size(), sizeof record->name - 1));
    std::memcpy(record->formula, spectrum->formula.data(),
                std::min(spectrum->formula.size(), sizeof record->formula - 1));
  }
  if (VornSpectrum* hit = block.hit_spectrum) {
    // The largest peaks, the first of equal ones, given back in m/z order.
    std::vector<std::size_t> order(spectrum->peaks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, not peaks, so the stored order can be restored after the cut. Abundances 7,
    // 9, 7 with room for two would give 1, 0, 2, then 1, 0, and finally 0, 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return spectrum->peaks[a].abundance > spectrum->peaks[b].abundance;
    });
    order.resize(std::min<std::size_t>(order.size(), kVornMaxPeaks));
    std::sort(order.begin(), order.end());
    std::memset(hit, 0, sizeof *hit);
    hit->peak_count = static_cast<std::int32_t>(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      hit->mz[i] = spectrum->peaks[order[i]].mz;
      hit->abundance[i] = spectrum->peaks[order[i]].abundance;
    }
  }
  return kVornOk;
}

// Trims blanks off the name in the 512-byte buffer, which ends at its first 0x01 or 0 byte; the
// rest of the buffer is filled with 0x01 and its last byte is 0.
int trim_name(char* buffer) {
  if (buffer == nullptr) return kVornBadQuery;
  std::size_t end = 0;
  while (end < kVornNameLength - 1 && buffer[end] != '\0' && buffer[end] != '\x01') ++end;
  std::string_view name(buffer, end);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  // A copy is needed because the view lies in the same buffer, and with leading blanks source and
  // target could overlap, which memcpy does not allow.
  std::string trimmed(name);
  std::memcpy(buffer, trimmed.data(), trimmed.size());
  // For "  AB " the name takes bytes 0 and 1, 0x01 fills bytes 2 to 510, and byte 511 is the 0.
  std::memset(buffer + trimmed.size(), '\x01', kVornNameLength - 1 - trimmed.size());
  buffer[kVornNameLength - 1] = '\0';
  return kVornOk;
}

// Commands that work without loaded libraries return from inside the switch; the three that need
// them break out to the shared check below it.
int run_command(int code, VornCommandBlock& block) {
  Connection* connection = find_connection(&block);
  switch (code) {
    case kVornVersion: {
      if (connection == nullptr)
        connection = (connections()[&block] = std::make_unique<Connection>()).get();
      // Reads at most 64 characters, so a longer text is cut there.
      connection->version =
          block.text == nullptr ? "" : std::string(block.text, strnlen(block.text, 64));
      return kVornOk;
    }
    case kVornLoadLibraries: {
      if (connection == nullptr)
        connection = (connections()[&block] = std::make_unique<Connection>()).get();
      // Dropped before loading, so after a failed reload the query commands report no connection
      // instead of using the old libraries. The entry itself stays and can still be closed.
      connection->index.reset();
      return load_libraries(block, *connection);
    }
    case kVornTrimName:
      return trim_name(block.text);
    case kVornClose:
      // Erasing destroys the connection with its index; a second close finds nothing and returns
      // kVornNoConnection.
      return connections().erase(&block) > 0 ? kVornOk : kVornNoConnection;
    case kVornSetQuery:
    case kVornSearch:
    case kVornFetchHit:
      break;
    default:
      return kVornUnknownCommand;
  }
  if (connection == nullptr || !connection->index) return kVornNoConnection;
  vornms::SpectrumIndex& index = *connection->index;
  if (code == kVornSetQuery) {
    if (block.query == nullptr || block.options == nullptr) return kVornBadQuery;
    return index.set_query(*block.query, *block.options);
  }
  if (code == kVornSearch)
    return block.hit_list == nullptr ? kVornBadQuery : index.search(*block.hit_list);
  return fetch_hit(block, index);
}

}  // namespace

int vornms_command(int code, VornCommandBlock* block) {
  if (block == nullptr) return kVornNoConnection;
  // The block belongs to the caller, so its error word can still be written after a close.
  block->error = run_command(code, *block);
  return block->error;
}

int vornms_spectra_count(const char* folder) {
  if (folder == nullptr) return -1;
  auto spectra = vornms::read_folder_spectra(folder, kVornMainLibrary);
  // The replicate kind is tried only when the main read fails; a main file that reads as empty
  // gives 0, though command 0 would refuse it.
  if (!spectra) spectra = vornms::read_folder_spectra(folder, kVornReplicateLibrary);
  return spectra ? static_cast<int>(spectra->size()) : -1;
}
