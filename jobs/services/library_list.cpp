// The library-list exports: folder resolution with the library kind, and the freeing of a list.
#include "jobs/services/library_list.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/services/search_locator.h"
#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace {

// The kind a library folder's last name gives.
int kind_of_folder(std::string_view folder) {
  // Trailing separators go before the last name is cut out; "D:/data/MainLib/" would otherwise end
  // in an empty name and count as a user library.
  std::string native = platform::to_native_separators(platform::trim_blanks(folder));
  while (!native.empty() && native.back() == '/') native.pop_back();
  const std::string_view name = std::string_view(native).substr(platform::file_name_start(native));
  if (platform::iequals(name, "MainLib")) return brenix::kMainLibraryKind;
  if (platform::iequals(name, "RepLib")) return brenix::kReplicatesLibraryKind;
  return brenix::kUserLibraryKind;
}

}  // namespace

int GetPathVORNMSLib(char* folder, int* kind) {
  if (folder == nullptr) return 0;
  // The search stops at kLibraryPathLength, so a buffer without a terminator is taken at full
  // length and not read beyond it.
  const void* end = std::memchr(folder, '\0', kLibraryPathLength);
  const std::string given(
      folder, end != nullptr ? static_cast<const char*>(end) - folder : kLibraryPathLength);
  // The kind comes from the folder as given, before an alias replaces it: a "MainLib" folder whose
  // alias leads elsewhere is still checked for the main library's files.
  const int library_kind = kind_of_folder(given);
  if (kind != nullptr) *kind = library_kind;
  std::optional<std::string> resolved = brenix::ResolveLibraryFolder(given);
  if (!resolved || resolved->size() >= static_cast<std::size_t>(kLibraryPathLength)) return 0;
  std::memcpy(folder, resolved->c_str(), resolved->size() + 1);
  return brenix::HasLibraryFiles(*resolved, library_kind);
}

void FreeNMLibs(int count, SearchLibraryEntry* libraries) {
  if (libraries == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(libraries[i].path);
  std::free(libraries);
}

namespace brenix {

int MakeLibraryList(const std::string* names, int count, const std::string& folder,
                    SearchLibraryEntry** list) {
  *list = static_cast<SearchLibraryEntry*>(
      std::calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(SearchLibraryEntry)));
  // At least one entry is requested above, so a count of 0 still gives a list to free, not a null
  // that would read as memory running out.
  if (*list == nullptr) return -1;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  int made = 0;
  for (int i = 0; i < count; ++i) {
    const std::string path = base + names[i];
    if (path.size() >= static_cast<std::size_t>(kLibraryPathLength)) continue;
    // Full length instead of the path's own, because GetPathVORNMSLib may write a longer resolved
    // path into it.
    char* buffer = static_cast<char*>(std::calloc(kLibraryPathLength, 1));
    if (buffer == nullptr) {
      FreeNMLibs(made, *list);
      *list = nullptr;
      return -1;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    int kind = 0;
    if (GetPathVORNMSLib(buffer, &kind) != 1) {
      std::free(buffer);
      continue;
    }
    (*list)[made].path = buffer;
    (*list)[made].kind = static_cast<std::uint8_t>(kind);
    // Advances only for accepted names, so the list has no gaps: with the second of three refused,
    // the third lands at index 1 and the result is 2.
    ++made;
  }
  return made;
}

}  // namespace brenix
