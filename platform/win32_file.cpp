// The Windows file calls on POSIX: one table of open files and one of searches, each entry
// addressed by index and generation.
#include "win32_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ascii_text.h"
#include "win32_error.h"

namespace {

// A handle is generation << kIndexBits | index; the generation (1..kMaxGeneration) changes each
// time an entry is reused, so a handle of a closed file never names the next one.
constexpr int kIndexBits = 16;
// Must stay a power of two: find() uses kMaxEntries - 1 = 0xFFFF as the mask that cuts the index
// out of a handle.
constexpr unsigned kMaxEntries = 1u << kIndexBits;
// With the highest index the largest handle is 0x7FFF << 16 | 0xFFFF = 0x7FFFFFFF, the greatest
// positive 32-bit int.
constexpr unsigned kMaxGeneration = 0x7FFF;  // keeps every handle positive

// One mutex covers the whole table, and with() holds it while `use` runs. So an entry cannot be
// removed in the middle of a call on it, but calls on different entries of one table also wait for
// each other. `use` must not call back into the same table, because a std::mutex cannot be locked
// twice by one thread.
template <typename Item>
class HandleTable {
 public:
  // The handle of a new entry holding `item`; -1 when the table is full.
  int add(Item item) {
    std::lock_guard lock(mutex_);
    std::size_t index = 0;
    while (index < entries_.size() && entries_[index].used) ++index;
    if (index == entries_.size()) {
      if (index >= kMaxEntries) return -1;
      entries_.push_back({});
    }
    Entry& entry = entries_[index];
    entry.used = true;
    // Steps 0 to 1 for a new entry and 0x7FFF back to 1, so the generation of a used entry is
    // never 0. Index 3 in its second use gives 2 << 16 | 3 = 0x20003.
    entry.generation = entry.generation % kMaxGeneration + 1;
    entry.item = std::move(item);
    return static_cast<int>(entry.generation << kIndexBits | index);
  }
  // Runs `use` on the live entry of `handle`; false (and nothing run) for any other handle.
  template <typename Use>
  bool with(int handle, Use use) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (entry == nullptr) return false;
    use(entry->item);
    return true;
  }
  // Takes the entry out of the table and gives its item back.
  bool remove(int handle, Item& item) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (entry == nullptr) return false;
    item = std::move(entry->item);
    // The free entry keeps nothing of the old item, but its generation stays, since the next add()
    // has to step on from it.
    entry->item = {};
    entry->used = false;
    return true;
  }

 private:
  struct Entry {
    bool used = false;
    unsigned generation = 0;
    Item item{};
  };
  // The caller must hold the lock and drop the pointer before letting go of it, as a later add()
  // can move the entries when the vector grows. For 0x20003 it looks at index 3 and accepts it
  // only if it is in use with generation 2.
  Entry* find(int handle) {
    if (handle <= 0) return nullptr;
    unsigned value = static_cast<unsigned>(handle);
    unsigned index = value & (kMaxEntries - 1);
    if (index >= entries_.size()) return nullptr;
    Entry& entry = entries_[index];
    if (!entry.used || entry.generation != value >> kIndexBits) return nullptr;
    return &entry;
  }
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// The items are POSIX descriptors. The HFILE and the HANDLE calls share this table, so CloseHandle
// also closes a file opened by OpenFile.
HandleTable<int>& open_files() {
  static HandleTable<int> table;
  return table;
}

// All matches are gathered when the search starts, so files made or deleted later do not change
// what it yields; `next` is the index of the entry to give out next.
struct Search {
  std::vector<WIN32_FIND_DATAA> entries;
  std::size_t next = 0;
};

// This table counts apart from open_files(), so a search and a file can have the same handle
// value; the first of each is 0x10000. A search handle therefore belongs only in FindNextFileA and
// FindClose.
HandleTable<Search>& searches() {
  static HandleTable<Search> table;
  return table;
}

// "data/x.txt" tests "data", "/x.txt" tests "/", and a bare name counts as being in an existing
// folder, the current one.
bool folder_of_exists(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  struct stat status;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The Windows code for a failed call on `path`.
DWORD error_for(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // ENOENT does not say whether the file or its folder is missing, so the folder is looked up.
      // That stat may change errno, which is why the code works on the `error` it was passed.
      return folder_of_exists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ENOTEMPTY:
    // Suits rmdir, which may report a filled folder this way. Callers for which EEXIST means that
    // a name is taken must test for it before they come here.
    case EEXIST:
      return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The Windows code for a failed read (or write) on an open file.
DWORD io_error(int error, bool writing) {
  switch (error) {
    case EBADF:
      return ERROR_ACCESS_DENIED;  // the file is not open for this direction
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
  }
}

// Windows file times count 100-ns steps from 1601-01-01.
FILETIME file_time(std::int64_t seconds, std::int64_t nanoseconds) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  // The Unix epoch, 0 seconds and 0 nanoseconds, gives 116444736000000000 steps, split into the
  // high half 0x019DB1DE and the low half 0xD53E8000. Nanoseconds below a full step are dropped:
  // 250 count as 2.
  std::int64_t steps = (seconds + kSecondsFrom1601To1970) * 10000000 + nanoseconds / 100;
  return {static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
}
FILETIME file_time(const timespec& time) {
  return file_time(time.tv_sec, time.tv_nsec);
}
FILETIME file_time(const struct statx_timestamp& time) {
  return file_time(time.tv_sec, time.tv_nsec);
}
// The creation time: the birth time where the file system keeps one, else the last write.
FILETIME creation_time(const struct statx& info) {
  return file_time((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
}

// Values outside the positive int range, INVALID_HANDLE_VALUE among them, become 0, which find()
// refuses. Without the range test a cast could cut a wide value down to some live handle.
int table_handle(HANDLE handle) {
  std::intptr_t value = reinterpret_cast<std::intptr_t>(handle);
  return value > 0 && value <= 0x7FFFFFFF ? static_cast<int>(value) : 0;
}

// Runs `use` on the descriptor of an open file; false with ERROR_INVALID_HANDLE for any other
// handle.
template <typename Use>
bool with_file(HANDLE file, Use use) {
  // A true result says only that `use` ran. Whether its system call worked has to be carried out
  // through captured variables, which the callers check afterwards.
  if (open_files().with(table_handle(file), use)) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

// A read or write call's count of bytes moved starts at 0; an overlapped call, or a missing
// buffer for bytes to move, is refused with ERROR_INVALID_PARAMETER.
bool transfer_arguments_valid(const void* buffer, DWORD count, LPDWORD moved,
                              const OVERLAPPED* overlapped) {
  if (moved != nullptr) *moved = 0;
  if (overlapped == nullptr && (buffer != nullptr || count == 0)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Moves `count` bytes by repeated steps (a read or write of the `rest` behind the first `done`),
// again after an interruption, until all have moved, a step moves none or one fails (its errno
// in `error`). The bytes moved.
template <typename Step>
DWORD move_all(DWORD count, int& error, Step step) {
  DWORD total = 0;
  while (total < count) {
    // If 10 bytes are wanted and a step moves 4, the next is called with (4, 6). A step that moves
    // 0, as a read does at the end of the file, ends the loop with `error` untouched.
    ssize_t moved = step(total, count - total);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) error = errno;
    if (moved <= 0) break;
    total += static_cast<DWORD>(moved);
  }
  return total;
}

// The folder part of `path` with its separator ("" for a bare name).
std::string folder_part(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// stat follows a link, so a link to a folder counts as a folder here.
bool is_folder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Wildcard match of a whole name without regard to case; "*.*" also matches names without a dot.
bool matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // `star` is the last '*' passed and `resume` the place in the name where the text after it was
  // last tried. On a mismatch that '*' takes one more character and matching restarts behind it.
  // With "a*b" and "acbb", the first 'b' matches but leaves a character over, so the '*' grows
  // from "c" to "cb" and the last 'b' completes the match.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || platform::to_upper_ascii(pattern[p]) ==
                                                               platform::to_upper_ascii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The entry `name` of `folder` as a search gives it; false when it cannot be described (it went
// away, or its name has no room).
bool describe(const std::string& folder, const std::string& name, WIN32_FIND_DATAA& data) {
  // An equal size is refused too, since the name is copied with its terminating zero.
  if (name.size() >= sizeof data.cFileName) return false;
  std::string path = folder.empty() ? name : (folder.back() == '/' ? folder : folder + "/") + name;
  struct stat status;
  // lstat describes a link itself, so a dangling link is still found, and the size and times given
  // for a link are its own. Only the folder attribute below comes from its target.
  if (lstat(path.c_str(), &status) != 0) return false;
  data = {};
  DWORD attributes = 0;
  if (S_ISLNK(status.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
      attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (S_ISDIR(status.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  // Read-only means that nobody has write permission: mode 0444 gets the attribute, 0644 does not.
  // It does not tell whether this process may write.
  if ((status.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  data.dwFileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  struct statx info;
  data.ftCreationTime =
      statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME | STATX_BTIME, &info) == 0
          ? creation_time(info)
          : file_time(status.st_mtim);
  data.ftLastAccessTime = file_time(status.st_atim);
  data.ftLastWriteTime = file_time(status.st_mtim);
  std::uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

HFILE OpenFile(LPCSTR path, OFSTRUCT* record, UINT mode) {
  if (record != nullptr) {
    *record = {};
    record->cBytes = sizeof(OFSTRUCT);
  }
  // Each failure is reported twice, in the record if there is one and as the thread's last error.
  auto fail = [&](DWORD code) {
    if (record != nullptr) record->nErrCode = static_cast<WORD>(code);
    SetLastError(code);
    return HFILE_ERROR;
  };
  if (path == nullptr || *path == '\0') return fail(ERROR_PATH_NOT_FOUND);
  std::string text(path);
  if (record != nullptr) {
    // A longer path is cut to fit. The record was zeroed above, so the byte left over ends the
    // text.
    std::size_t kept = std::min(text.size(), sizeof record->szPathName - 1);
    std::memcpy(record->szPathName, text.data(), kept);
    record->fFixedDisk = 1;
  }
  int flags = O_CLOEXEC;
  // The order decides when several bits are set: OF_CREATE comes before OF_READWRITE, and that
  // before OF_WRITE. With none of them the file is opened for reading.
  if (mode & OF_CREATE)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if (mode & OF_READWRITE)
    flags |= O_RDWR;
  else if (mode & OF_WRITE)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY | O_NONBLOCK;  // a FIFO must not block the open
  int descriptor = open(text.c_str(), flags, 0666);
  if (descriptor < 0) return fail(error_for(errno, text));
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return fail(ERROR_ACCESS_DENIED);
  }
  // O_NONBLOCK was wanted only for the open; it is taken off again before the descriptor enters
  // the table.
  if (flags & O_NONBLOCK) fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  int handle = open_files().add(descriptor);
  if (handle < 0) {
    close(descriptor);
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

// Makes one successful read at most, so the count can be smaller than asked, and 0 means the end
// of the file. ReadFile, in contrast, goes on until the count is reached or nothing more comes.
UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  ssize_t got = -1;
  int error = 0;
  bool live = open_files().with(file, [&](int descriptor) {
    do {
      got = read(descriptor, buffer, count);
    } while (got < 0 && errno == EINTR);
    // Copied at once, before the unlock and later calls can change errno; it has a meaning only
    // when `got` is negative.
    error = errno;
  });
  if (!live) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (got < 0) {
    SetLastError(error == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
    return static_cast<UINT>(HFILE_ERROR);
  }
  return static_cast<UINT>(got);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t reached = -1;
  bool live = open_files().with(file, [&](int descriptor) {
    // An unknown origin leaves `reached` at -1 and so ends as ERROR_ACCESS_DENIED below, without
    // moving the file position.
    if (origin < FILE_BEGIN || origin > FILE_END) return;
    reached = lseek(descriptor, offset, whence);
  });
  if (!live) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  // An offset that does not fit the 32-bit result is a failure, as the 16-bit call knows no more.
  if (reached < 0 || reached > 0x7FFFFFFF) {
    SetLastError(ERROR_ACCESS_DENIED);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(reached);
}

HFILE _lclose(HFILE file) {
  int descriptor = -1;
  // The entry goes before the descriptor is closed. The other way round, another thread could
  // still use the handle after the system had given the same descriptor number to a new file.
  if (!open_files().remove(file, descriptor)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  close(descriptor);
  return 0;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
  if (pattern == nullptr || *pattern == '\0' || found == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string text(pattern);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  std::size_t slash = text.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : (slash == 0 ? "/" : text.substr(0, slash));
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  Search search;
  if (name.find_first_of("*?") == std::string::npos) {
    // A plain name is the entry itself, found as it is spelled.
    WIN32_FIND_DATAA data;
    if (name.empty() || name == "." || name == ".." || !describe(folder, name, data)) {
      SetLastError(folder_of_exists(text) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    search.entries.push_back(data);
  } else {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    while (const dirent* entry = readdir(dir)) {
      std::string entry_name = entry->d_name;
      if (entry_name == "." || entry_name == ".." || !matches(name, entry_name)) continue;
      WIN32_FIND_DATAA data;
      // An entry that vanished since readdir named it is passed over and does not end the search.
      if (describe(folder, entry_name, data)) search.entries.push_back(data);
    }
    closedir(dir);
    if (search.entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  *found = search.entries[0];
  // Entry 0 has just been handed out, so FindNextFileA goes on with entry 1. The order is the one
  // readdir gave, not sorted.
  search.next = 1;
  int handle = searches().add(std::move(search));
  if (handle < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
  bool more = false;
  bool live = searches().with(static_cast<int>(reinterpret_cast<std::intptr_t>(search)),
                              [&](Search& state) {
                                if (state.next >= state.entries.size() || found == nullptr) return;
                                *found = state.entries[state.next++];
                                more = true;
                              });
  if (!live) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!more) SetLastError(ERROR_NO_MORE_FILES);
  return more ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) {
  // Takes the entries out of the table; they are freed when this function returns, after the
  // table's lock is released.
  Search state;
  if (!searches().remove(static_cast<int>(reinterpret_cast<std::intptr_t>(search)), state)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat status;
  // lstat does not follow links, so a link to a folder passes this test and unlink removes the
  // link, leaving the folder alone.
  if (lstat(path, &status) == 0 && S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(path) != 0) {
    SetLastError(error_for(errno, path));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (rmdir(path) != 0) {
    SetLastError(error_for(errno, path));
    return FALSE;
  }
  return TRUE;
}

namespace platform {

bool make_guid(GUID& guid) {
  unsigned char bytes[16];
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted, so the rest is asked for until
  // all 16 are there. On failure `guid` is left as it was.
  while (got < sizeof bytes) {
    ssize_t part = getrandom(bytes + got, sizeof bytes - got, 0);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) return false;
    got += static_cast<std::size_t>(part);
  }
  bytes[7] =
      static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40);  // version 4: Data3 is little-endian
  // The top two bits become binary 10, the variant mark of a standard GUID: 0xFF turns into 0xBF.
  // The other six stay random.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::memcpy(&guid, bytes, sizeof guid);
  return true;
}

}  // namespace platform

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD disposition, DWORD /*flags*/, HANDLE /*templ*/) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool reading = (access & GENERIC_READ) != 0, writing = (access & GENERIC_WRITE) != 0;
  // O_NONBLOCK keeps the open from waiting on a FIFO; it is removed once the file is known to be a
  // regular one.
  int flags = O_CLOEXEC | O_NONBLOCK | (writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      // Emptying the file needs a descriptor open for writing, so the request is refused before
      // anything is opened.
      if (!writing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  std::string text(name);
  struct stat before;
  // Has to be asked before the open, since O_CREAT would make the file exist in any case. The
  // answer decides below on emptying the file and on ERROR_ALREADY_EXISTS.
  bool existed = stat(text.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int descriptor = open(text.c_str(), flags, 0666);
  if (descriptor < 0) {
    // EEXIST comes from CREATE_NEW on a taken name; error_for() would turn it into
    // ERROR_DIR_NOT_EMPTY.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : error_for(errno, text));
    return INVALID_HANDLE_VALUE;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // CREATE_ALWAYS and TRUNCATE_EXISTING empty the file only once it is known to be a regular
  // file, so a FIFO or device is never truncated or blocked on.
  bool empties = disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed);
  if (empties && ftruncate(descriptor, 0) != 0) {
    int error = errno;
    close(descriptor);
    // EINVAL or EBADF here means that the descriptor is not open for writing, as with
    // CREATE_ALWAYS and only GENERIC_READ.
    SetLastError(error == EINVAL || error == EBADF ? ERROR_ACCESS_DENIED : io_error(error, true));
    return INVALID_HANDLE_VALUE;
  }
  int handle = open_files().add(descriptor);
  if (handle < 0) {
    close(descriptor);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  bool found = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  // The last error is set on success too: with CREATE_ALWAYS and OPEN_ALWAYS it is how the caller
  // learns that the file was there before.
  SetLastError(found ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read_count, OVERLAPPED* overlapped) {
  if (!transfer_arguments_valid(buffer, count, read_count, overlapped)) return FALSE;
  DWORD total = 0;
  int error = 0;
  if (!with_file(file, [&](int descriptor) {
        total = move_all(count, error, [&](DWORD done, DWORD rest) {
          return read(descriptor, static_cast<char*>(buffer) + done, rest);
        });
      }))
    return FALSE;
  // Stored even when an error follows, so the caller can see how much arrived before it. Reaching
  // the end of the file is no error: TRUE with a smaller count, or 0.
  if (read_count != nullptr) *read_count = total;
  if (error != 0) {
    SetLastError(io_error(error, false));
    return FALSE;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) {
  if (!transfer_arguments_valid(buffer, count, written, overlapped)) return FALSE;
  DWORD total = 0;
  int error = 0;
  if (!with_file(file, [&](int descriptor) {
        total = move_all(count, error, [&](DWORD done, DWORD rest) {
          return write(descriptor, static_cast<const char*>(buffer) + done, rest);
        });
      }))
    return FALSE;
  if (written != nullptr) *written = total;
  if (total < count) {
    // A write that moves nothing and sets no errno is treated as a full disk.
    SetLastError(io_error(error == 0 ? ENOSPC : error, true));
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method) {
  // With `high` the two halves form one signed 64-bit distance: high 0 and distance -1 mean
  // +4294967295, high -1 and distance -1 mean -1. Without `high` the distance is a signed 32-bit
  // number.
  std::int64_t move =
      high != nullptr
          ? static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<DWORD>(*high)) << 32 |
                                      static_cast<DWORD>(distance))
          : static_cast<std::int64_t>(distance);
  DWORD error = NO_ERROR;
  std::int64_t reached = -1;
  if (!with_file(file, [&](int descriptor) {
        std::int64_t base = 0;
        if (method == FILE_CURRENT) {
          base = lseek(descriptor, 0, SEEK_CUR);
        } else if (method == FILE_END) {
          struct stat status;
          base = fstat(descriptor, &status) == 0 ? status.st_size : -1;
        } else if (method != FILE_BEGIN) {
          error = ERROR_INVALID_PARAMETER;
          return;
        }
        if (base < 0) {
          error = ERROR_ACCESS_DENIED;
          return;
        }
        // The target is worked out and checked before the position changes. From position 100,
        // FILE_CURRENT with -30 goes to 70; with -130 the target is -30, which fails and leaves
        // the position at 100.
        std::int64_t target = base + move;
        if (target < 0) {
          error = ERROR_NEGATIVE_SEEK;
        } else if (high == nullptr && target > 0xFFFFFFFF) {
          error = ERROR_INVALID_PARAMETER;
        } else if (lseek(descriptor, target, SEEK_SET) < 0) {
          error = ERROR_INVALID_PARAMETER;
        } else {
          reached = target;
        }
      }))
    return INVALID_SET_FILE_POINTER;
  if (reached < 0) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  }
  if (high != nullptr) *high = static_cast<LONG>(reached >> 32);
  DWORD low = static_cast<DWORD>(reached & 0xFFFFFFFF);
  if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);  // tells it from a failure
  return low;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  std::int64_t size = -1;
  if (!with_file(file, [&](int descriptor) {
        struct stat status;
        if (fstat(descriptor, &status) == 0) size = status.st_size;
      }))
    return INVALID_FILE_SIZE;
  if (size < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_SIZE;
  }
  if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
  DWORD low = static_cast<DWORD>(size & 0xFFFFFFFF);
  // A size whose low half is 0xFFFFFFFF looks like the failure value, so the last error is cleared
  // for the caller to tell them apart.
  if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return low;
}

BOOL SetEndOfFile(HANDLE file) {
  int error = 0;
  if (!with_file(file, [&](int descriptor) {
        off_t at = lseek(descriptor, 0, SEEK_CUR);
        // Cuts or extends the file to the current position and leaves that position where it is.
        if (at < 0 || ftruncate(descriptor, at) != 0) error = errno;
      }))
    return FALSE;
  if (error != 0) {
    SetLastError(error == EINVAL || error == EBADF ? ERROR_ACCESS_DENIED : io_error(error, true));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  int error = 0;
  if (!with_file(file, [&](int descriptor) {
        if (fsync(descriptor) != 0) error = errno;
      }))
    return FALSE;
  if (error != 0) {
    SetLastError(io_error(error, true));
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE file) {
  return _lclose(table_handle(file)) == 0 ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write_time) {
  bool had = false;
  if (!with_file(file, [&](int descriptor) {
        struct statx info;
        if (statx(descriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
          return;
        had = true;
        if (creation != nullptr) *creation = creation_time(info);
        if (access != nullptr) *access = file_time(info.stx_atime);
        if (write_time != nullptr) *write_time = file_time(info.stx_mtime);
      }))
    return FALSE;
  if (!had) SetLastError(ERROR_ACCESS_DENIED);
  return had ? TRUE : FALSE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  if (existing == nullptr || *existing == '\0' || new_name == nullptr || *new_name == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string target(new_name);
  // Must come before the copying: opening a folder for reading can succeed.
  if (is_folder(existing) || is_folder(new_name)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int source = open(existing, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) {
    SetLastError(error_for(errno, existing));
    return FALSE;
  }
  struct stat status;
  if (fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(source);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat present;
  // Saves copying for nothing when the name is taken; lstat also counts a dangling link as
  // present. The link() below makes the final decision.
  if (fail_if_exists && lstat(new_name, &present) == 0) {
    close(source);
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  // The data goes to a temporary file in the target's own folder, so the last step stays on one
  // file system and the target name never shows a half-written copy.
  std::string temporary = folder_part(target) + ".copy-XXXXXX";
  int copy = mkstemp(temporary.data());
  if (copy < 0) {
    close(source);
    SetLastError(error_for(errno, target));
    return FALSE;
  }
  fcntl(source, F_SETFL, fcntl(source, F_GETFL) & ~O_NONBLOCK);
  DWORD error = NO_ERROR;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t got = read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = io_error(errno, false);
    if (got <= 0) break;
    // A write may take only part of the block, so the rest is offered again from `done` on.
    for (ssize_t done = 0; done < got && error == NO_ERROR;) {
      ssize_t put = write(copy, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        error = io_error(put < 0 ? errno : ENOSPC, true);
      else
        done += put;
    }
    if (error != NO_ERROR) break;
  }
  close(source);
  // mkstemp makes the file for its owner only; this gives it the permissions of the source.
  if (error == NO_ERROR && fchmod(copy, status.st_mode & 07777) != 0) error = ERROR_ACCESS_DENIED;
  // Some file systems report a failed write only on closing, so the result counts. An earlier
  // error is kept.
  if (close(copy) != 0 && error == NO_ERROR) error = ERROR_WRITE_FAULT;
  if (error == NO_ERROR) {
    // Without replacing, the copy is linked in only when the name is still free.
    int placed =
        fail_if_exists ? link(temporary.c_str(), new_name) : rename(temporary.c_str(), new_name);
    if (placed != 0) error = errno == EEXIST ? ERROR_FILE_EXISTS : error_for(errno, target);
  }
  unlink(temporary.c_str());  // after a rename the name is gone already
  if (error != NO_ERROR) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR new_name) {
  if (existing == nullptr || *existing == '\0' || new_name == nullptr || *new_name == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // RENAME_NOREPLACE has the system test for the name and move the file in one step, so no file
  // made in between is overwritten.
  if (renameat2(AT_FDCWD, existing, AT_FDCWD, new_name, RENAME_NOREPLACE) == 0) return TRUE;
  int error = errno;
  struct stat status;
  // Folders are left out because they cannot be hard-linked.
  if (error == EINVAL && lstat(existing, &status) == 0 && !S_ISDIR(status.st_mode)) {
    // A file system without the no-replace rename: a link fails on an existing name.
    if (link(existing, new_name) == 0) {
      unlink(existing);
      return TRUE;
    }
    error = errno;
  }
  struct stat source;
  // ENOENT can concern either name. If the source is missing the code is worked out from its path,
  // else from the new name, whose folder is then the likely cause.
  if (error == ENOENT && lstat(existing, &source) != 0)
    SetLastError(error_for(error, existing));
  else
    SetLastError(error == EEXIST || error == ENOTEMPTY ? ERROR_ALREADY_EXISTS
                                                       : error_for(error, new_name));
  return FALSE;
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
  if (path == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder(path);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // Only the first three characters of the prefix count: "/tmp", "report" and 0x1A give
  // "/tmp/rep001A.TMP".
  std::string start = folder + std::string(prefix == nullptr ? "" : prefix).substr(0, 3);
  auto name_of = [&](UINT number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFF);
    return start + digits + ".TMP";
  };
  // The number always takes four digits, so this one test holds for every name tried below. The
  // limit leaves room for the terminating zero within MAX_PATH.
  if (name_of(0).size() >= static_cast<std::size_t>(MAX_PATH)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (unique != 0) {
    // A number given by the caller only forms the name: no file is created and none is looked for.
    std::string name = name_of(unique);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return unique & 0xFFFF;
  }
  std::uint16_t first = 0;
  if (getrandom(&first, sizeof first, 0) != sizeof first)
    first = static_cast<std::uint16_t>(getpid());
  for (UINT step = 0; step < 0x10000; ++step) {
    // Starts at `first` and wraps round, so every 16-bit number comes up once: after 0xFFFF come 0
    // and 1. The 0 is skipped because returning it would mean failure.
    UINT number = (first + step) & 0xFFFF;
    if (number == 0) continue;
    std::string name = name_of(number);
    // O_EXCL makes the test and the creation one step, so two callers cannot get the same name.
    // The empty file stays behind to hold it.
    int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
      close(descriptor);
      std::memcpy(buffer, name.c_str(), name.size() + 1);
      return number;
    }
    // Only a taken name is worth another number; any other error, such as a missing folder, would
    // come back each time.
    if (errno != EEXIST) {
      SetLastError(error_for(errno, name));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

short GetFileTitleA(LPCSTR name, LPSTR buffer, WORD size) {
  if (name == nullptr) return -1;
  std::string_view text(name);
  std::size_t slash = text.find_last_of("/\\");
  std::string_view title = slash == std::string_view::npos ? text : text.substr(slash + 1);
  // The limit keeps the needed size, the length plus 1, within a short.
  if (title.empty() || title.size() >= 0x7FFF) return -1;
  // The result is the size needed with the terminating zero: "dir/b.txt" has a title of 5
  // characters, so a size of 5 returns 6 and leaves the buffer untouched, while a size of 6 is
  // enough.
  if (buffer == nullptr || size <= title.size()) return static_cast<short>(title.size() + 1);
  std::memcpy(buffer, title.data(), title.size());
  buffer[title.size()] = '\0';
  return 0;
}
