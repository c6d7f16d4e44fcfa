// Paths: separators, the program and temp folders, and the name rules that stand in for a file
// system that ignores case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform_export.h"

namespace platform {

// Turns every "\" into "/": texts from INI files, job files, command lines and the mailslot may use
// either separator.
KELVO_PLATFORM_API std::string to_native_separators(std::string_view path);

// Folder of the running executable, without a trailing "/".
KELVO_PLATFORM_API std::string program_folder();

// The user's home folder: $HOME, else the one the password database gives the calling (effective)
// user; empty when neither names one.
KELVO_PLATFORM_API std::string home_folder();

// The program's folder for cached data of the calling user: "kelvo" in $XDG_CACHE_HOME when that
// is an absolute path, else ~/.cache/kelvo; empty when no home folder is known. Not created here.
KELVO_PLATFORM_API std::string user_cache_folder();

// The private per-user folder for the program's state: "kelvo" in $XDG_STATE_HOME when that is an
// absolute path, else ~/.local/state/kelvo, made with mode 0700 when missing. Empty when it cannot
// be had (no home folder, or a folder there that is not the user's alone).
KELVO_PLATFORM_API std::string user_state_folder();

// The folder the program writes its own files in (the performance log and its report):
// `program_folder` when it is a folder the calling user may write, else user_state_folder().
// Empty when neither can be had; never the shared temp folder, not even when that is the program
// folder given.
KELVO_PLATFORM_API std::string work_folder(std::string_view program_folder);

// $TMPDIR, else /tmp; without a trailing "/".
KELVO_PLATFORM_API std::string temp_folder();

// Index at which the last path component begins.
KELVO_PLATFORM_API std::size_t file_name_start(std::string_view path);

// Index of the extension's dot: the last "." of the last component, npos when there is none.
// A leading dot ("/home/u/.cache") does not start an extension.
KELVO_PLATFORM_API std::size_t extension_dot(std::string_view path);

// The extension without its dot, or empty.
KELVO_PLATFORM_API std::string_view path_extension(std::string_view path);

// The path without its extension and dot; the folder stays.
KELVO_PLATFORM_API std::string_view strip_extension(std::string_view path);

// The folder part without the trailing "/"; "" for a bare name, "/" for a file in the root.
KELVO_PLATFORM_API std::string parent_folder(std::string_view path);

// folder + "/" + name, with no doubled separator; a name alone when the folder is empty.
KELVO_PLATFORM_API std::string join_path(std::string_view folder, std::string_view name);

// The entry of `folder` whose name equals `name` without regard to case: the exact name when it
// exists, else the first match in directory order; nothing when none matches.
KELVO_PLATFORM_API std::optional<std::string> find_in_folder_nocase(std::string_view folder,
                                                                    std::string_view name);

// The existing file or folder that `path` names without regard to case of any component; nothing
// when there is none. The exact path wins when it exists.
KELVO_PLATFORM_API std::optional<std::string> find_path_nocase(std::string_view path);

}  // namespace platform
