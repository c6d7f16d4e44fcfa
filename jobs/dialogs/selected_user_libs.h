// The libraries chosen for the outside search, stored as a list of folder names in the settings
// INI.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brenix {

// Most libraries one search takes.
constexpr int kMaxSelectedUserLibs = 15;

using SelectedUserLibs = std::array<std::string, kMaxSelectedUserLibs>;

// Whether the folder `lib_dir` + `name` is a library of the kind the name gives: "MAINLIB" (any
// case) a main library, "REPLIB" a replicates library, any name a user library. `lib_dir` ends with
// a separator, since the name is appended to it directly.
bool IsChosenLibrary(std::string_view lib_dir, std::string_view name);

// Stores the first `count` names (count limited to 0..15) in the section "SelectedUsersLibs" of the
// INI file, each preceded by "//", packed into the keys SELUSERLIBS0, SELUSERLIBS1 ... of at most
// 260 characters, after deleting the keys of the list stored before; NUserLibs becomes the number
// of keys written. A name that no folder can carry (a "/" in it, or too long for one key) is left
// out. Returns the limited count, or -1 when the INI file cannot be written.
int SaveSelectedUserLibs(int count, const SelectedUserLibs& names, std::string_view ini_file);

// Reads the stored list back: of its first 15 names, those that are libraries below the folder
// VORNMS/PATHTOMAINLIB (IsChosenLibrary) are stored in order from names[0], every other place
// emptied. Returns how many were stored.
int LoadSelectedUserLibs(SelectedUserLibs& names, std::string_view ini_file);

// What the library chooser asks of the job library: the stored list, the validity of a name and
// a library's path, kind and size. The dialogs' module reaches them only through these virtual
// operations.
class LibraryShelf {
 public:
  virtual ~LibraryShelf();
  virtual int load(SelectedUserLibs& names, const std::string& ini_file) const;
  virtual int save(int count, const SelectedUserLibs& names, const std::string& ini_file) const;
  virtual bool is_library(const std::string& lib_dir, const std::string& name) const;
  // GetPathVORNMSLib on a buffer of kLibraryPathLength + 1 bytes.
  virtual int resolve(char* path, int* kind) const;
  // The number of spectra of a resolved library folder (the search library's ordinal 8).
  virtual int spectra_count(const std::string& folder) const;
};

const LibraryShelf& library_shelf();

}  // namespace brenix
