// The connection block's buffers, owned here per block, and its opening and closing commands.
#include "jobs/services/search_connection.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/search_library.h"

namespace brenix {

namespace {

// Opens and closes command blocks for the outside search library and owns the memory they point
// to. OpenSearchBlock builds a SearchBuffers, puts raw pointers to it in the block, sends the
// version and then the load command, and files the buffers in a map under the block's address.
// CloseSearchBlock looks them up by that address, sends the close command and frees them. A block
// counts as open while its address is in the map, so a copy of an open block is not open itself.
// The two exported functions apply this to the one process-wide block.
constexpr char kVersionText[] = "2.1.1";  // the interface version sent with command 38
constexpr char kPathSeparator = '\r';     // between the joined library paths

// Everything a connection block points at.
struct SearchBuffers {
  std::vector<char> work_folder = std::vector<char>(kLibraryPathLength, '\0');
  std::vector<char> paths;
  std::vector<std::uint8_t> kinds;
  std::vector<std::uint8_t> numbers;
  VornSpectrum query{};
  VornSpectrum hit_spectrum{};
  VornHitRecord hit_record{};
  VornSearchOptions options{};
  HitList hit_list{};
  std::vector<VornHitReference> references = std::vector<VornHitReference>(kVornHitCapacity);
  std::vector<std::int32_t> first_factor = std::vector<std::int32_t>(kVornHitCapacity);
  std::vector<std::int32_t> second_factor = std::vector<std::int32_t>(kVornHitCapacity);
  std::vector<std::int32_t> probability = std::vector<std::int32_t>(kVornHitCapacity);
  std::vector<std::int32_t> cas = std::vector<std::int32_t>(kVornHitCapacity);
  std::vector<char> names = std::vector<char>(std::size_t{kVornHitCapacity} * kVornNameLength);
};

// Holding each SearchBuffers through a unique_ptr keeps its address fixed, so the pointers set by
// attach stay valid when the owner is moved into the map.
std::map<const VornCommandBlock*, std::unique_ptr<SearchBuffers>>& open_blocks() {
  static std::map<const VornCommandBlock*, std::unique_ptr<SearchBuffers>> blocks;
  return blocks;
}

// Only addresses are stored, so paths, kinds and numbers must already have their final size;
// growing one later could leave the block with a dangling pointer.
void attach(VornCommandBlock& block, SearchBuffers& buffers) {
  block.library_paths = buffers.paths.data();
  block.library_kinds = buffers.kinds.data();
  block.work_folder = buffers.work_folder.data();
  block.library_numbers = buffers.numbers.data();
  block.query = &buffers.query;
  block.options = &buffers.options;
  block.hit_spectrum = &buffers.hit_spectrum;
  block.hit_record = &buffers.hit_record;
  HitList& list = buffers.hit_list;
  list.reference_capacity = kVornHitCapacity;
  list.references = buffers.references.data();
  list.score_capacity = kVornHitCapacity;
  list.first_factor = buffers.first_factor.data();
  list.second_factor = buffers.second_factor.data();
  list.probability = buffers.probability.data();
  list.names = buffers.names.data();
  list.names_size = kVornHitCapacity * kVornNameLength;
  list.name_length = kVornNameLength;
  list.cas = buffers.cas.data();
  block.hit_list = &list;
}

std::unique_ptr<SearchBuffers> make_buffers(int count, const SearchLibraryEntry* libraries,
                                            const char* work_folder) {
  auto buffers = std::make_unique<SearchBuffers>();
  const auto listed = static_cast<std::size_t>(count);
  // Room for 260 characters and a separator per library plus a final zero: two libraries give 523
  // bytes, and their joined text needs at most 521. With no libraries one zero byte remains, so
  // the block still gets a valid empty string.
  buffers->paths.assign(listed * (kLibraryPathLength + 1) + 1, '\0');
  buffers->kinds.assign(listed + 1, 0);
  buffers->numbers.assign(listed + 1, 0);
  std::string joined;
  for (std::size_t i = 0; i < listed; ++i) {
    // A null path becomes an empty entry, which keeps the positions in the joined text in step
    // with kinds and numbers.
    const char* path = libraries[i].path != nullptr ? libraries[i].path : "";
    if (i > 0) joined += kPathSeparator;
    // The length is measured before the cut, so even a path longer than 260 characters must end in
    // a zero.
    joined.append(path, std::min(std::strlen(path), std::size_t{kLibraryPathLength}));
    buffers->kinds[i] = libraries[i].kind;
    buffers->numbers[i] = static_cast<std::uint8_t>(i + 1);
  }
  std::copy(joined.begin(), joined.end(), buffers->paths.begin());
  // At most 259 characters are copied into 260 zero-filled bytes, so the last byte stays zero and
  // ends the text.
  if (work_folder != nullptr)
    std::strncpy(buffers->work_folder.data(), work_folder, kLibraryPathLength - 1);
  return buffers;
}

}  // namespace

int OpenSearchBlock(VornCommandBlock* block, int library_count, const SearchLibraryEntry* libraries,
                    const char* work_folder) {
  if (block == nullptr) return -1;
  // This must come before the block is zeroed, since the close command is sent with the pointers
  // the block still holds.
  CloseSearchBlock(block);
  *block = VornCommandBlock{};
  // A null list or a negative count is taken as no libraries; the connection is still opened.
  const int count = libraries != nullptr ? std::max(library_count, 0) : 0;
  std::unique_ptr<SearchBuffers> buffers;
  try {
    buffers = make_buffers(count, libraries, work_folder);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  block->library_count = count;
  attach(*block, *buffers);
  char version[sizeof kVersionText];
  std::memcpy(version, kVersionText, sizeof kVersionText);
  block->text = version;
  SendSearchCommand(kVornVersion, block);
  // The version lies in a local array, so its pointer is removed before the function returns. The
  // error word of the version command is not looked at; the load command decides.
  block->text = nullptr;
  const int error = SendSearchCommand(kVornLoadLibraries, block);
  // The buffers are not in the map yet and are freed on return, so the block is zeroed to keep no
  // pointers into them.
  if (error != kVornOk) {
    *block = VornCommandBlock{};
    return error;
  }
  open_blocks()[block] = std::move(buffers);
  return 0;
}

void CloseSearchBlock(VornCommandBlock* block) {
  if (block == nullptr) return;
  auto found = open_blocks().find(block);
  if (found == open_blocks().end()) return;
  // Sent before the erase, while the buffers the block points to still exist.
  SendSearchCommand(kVornClose, block);
  *block = VornCommandBlock{};
  open_blocks().erase(found);
}

VornCommandBlock& SearchConnection() {
  static VornCommandBlock block{};
  return block;
}

std::string ListedLibraryName(const VornCommandBlock& block, int position) {
  if (block.library_paths == nullptr || position < 0 || position >= block.library_count) return {};
  std::string_view paths(block.library_paths);
  for (int i = 0; i < position; ++i) {
    const std::size_t end = paths.find(kPathSeparator);
    if (end == std::string_view::npos) return {};
    paths.remove_prefix(end + 1);
  }
  std::string_view name = paths.substr(0, paths.find(kPathSeparator));
  const std::size_t folder = name.find_last_of("/\\");
  if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
  // The folder is already gone here, so a dot in a folder name cannot cut the text; only the last
  // extension goes, "a.b.c" giving "a.b".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace brenix

int init_vornms_io(int library_count, SearchLibraryEntry* libraries, const char* work_folder) {
  return brenix::OpenSearchBlock(&brenix::SearchConnection(), library_count, libraries,
                                 work_folder);
}

void free_vornms_io() {
  brenix::CloseSearchBlock(&brenix::SearchConnection());
}
