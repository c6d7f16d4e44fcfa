// Locating the search program and telling its library folders by their fixed files.
#include "jobs/services/search_locator.h"

#include "jobs/services/search_program_command.h"
#include "jobs/services/text_utilities.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace brenix {
namespace {

// The files of a main library: the spectra file, the note, 22 markers and 7 optional markers.
constexpr LibraryFileRow kMainLibraryFiles[] = {
    {1, 0, {0, 0}, 0, "VORN.DB"},  {1, 0, {0, 0}, 0, "VORN.INF"}, {1, 0, {0, 0}, 0, "VORN.M01"},
    {1, 0, {0, 0}, 0, "VORN.M02"}, {1, 0, {0, 0}, 0, "VORN.M03"}, {1, 0, {0, 0}, 0, "VORN.M04"},
    {1, 0, {0, 0}, 0, "VORN.M05"}, {1, 0, {0, 0}, 0, "VORN.M06"}, {1, 0, {0, 0}, 0, "VORN.M07"},
    {1, 0, {0, 0}, 0, "VORN.M08"}, {1, 0, {0, 0}, 0, "VORN.M09"}, {1, 0, {0, 0}, 0, "VORN.M10"},
    {1, 0, {0, 0}, 0, "VORN.M11"}, {1, 0, {0, 0}, 0, "VORN.M12"}, {1, 0, {0, 0}, 0, "VORN.M13"},
    {1, 0, {0, 0}, 0, "VORN.M14"}, {1, 0, {0, 0}, 0, "VORN.M15"}, {1, 0, {0, 0}, 0, "VORN.M16"},
    {1, 0, {0, 0}, 0, "VORN.M17"}, {1, 0, {0, 0}, 0, "VORN.M18"}, {1, 0, {0, 0}, 0, "VORN.M19"},
    {1, 0, {0, 0}, 0, "VORN.M20"}, {1, 0, {0, 0}, 0, "VORN.M21"}, {1, 0, {0, 0}, 0, "VORN.M22"},
    {0, 0, {0, 0}, 0, "VORN.X01"}, {0, 0, {0, 0}, 0, "VORN.X02"}, {0, 0, {0, 0}, 0, "VORN.X03"},
    {0, 0, {0, 0}, 0, "VORN.X04"}, {0, 0, {0, 0}, 0, "VORN.X05"}, {0, 0, {0, 0}, 0, "VORN.X06"},
    {0, 0, {0, 0}, 0, "VORN.X07"}, {0, 0, {0, 0}, 0, ""},
};

// The files of a user library.
constexpr LibraryFileRow kUserLibraryFiles[] = {
    {1, 0, {0, 0}, 0, "VORN.DB"},  {1, 0, {0, 0}, 0, "VORN.INF"}, {1, 0, {0, 0}, 0, "VORN.M01"},
    {1, 0, {0, 0}, 0, "VORN.M02"}, {1, 0, {0, 0}, 0, "VORN.M03"}, {1, 0, {0, 0}, 0, "VORN.M04"},
    {1, 0, {0, 0}, 0, "VORN.M05"}, {1, 0, {0, 0}, 0, "VORN.M06"}, {1, 0, {0, 0}, 0, "VORN.M07"},
    {1, 0, {0, 0}, 0, "VORN.M08"}, {1, 0, {0, 0}, 0, "VORN.M09"}, {1, 0, {0, 0}, 0, "VORN.M10"},
    {1, 0, {0, 0}, 0, "VORN.M11"}, {1, 0, {0, 0}, 0, "VORN.M12"}, {1, 0, {0, 0}, 0, "VORN.M13"},
    {1, 0, {0, 0}, 0, "VORN.M14"}, {0, 0, {0, 0}, 0, ""},
};

// The files of a replicates library: its own spectra file and one optional marker.
constexpr LibraryFileRow kReplicatesLibraryFiles[] = {
    {1, 0, {0, 0}, 0, "VORN.DBR"}, {1, 0, {0, 0}, 0, "VORN.INF"}, {1, 0, {0, 0}, 0, "VORN.M01"},
    {1, 0, {0, 0}, 0, "VORN.M02"}, {1, 0, {0, 0}, 0, "VORN.M03"}, {1, 0, {0, 0}, 0, "VORN.M04"},
    {1, 0, {0, 0}, 0, "VORN.M05"}, {1, 0, {0, 0}, 0, "VORN.M06"}, {1, 0, {0, 0}, 0, "VORN.M07"},
    {1, 0, {0, 0}, 0, "VORN.M08"}, {1, 0, {0, 0}, 0, "VORN.M09"}, {1, 0, {0, 0}, 0, "VORN.M10"},
    {1, 0, {0, 0}, 0, "VORN.M11"}, {1, 0, {0, 0}, 0, "VORN.M12"}, {1, 0, {0, 0}, 0, "VORN.M13"},
    {0, 0, {0, 0}, 0, "VORN.X01"}, {0, 0, {0, 0}, 0, ""},
};

constexpr std::string_view kAliasFileName = "Alias.msd";       // redirects a library folder
constexpr std::size_t kAliasLineLimit = 259;                   // longest folder name it gives
constexpr std::string_view kSearchProgramExe = "VORNMS$.EXE";  // the search program
constexpr std::string_view kSearchProgramIni = "vornms.ini";   // its settings
constexpr std::string_view kSearchStartupIni = "Startup.ini";  // its start-up settings

// The folder in native form without trailing blanks and without trailing "/" (the root stays).
std::string plain_folder(std::string_view folder) {
  std::string native = platform::to_native_separators(platform::trim_trailing_blanks(folder));
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

// The folder in native form with a trailing "/".
std::string with_trailing_slash(std::string_view folder) {
  // Blanks are not trimmed here, and an empty name would become "/", the root, so each caller
  // rules out an empty name first.
  std::string native = platform::to_native_separators(folder);
  if (native.empty() || native.back() != '/') native += '/';
  return native;
}

// The folder `value` names when the search program's executable is there, else "".
std::string folder_with_exe(std::string_view value) {
  if (value.empty()) return {};
  std::string folder = with_trailing_slash(value);
  // The check strips the trailing slash again for its lookup, while the caller gets the form with
  // the slash.
  return HasSearchProgramExe(folder) ? folder : std::string();
}

// The value of a key of one of the search program's INI files in `folder`, its name looked up
// without regard to case; "" when the file or key is missing.
std::string program_ini_value(const std::string& folder, std::string_view file,
                              std::string_view section, std::string_view key) {
  // The callers pass a folder ending in "/", which plain_folder removes before the lookup. A
  // missing file, a missing key and an empty value all come back as "", so the caller can simply
  // try the next source.
  std::optional<std::string> path = platform::find_in_folder_nocase(plain_folder(folder), file);
  if (!path) return {};
  return platform::profile_read_string(*path, section, key, "");
}

}  // namespace

// No row count is returned: a caller walks the table until the row with the empty name. The tables
// are constants, so the pointer stays valid for the whole run.
const LibraryFileRow* LibraryFileTable(int kind) {
  if (kind == kMainLibraryKind) return kMainLibraryFiles;
  if (kind == kReplicatesLibraryKind) return kReplicatesLibraryFiles;
  return kUserLibraryFiles;
}

// Stops at the first required file that is missing. A main library needs 24 files, a user library
// 16 and a replicates library 15. The user library's files are all among the main library's, so a
// complete main folder also passes as a user library; to tell the two apart, test for the main
// kind first. An alias file is not followed here.
int HasLibraryFiles(std::string_view folder, int kind) {
  const std::string native = plain_folder(folder);
  if (native.empty()) return 0;
  for (const LibraryFileRow* row = LibraryFileTable(kind); row->name[0] != '\0'; ++row) {
    // Optional rows are not even looked up, so the presence or absence of such a file cannot
    // change the result.
    if (row->required != 1) continue;
    std::optional<std::string> path = platform::find_in_folder_nocase(native, row->name);
    // The lookup goes by name, so the second test is what refuses a folder that bears the name of
    // a library file.
    if (!path || !platform::regular_file_exists(*path)) return 0;
  }
  return 1;
}

// Follows one redirection at most: an alias file inside the target folder is not read. Without a
// readable alias the cleaned name is returned with no test that the folder exists, so a caller
// must still check its content.
std::optional<std::string> ResolveLibraryFolder(std::string_view folder) {
  const std::string native = plain_folder(folder);
  if (native.empty()) return std::nullopt;
  std::optional<std::string> alias = platform::find_in_folder_nocase(native, kAliasFileName);
  std::string bytes;
  if (!alias || !platform::read_whole_file(*alias, bytes)) return native;
  std::string_view line = bytes;
  // Only the text before the first CR or LF counts; without a line break the whole file is the
  // line. The blanks are trimmed before the length test, so they do not count towards the limit.
  line = platform::trim_trailing_blanks(line.substr(0, line.find_first_of("\r\n")));
  // An empty alias is refused instead of falling back to the folder itself, and 259 characters
  // pass while 260 do not. The test also ensures that front() below has a character to read.
  if (line.empty() || line.size() > kAliasLineLimit) return std::nullopt;
  std::string target = platform::to_native_separators(line);
  // The separators are converted first, so a name starting with "\" counts as absolute too. In
  // "/data/main" the line "..\shared" is taken from that folder and, without symbolic links, leads
  // to "/data/shared".
  if (target.front() != '/') target = platform::join_path(native, target);
  return platform::canonical_folder_path(target);
}

// The alias is resolved before the files are checked, so a folder holding just an alias file
// passes when its target is complete. An alias that leads nowhere gives 0, even if the library
// files lie beside it.
int IsLibraryDir(std::string_view folder, int kind) {
  std::optional<std::string> resolved = ResolveLibraryFolder(folder);
  return resolved ? HasLibraryFiles(*resolved, kind) : 0;
}

int HasSearchProgramExe(std::string_view folder) {
  const std::string native = plain_folder(folder);
  if (native.empty()) return 0;
  std::optional<std::string> path = platform::find_in_folder_nocase(native, kSearchProgramExe);
  return path && platform::regular_file_exists(*path) ? 1 : 0;
}

// Tries the command stored in the settings first and WIN.INI second. A stored command whose folder
// lacks the executable is no error; the search goes on with WIN.INI.
std::string FindSearchProgram(std::string_view ini_file) {
  if (!ini_file.empty()) {
    const std::string command = platform::profile_read_string(ini_file, "VORNMS", "VORNMSPATH", "");
    // The command may carry arguments, so the executable is split off before its folder is taken;
    // otherwise a path in an argument could be mistaken for the program's.
    const std::string folder = GetDirOfPath(SplitSearchProgramCommand(command).executable);
    if (!folder.empty() && HasSearchProgramExe(folder)) return with_trailing_slash(folder);
  }
  const std::string win_ini = platform::win_ini_path();
  if (win_ini.empty()) return {};
  std::string installed = platform::profile_read_string(win_ini, "VORNMS", "PATH32", "");
  // PATH16 is read only when PATH32 is empty, not when PATH32 names a folder that leads nowhere.
  if (installed.empty()) installed = platform::profile_read_string(win_ini, "VORNMS", "PATH16", "");
  if (installed.empty()) return {};
  const std::string program = with_trailing_slash(installed);
  // The folder from WIN.INI is not tested for the executable itself; it only supplies the INI
  // files that name the program's folder. PATH32 "\VORN" makes this read "/VORN/vornms.ini", and a
  // "Library Directory" of "\VORN\SEARCH" there gives "/VORN/SEARCH/" when the executable is in
  // it.
  std::string library = program_ini_value(program, kSearchProgramIni, "MAIN", "Library Directory");
  if (library.empty())
    library = program_ini_value(program, kSearchStartupIni, "Directories", "BaseDirectoryPath");
  // Startup.ini only stands in for an empty value, so a "Library Directory" without the executable
  // ends the search with "".
  return folder_with_exe(library);
}

}  // namespace brenix
