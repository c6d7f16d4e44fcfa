// The files of a search library folder.
#include "outside/search/library_folder.h"

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace vornms {
namespace {

// Names the files that make up a library folder of each kind, with a flag for the required ones,
// and reads the spectra file back from such a folder.
void add_markers(std::vector<FolderFile>& files, char letter, int count, bool required) {
  for (int i = 1; i <= count; ++i)
    files.push_back({platform::format_c("VORN.%c%02d", letter, i), required});
}

}  // namespace

std::string_view spectra_file_name(VornLibraryKind kind) {
  return kind == kVornReplicateLibrary ? "VORN.DBR" : "VORN.DB";
}

std::vector<FolderFile> folder_files(VornLibraryKind kind) {
  std::vector<FolderFile> files = {{std::string(spectra_file_name(kind)), true},
                                   {"VORN.INF", true}};
  // A main library lists 2 + 22 + 7 = 31 files. A kind that is neither main nor user takes the
  // last branch.
  if (kind == kVornMainLibrary) {
    add_markers(files, 'M', 22, true);
    add_markers(files, 'X', 7, false);
  } else if (kind == kVornUserLibrary) {
    add_markers(files, 'M', 14, true);
  } else {
    add_markers(files, 'M', 13, true);
    add_markers(files, 'X', 1, false);
  }
  return files;
}

std::optional<std::vector<LibrarySpectrum>> read_folder_spectra(std::string_view folder,
                                                                VornLibraryKind kind) {
  // Trailing slashes are dropped, so "lib//" becomes "lib", but a lone "/" stays as the root.
  std::string native = platform::to_native_separators(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // The name is matched without regard to case. A missing or unreadable file gives nullopt.
  auto path = platform::find_in_folder_nocase(native, spectra_file_name(kind));
  std::string bytes;
  if (!path || !platform::read_whole_file(*path, bytes)) return std::nullopt;
  return parse_spectra_text(bytes);
}

}  // namespace vornms
