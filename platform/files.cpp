// File status, temporary files and whole-file replacement on POSIX.
#include "files.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "paths.h"

namespace platform {
namespace {

// A file without any write bit is read-only for everyone, as the read-only attribute of Windows
// holds even for an administrator.
bool may_write(const std::string& path, mode_t mode) {
  return (mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

std::int64_t to_ns(const struct statx_timestamp& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Reads what the file holds from its current offset on straight into `bytes`, sized for
// `expected` bytes and one more, so that a file of the size expected is read whole by one read and
// its end seen by the next. A file that grew meanwhile, or one of unknown size (0), is read on in
// room that doubles.
bool read_all(int fd, std::size_t expected, std::string& bytes) {
  constexpr std::size_t kRoomOfUnknownSize = 4096;
  bytes.resize(expected > 0 ? expected + 1 : kRoomOfUnknownSize);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return true;
}

constexpr std::size_t kLongestFileName = 255;  // bytes of a file name (NAME_MAX)
constexpr std::string_view kTempEnding = ".XXXXXX";

// Opens the regular file for reading, or gives -1. Looked at before it is opened, so that no
// device is ever opened; opened without waiting and looked at again, in case the name was replaced
// in between; then made blocking again for its reads.
int open_regular_descriptor(std::string_view path) {
  std::string native = to_native_separators(path);
  struct stat info;
  if (stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes a private temporary file beside `target`, gives it `mode`, flushes it when `flush` is
// set and renames it over `target`; the temporary file is removed on any failure. Its hidden name
// carries as much of the target's name as leaves room for the random ending.
bool write_through_temp_file(const std::string& target, std::string_view bytes, mode_t mode,
                             bool flush) {
  std::string folder = parent_folder(target);
  std::string name = target.substr(file_name_start(target));
  name.resize(std::min(name.size(), kLongestFileName - 1 - kTempEnding.size()));
  std::string temp =
      join_path(folder.empty() ? "." : folder, "." + name) + std::string(kTempEnding);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && fchmod(fd, mode) == 0 && (!flush || fsync(fd) == 0);
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// The regular file that replacing `path` replaces (a symbolic link is followed, so that it stays)
// and the mode its new contents get.
struct ReplacementTarget {
  std::string path;
  mode_t mode;
};

// What replacing `path` replaces: an existing target keeps its mode, a new one gets
// `new_file_mode` less the umask. Nothing for a read-only target, a link that leads nowhere and a
// target that is not a regular file.
std::optional<ReplacementTarget> replacement_target(std::string_view path, unsigned new_file_mode) {
  std::optional<std::string> resolved = resolve_links(path);
  if (!resolved) return std::nullopt;
  ReplacementTarget target{std::move(*resolved), static_cast<mode_t>(new_file_mode & 07777)};
  struct stat info;
  if (lstat(target.path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || !may_write(target.path, info.st_mode)) return std::nullopt;
    target.mode = info.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    target.mode &= ~mask;
  }
  return target;
}

}  // namespace

std::optional<FileStatus> file_status(std::string_view path) {
  std::string native = to_native_separators(path);
  struct statx info;
  if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
    return std::nullopt;
  FileStatus status;
  status.is_folder = S_ISDIR(info.stx_mode);
  status.is_regular = S_ISREG(info.stx_mode);
  status.size = info.stx_size;
  status.modified_ns = to_ns(info.stx_mtime);
  status.created_ns = (info.stx_mask & STATX_BTIME) ? to_ns(info.stx_btime) : status.modified_ns;
  status.changed_ns = to_ns(info.stx_ctime);
  status.writable = may_write(native, info.stx_mode);
  status.device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  status.inode = info.stx_ino;
  return status;
}

bool file_exists(std::string_view path) {
  std::optional<FileStatus> status = file_status(path);
  return status && !status->is_folder;
}

bool folder_exists(std::string_view path) {
  std::optional<FileStatus> status = file_status(path);
  return status && status->is_folder;
}

bool same_file_version(const FileStatus& a, const FileStatus& b) {
  return a.size == b.size && a.modified_ns == b.modified_ns && a.changed_ns == b.changed_ns &&
         a.device == b.device && a.inode == b.inode;
}

bool regular_file_exists(std::string_view path) {
  std::optional<FileStatus> status = file_status(path);
  return status && status->is_regular;
}

bool is_executable_file(std::string_view path) {
  return regular_file_exists(path) && ::access(to_native_separators(path).c_str(), X_OK) == 0;
}

bool is_symbolic_link(std::string_view path) {
  struct stat info;
  return ::lstat(to_native_separators(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool is_owned_by_user(std::string_view path, OwnedKind kind, unsigned forbidden_mode,
                      bool follow_links) {
  std::string native = to_native_separators(path);
  struct stat info;
  int result = follow_links ? stat(native.c_str(), &info) : lstat(native.c_str(), &info);
  if (result != 0) return false;
  bool right_kind = kind == OwnedKind::folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
  return right_kind && info.st_uid == geteuid() && (info.st_mode & forbidden_mode) == 0;
}

std::optional<std::string> resolve_links(std::string_view path) {
  std::string native = to_native_separators(path);
  struct stat info;
  if (lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return native;
  char* real = realpath(native.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string resolved = real;
  free(real);
  return resolved;
}

std::optional<std::string> canonical_folder_path(std::string_view path) {
  std::string native = to_native_separators(path);
  if (native.empty()) return std::nullopt;
  char* real = realpath(native.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string resolved = real;
  free(real);
  if (!folder_exists(resolved)) return std::nullopt;
  return resolved;
}

std::FILE* open_regular_file(std::string_view path) {
  int fd = open_regular_descriptor(path);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

bool open_regular_file(std::string_view path, std::filebuf& buffer) {
  buffer.close();
  int fd = open_regular_descriptor(path);
  if (fd < 0) return false;
  // A file buffer opens only by name: the name of the descriptor under /proc opens the very file
  // that was checked, even when the path has been replaced since.
  bool opened = buffer.open("/proc/self/fd/" + std::to_string(fd), std::ios::in | std::ios::binary);
  close(fd);
  return opened;
}

bool can_open_regular_file(std::string_view path) {
  int fd = open_regular_descriptor(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool access_denied(std::string_view path) {
  const std::string native = to_native_separators(path);
  struct stat info;
  if (stat(native.c_str(), &info) != 0) return errno == EACCES;
  return access(native.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM);
}

bool read_whole_file(std::string_view path, std::string& bytes) {
  int fd = open_regular_descriptor(path);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 &&
            read_all(fd, info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0, bytes);
  close(fd);
  return ok;
}

std::optional<std::string> make_temp_file(std::string_view folder, std::string_view prefix) {
  std::string pattern = join_path(to_native_separators(folder), prefix) + "XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  close(fd);
  return pattern;
}

std::optional<std::string> make_temp_folder(std::string_view parent, std::string_view prefix) {
  std::string pattern = join_path(to_native_separators(parent), prefix) + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

bool replace_file_contents(std::string_view path, std::string_view bytes, unsigned new_file_mode) {
  std::optional<ReplacementTarget> target = replacement_target(path, new_file_mode);
  return target && write_through_temp_file(target->path, bytes, target->mode, true);
}

bool put_file_in_place(std::string_view file, std::string_view path, unsigned new_file_mode) {
  std::optional<ReplacementTarget> target = replacement_target(path, new_file_mode);
  if (!target) return false;
  const std::string native = to_native_separators(file);
  int fd = open(native.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fchmod(fd, target->mode) == 0 &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  return ok && rename(native.c_str(), target->path.c_str()) == 0;
}

bool rewrite_file(std::string_view path, std::string_view bytes) {
  const std::string native = to_native_separators(path);
  int fd = open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && write_all(fd, bytes);
  ok = close(fd) == 0 && ok;
  return ok;
}

bool append_file_contents(std::string_view path, std::string_view bytes) {
  const std::string native = to_native_separators(path);
  int fd =
      open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  const off_t before = info.st_size;
  bool ok = write_all(fd, bytes) && fsync(fd) == 0;
  if (!ok && ftruncate(fd, before) == 0) fsync(fd);
  ok = close(fd) == 0 && ok;
  return ok;
}

bool truncate_file(std::string_view path, std::uint64_t length) {
  const std::string native = to_native_separators(path);
  int fd = open(native.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) >= length &&
            ftruncate(fd, static_cast<off_t>(length)) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  return ok;
}

bool make_private_folder(std::string_view path) {
  std::string native = to_native_separators(path);
  if (!folder_exists(native) && !make_folders(native, 0700)) return false;
  return is_owned_by_user(native, OwnedKind::folder, 077, false);
}

bool write_private_file(std::string_view path, std::string_view bytes) {
  return write_through_temp_file(to_native_separators(path), bytes, 0600, false);
}

bool make_folders(std::string_view path, unsigned mode) {
  std::string native = to_native_separators(path);
  if (native.empty()) return false;
  for (std::size_t pos = 1; pos <= native.size(); ++pos) {
    if (pos != native.size() && native[pos] != '/') continue;
    std::string prefix = native.substr(0, pos);
    if (mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  return folder_exists(native);
}

}  // namespace platform
