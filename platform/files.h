// File services the portable code needs beyond the C++ library: status with nanosecond times and
// birth time, ownership checks, private temporary files, and replacing a file whole through a
// temporary copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform_export.h"

namespace platform {

struct FileStatus {
  bool is_folder = false;
  bool is_regular = false;  // a regular file (not a folder, device, FIFO or socket)
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // since the epoch
  std::int64_t created_ns = 0;   // birth time where the file system keeps one, else modified_ns
  std::int64_t changed_ns = 0;   // status change time: any write or time change sets it to now
  bool writable = false;         // the calling user may write it
  std::uint64_t device = 0;      // device and inode: a file replaced by a rename has a new inode
  std::uint64_t inode = 0;
};

// Status of the file or folder (links followed); nothing when it does not exist.
KELVO_PLATFORM_API std::optional<FileStatus> file_status(std::string_view path);

KELVO_PLATFORM_API bool file_exists(
    std::string_view path);  // a regular file or anything but a folder
KELVO_PLATFORM_API bool folder_exists(std::string_view path);
// True while two statuses of one path show the same contents: same size, modification time,
// change time, device and inode (a file replaced by a rename has a new inode, and one written in
// place at the same size with its modification time put back has a new change time).
KELVO_PLATFORM_API bool same_file_version(const FileStatus& a, const FileStatus& b);

// A regular file, or a link that resolves to one; devices, FIFOs and sockets are not.
KELVO_PLATFORM_API bool regular_file_exists(std::string_view path);

// What `path` must be for is_owned_by_user.
enum class OwnedKind { folder, regular_file };

// A regular file (or one a link names) that the calling user may run.
KELVO_PLATFORM_API bool is_executable_file(std::string_view path);
// True when `path` itself is a symbolic link, whether or not it leads anywhere.
KELVO_PLATFORM_API bool is_symbolic_link(std::string_view path);

// True when `path` is a folder or regular file (as `kind` says) of the calling (effective) user
// that has none of the permission bits `forbidden_mode` set: 022 where no one else may write it,
// 077 where no one else may even look into it. A symbolic link is followed, or refused when
// `follow_links` is false.
KELVO_PLATFORM_API bool is_owned_by_user(std::string_view path, OwnedKind kind,
                                         unsigned forbidden_mode, bool follow_links = true);

// The file that `path` names once every symbolic link in it is followed; `path` itself when nothing
// exists there yet (a new file); nothing when a link leads nowhere or loops.
KELVO_PLATFORM_API std::optional<std::string> resolve_links(std::string_view path);

// The canonical absolute path of an existing folder: every link followed, no "." or ".." and no
// trailing "/" left ("/" for the root); a relative path is taken from the current folder. Nothing
// when `path` names no folder (a file, or nothing).
KELVO_PLATFORM_API std::optional<std::string> canonical_folder_path(std::string_view path);

// The one way a file is opened for reading: the regular file (or the regular file a link names)
// is opened, while folders, devices, FIFOs and sockets are refused at once and never waited on (a
// FIFO would block the open, a device may never end). Null when it cannot be opened; the caller
// closes the file with std::fclose.
KELVO_PLATFORM_API std::FILE* open_regular_file(std::string_view path);
// The same for a file buffer, opened for binary reading; false, with `buffer` closed, when the
// file cannot be opened.
KELVO_PLATFORM_API bool open_regular_file(std::string_view path, std::filebuf& buffer);
// True when open_regular_file would open the file now.
KELVO_PLATFORM_API bool can_open_regular_file(std::string_view path);
// True when the calling user is refused the file or folder: it may not be read, or a folder on its
// way may not be searched. False when it can be read or does not exist.
KELVO_PLATFORM_API bool access_denied(std::string_view path);
// open_regular_file for a stream, whose state says whether it was opened.
template <typename FileStream>
requires std::is_base_of_v<std::istream, FileStream>
bool open_regular_file(std::string_view path, FileStream& stream) {
  stream.close();
  stream.clear();
  if (open_regular_file(path, *stream.rdbuf())) return true;
  stream.setstate(std::ios::failbit);
  return false;
}

// Reads the whole regular file (or the regular file a link names) as bytes; false when it cannot be
// opened (see open_regular_file) or read.
KELVO_PLATFORM_API bool read_whole_file(std::string_view path, std::string& bytes);

// Creates a new empty file with mode 0600 in `folder` whose name begins with `prefix`; returns its
// path, or nothing when it cannot be created.
KELVO_PLATFORM_API std::optional<std::string> make_temp_file(std::string_view folder,
                                                             std::string_view prefix);

// Creates a new folder with mode 0700 in `parent` whose name begins with `prefix`; returns its
// path.
KELVO_PLATFORM_API std::optional<std::string> make_temp_folder(std::string_view parent,
                                                               std::string_view prefix);

// Replaces `path` with `bytes`: writes a private temporary file in the same folder, flushes it and
// renames it over the target, so the target is either the old or the new file, never a mix. A
// symbolic link stays: the regular file it names is replaced. An existing target keeps its mode; a
// new one gets `new_file_mode` less the umask. A read-only target, a link that leads nowhere and a
// target that is not a regular file (a folder, device, FIFO or socket) are not replaced. False on
// any failure, and then the target is untouched.
KELVO_PLATFORM_API bool replace_file_contents(std::string_view path, std::string_view bytes,
                                              unsigned new_file_mode = 0666);

// Puts the regular file `file`, written beforehand, in place of `path` as replace_file_contents
// would put its temporary file: flushed, with the target's mode (or `new_file_mode` less the
// umask) and renamed over the target, a link followed. The same targets are refused, and a target
// in another file system cannot take it. False on any failure, and then the target is untouched
// and `file` stays.
KELVO_PLATFORM_API bool put_file_in_place(std::string_view file, std::string_view path,
                                          unsigned new_file_mode = 0666);

// Writes `bytes` as the whole contents of the existing regular file `path`, in place and not
// flushed: meant for a file of one's own that nothing reads until it is complete. A symbolic link
// is refused. False on any failure, and then the file may hold part of the bytes.
KELVO_PLATFORM_API bool rewrite_file(std::string_view path, std::string_view bytes);

// Appends `bytes` to the regular file `path` (created, with mode 0666 less the umask, when
// missing) and flushes it. On any failure the file is cut back to its length before the append, so
// no part of `bytes` stays; false then. A folder, device, FIFO or socket is refused.
KELVO_PLATFORM_API bool append_file_contents(std::string_view path, std::string_view bytes);

// Cuts the regular file back to `length` bytes; false when it cannot (or is shorter already).
KELVO_PLATFORM_API bool truncate_file(std::string_view path, std::uint64_t length);

// Creates the folder and its missing parents with mode 0700 when it is missing. True when `path`
// is then a folder of the calling user, no symbolic link, that no one else may look into (none of
// the bits 077): a folder for data of the user alone.
KELVO_PLATFORM_API bool make_private_folder(std::string_view path);

// Writes `bytes` as the file `path` with mode 0600: through a private temporary file in the same
// folder and a rename, so the name holds the old or the new file whole, never a mix. A symbolic
// link at the name is replaced, never written through. Not flushed to the disk: meant for files
// that are checked when read back (caches). False on any failure; the old file then stays.
KELVO_PLATFORM_API bool write_private_file(std::string_view path, std::string_view bytes);

// Creates the folder and its missing parents with mode `mode` (before the umask).
KELVO_PLATFORM_API bool make_folders(std::string_view path, unsigned mode = 0777);

}  // namespace platform
