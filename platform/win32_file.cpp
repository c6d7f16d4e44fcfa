// The Windows file calls on POSIX: one table of open files and one of searches, each entry
// addressed by index and generation.
#include "win32_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
constexpr unsigned kMaxEntries = 1u << kIndexBits;
constexpr unsigned kMaxGeneration = 0x7FFF;  // keeps every handle positive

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

HandleTable<int>& open_files() {
  static HandleTable<int> table;
  return table;
}

struct Search {
  std::vector<WIN32_FIND_DATAA> entries;
  std::size_t next = 0;
};

HandleTable<Search>& searches() {
  static HandleTable<Search> table;
  return table;
}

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
      return folder_of_exists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ENOTEMPTY:
    case EEXIST:
      return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Windows file times count 100-ns steps from 1601-01-01.
FILETIME file_time(const timespec& time) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  std::int64_t steps = (time.tv_sec + kSecondsFrom1601To1970) * 10000000 + time.tv_nsec / 100;
  return {static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
}

// Wildcard match of a whole name without regard to case; "*.*" also matches names without a dot.
bool matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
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
  if (name.size() >= sizeof data.cFileName) return false;
  std::string path = folder.empty() ? name : (folder.back() == '/' ? folder : folder + "/") + name;
  struct stat status;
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
  if ((status.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  data.dwFileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  data.ftCreationTime = file_time(status.st_mtim);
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
  auto fail = [&](DWORD code) {
    if (record != nullptr) record->nErrCode = static_cast<WORD>(code);
    SetLastError(code);
    return HFILE_ERROR;
  };
  if (path == nullptr || *path == '\0') return fail(ERROR_PATH_NOT_FOUND);
  std::string text(path);
  if (record != nullptr) {
    std::size_t kept = std::min(text.size(), sizeof record->szPathName - 1);
    std::memcpy(record->szPathName, text.data(), kept);
    record->fFixedDisk = 1;
  }
  int flags = O_CLOEXEC;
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
  if (flags & O_NONBLOCK) fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  int handle = open_files().add(descriptor);
  if (handle < 0) {
    close(descriptor);
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  ssize_t got = -1;
  int error = 0;
  bool live = open_files().with(file, [&](int descriptor) {
    do {
      got = read(descriptor, buffer, count);
    } while (got < 0 && errno == EINTR);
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
      if (describe(folder, entry_name, data)) search.entries.push_back(data);
    }
    closedir(dir);
    if (search.entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  *found = search.entries[0];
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
