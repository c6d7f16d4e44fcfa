// Private-profile (INI) files with Windows semantics: sections and keys without regard to case,
// values trimmed and one pair of surrounding quotes removed, defaults for anything missing,
// comments and other lines kept on rewrite, CRLF line ends written (CR LF, LF and CR alone read),
// whole-file replacement on every write, and parsed files cached by path, size, modification and
// change times and inode.
//
// A file name without a folder lies in the configuration folder, as Windows keeps such files in its
// own folder; "win.ini" there is the file that win_ini_path() names.
//
// Processes share INI files safely: a write holds an advisory lock on a lock file beside the INI
// from its read to its rename, so two processes writing keys of one file lose none of them.
// Only regular files are read and written: an INI that is a folder, device, FIFO or socket reads as
// empty (without waiting) and is never written; a symbolic link to a regular file is read through
// and its file replaced, the link staying a link.
//
// WIN.INI and the files of the configuration folder are used only while the folder and the file
// belong to the calling user and no one else may write them (config_refusal says why not): another
// local user must not be able to plant settings that name the programs this system starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform_export.h"

namespace platform {

// The folder of bare INI names: $XDG_CONFIG_HOME/kelvo, else .config/kelvo in home_folder(); empty
// when there is no home folder. It is made with mode 0700 on the first write into it.
KELVO_PLATFORM_API std::string config_folder();

// WIN.INI: $KELVO_WININI when set, else win.ini in config_folder(); empty when there is neither.
KELVO_PLATFORM_API std::string win_ini_path();

// Why WIN.INI (and the configuration folder when it lies there) may not be used, as a message for
// the user: no home folder, or a folder or file that belongs to another user or that others may
// write. Empty when they may be used. While refused, reads of them give the defaults and writes
// fail.
KELVO_PLATFORM_API std::string config_refusal();

// The value of the key, or the default when the file, section or key is missing.
KELVO_PLATFORM_API std::string profile_read_string(std::string_view file, std::string_view section,
                                                   std::string_view key,
                                                   std::string_view default_value);

// The one reading of an integer an INI value holds: blanks skipped, an optional sign, then the
// digits up to the first character that is not one; a text that does not start with a number
// reads as 0. Nothing when the number lies beyond the int range.
KELVO_PLATFORM_API std::optional<int> profile_int_of_text(std::string_view text);

// The key read as a decimal integer (profile_int_of_text): the default when missing or empty, or
// when the number lies beyond the int range.
KELVO_PLATFORM_API int profile_read_int(std::string_view file, std::string_view section,
                                        std::string_view key, int default_value);

// The buffer form of the Windows call: copies the value (or the default, trailing blanks removed)
// into `buffer` of `size` bytes and returns the number of characters copied. A null section lists
// the section names, a null key the keys of the section, each NUL-terminated with one more NUL at
// the end. A value that does not fit is cut to size - 1 characters (size - 2 for a list, whose last
// name is cut and ends with two NULs), and that cut length is returned.
KELVO_PLATFORM_API std::uint32_t profile_get_string(const char* file, const char* section,
                                                    const char* key, const char* default_value,
                                                    char* buffer, std::uint32_t size);

KELVO_PLATFORM_API std::vector<std::string> profile_section_names(std::string_view file);
KELVO_PLATFORM_API std::vector<std::string> profile_key_names(std::string_view file,
                                                              std::string_view section);
// The keys of the section with their values, in file order.
KELVO_PLATFORM_API std::vector<std::pair<std::string, std::string>> profile_read_section(
    std::string_view file, std::string_view section);

// Writes "key=value", replacing the key's first line or adding it at the end of its section; the
// file and the section are created when missing. False when the file cannot be read or written.
KELVO_PLATFORM_API bool profile_write_string(std::string_view file, std::string_view section,
                                             std::string_view key, std::string_view value);
// Removes the key's lines; true also when there was none.
KELVO_PLATFORM_API bool profile_delete_key(std::string_view file, std::string_view section,
                                           std::string_view key);
// Removes the section header and every line up to the next section; true also when there was none.
KELVO_PLATFORM_API bool profile_delete_section(std::string_view file, std::string_view section);

// Forgets every parsed file (tests; a file changed within the clock's resolution at the same size).
KELVO_PLATFORM_API void profile_clear_cache();

// How often files were parsed since the start (benchmarks and tests of the cache).
KELVO_PLATFORM_API std::uint64_t profile_parse_count();

}  // namespace platform
