// Where the outside search program lives and whether a folder is one of its libraries: the fixed
// file tables of the three library kinds, the alias file that moves a library elsewhere, and the
// search for the program's folder through the settings, WIN.INI and the program's own INI files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenix {

// Library kinds.
constexpr int kMainLibraryKind = 1;
constexpr int kUserLibraryKind = 2;
constexpr int kReplicatesLibraryKind = 4;

// One row of a library's file table; only `required` and `name` are read.
struct LibraryFileRow {
  std::uint8_t required;  // 1: the file must be present
  std::uint8_t flag;
  std::uint8_t reserved[2];
  std::int32_t number;
  char name[16];  // empty in the row that ends the table
};

// The file table of the kind (1 main, 2 user, 4 replicates; any other value gives the user table),
// ended by a row with an empty name.
const LibraryFileRow* LibraryFileTable(int kind);

// 1 when every required file of the kind's table is a regular file in `folder` (names looked up
// without regard to case; trailing blanks of the folder removed, "\" taken as "/"), else 0; an
// empty folder name is no library.
int HasLibraryFiles(std::string_view folder, int kind);

// The folder that really holds the library files of `folder`, without a trailing "/": the folder
// itself (trailing blanks and "/" removed) when it has no "Alias.msd" (any case) or that file
// cannot be read; else the folder named by the alias's first line, as its canonical absolute path,
// a relative name taken from `folder`. Nothing when that line names no existing folder, is empty or
// is longer than 259 characters (a cut name could name another folder), and for an empty `folder`.
std::optional<std::string> ResolveLibraryFolder(std::string_view folder);

// 1 when the folder, after the alias redirection, holds every required file of the kind, else 0.
int IsLibraryDir(std::string_view folder, int kind);

// 1 when "VORNMS$.EXE" (any case) is a regular file in `folder` (not empty), else 0.
int HasSearchProgramExe(std::string_view folder);

// The search program's folder with a trailing "/", or "" when it cannot be found: the folder of the
// executable of VORNMSPATH in section "VORNMS" of `ini_file` (none when empty) when the executable
// is there; else the folder that WIN.INI's PATH32 (or PATH16) names sends to through "Library
// Directory" of its vornms.ini or "BaseDirectoryPath" of its Startup.ini, when the executable is
// there.
std::string FindSearchProgram(std::string_view ini_file);

}  // namespace brenix
