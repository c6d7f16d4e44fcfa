// The exports: pass-through to the platform's file calls with the cache off, the cached objects
// with it on.
#include "lutrix_exports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "filecache/file_cache.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/win32_error.h"

using filecache::CFileCache;
using filecache::CIO;

namespace {

// Answers Windows-style file calls either from one process-wide cache of objects or straight from
// the platform. A name is turned into an object, the cache issues a handle for it, and later calls
// on that handle pass through one dispatcher. The dispatcher chooses by the handle itself and not
// by this flag, so handles issued before the flag changes still reach their objects. Calls that
// work on names consult the flag where a cached entry should take the place of the disk file.
// Opens and closes must balance, because an object's open count decides whether closing it may
// drop it.
int cache_on = 0;
// Read by make_object alone: non-zero makes every new object a CFileIO, even for a .tmp name.
// Objects already in the cache keep the class they were made with.
int handle_only = 0;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kTemporaryNameTries = 64;

CFileCache& cache() {
  return CFileCache::Instance();
}

// 0 for "xms", "mth", "dat", "rcl"; 1 for "tmp"; 2 for anything else. The extension is looked
// for in the last component only, so a folder named "x.tmp" never makes its files memory-only.
int extension_class(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = last.find_last_of('.');
  // Without a dot the whole last component counts as the extension, so a file named just "dat" is
  // class 0. For "x.tmp/readme" the last component is "readme", which gives README and class 2.
  std::string extension =
      platform::upper_ascii(dot == std::string_view::npos ? last : last.substr(dot + 1));
  if (extension == "XMS" || extension == "MTH" || extension == "DAT" || extension == "RCL")
    return 0;
  return extension == "TMP" ? 1 : 2;
}

// Whether `file` is a handle of the cache's range; `object` is then its live object or null.
bool cached_handle(HANDLE file, CIO*& object) {
  // ObjectOf gives null both for a stale cache handle and for a platform handle. The range check
  // below separates the two, so a stale handle is never passed on to a platform call.
  object = cache().ObjectOf(file);
  if (object != nullptr) return true;
  return filecache::is_cache_handle(file);
}

// Picks the class of a new object. The handle-only flag is tested before the extension, so it also
// overrides the memory-only treatment of .tmp names. The result may be invalid, and the caller has
// to check valid() before using it.
std::unique_ptr<CIO> make_object(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security,
                                 DWORD disposition, DWORD flags, HANDLE templ) {
  int kind = extension_class(name);
  if (handle_only)
    return std::make_unique<filecache::CFileIO>(name, access, security, disposition, flags, templ);
  if (kind == 1) {
    auto memory = std::make_unique<filecache::CMemFileIO>();
    // With the increment in open() a new memory-only object starts at 2, so the close that matches
    // its open leaves 1 and the object does not become idle. Its contents exist nowhere else, so
    // they could not be read back from disk after an eviction.
    memory->open_count = 1;
    return memory;
  }
  return std::make_unique<filecache::CFileIOWithCaching>(name, access, security, disposition, flags,
                                                         templ, filecache::kMemoryCopyLimit);
}

// Shared by PerfCreateFileHelper, the temporary names and the copy. A cached name is answered from
// its object; otherwise the flag decides between a plain platform handle and a new cached object.
HANDLE open(LPCSTR name, DWORD access, SECURITY_ATTRIBUTES* security, DWORD disposition,
            DWORD flags, HANDLE templ) {
  if (name == nullptr || *name == '\0' || std::strlen(name) > filecache::kMaxNameLength) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The lookup runs with the cache off too, so a name still held from earlier keeps going to its
  // object. Only the open statistics depend on the flag.
  CIO* object = cache().Find(name);
  if (cache_on) cache().CountOpen(object != nullptr);
  if (object != nullptr) {
    // All openers of a name share one object and therefore one file position, which a new open
    // sets back to the start.
    object->Seek(0, nullptr, FILE_BEGIN);
    ++object->open_count;
    return cache().HandleOf(object);
  }
  if (!cache_on)
    return filecache::open_disk_file(name, access, security, disposition, flags, templ);
  std::unique_ptr<CIO> made = make_object(name, access, security, disposition, flags, templ);
  if (!made->valid()) return INVALID_HANDLE_VALUE;
  // Counted as open before Add, because adding an object can start an eviction pass and idle
  // objects are what such a pass removes.
  ++made->open_count;
  // Add takes the owning pointer by reference and moves the object into the cache, so the plain
  // pointer needed for HandleOf is saved first.
  CIO* kept = made.get();
  if (cache().Add(made, name) != 1) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return cache().HandleOf(kept);
}

// Runs `use` on the object of a cache handle, or `platform` on any other handle; a stale cache
// handle fails with ERROR_INVALID_HANDLE and `failed`.
template <typename Result, typename Use, typename Platform>
Result dispatch(HANDLE file, Result failed, Use use, Platform platform) {
  CIO* object = nullptr;
  if (!cached_handle(file, object)) return platform();
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failed;
  }
  return use(*object);
}

// Runs an export body so that no exception leaves the library: a failed allocation answers
// `failed` with ERROR_NOT_ENOUGH_MEMORY.
template <typename Result, typename Body>
Result guarded(Result failed, Body body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  }
}

// The pointer to member lets the three time exports share this body. With the cache on only a
// cached object is asked, so a file that exists on disk but is not cached gives 0.
std::int64_t file_time(LPCSTR name, std::int64_t filecache::FileStatusRecord::*field) {
  return guarded<std::int64_t>(0, [&]() -> std::int64_t {
    if (name == nullptr || *name == '\0') return 0;
    filecache::FileStatusRecord status;
    if (cache_on) {
      CIO* object = cache().Find(name);
      return object != nullptr && object->GetStatus(status) ? status.*field : 0;
    }
    // With the cache off the file is opened just for this query, and the local object ends with
    // the call.
    filecache::CFileIO disk(name, GENERIC_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    if (!disk.valid() || !disk.GetStatus(status)) return 0;
    return status.*field;
  });
}

// Copies the whole of `source` over `target`, both rewound; false when any step falls short.
bool copy_contents(CIO& source, CIO& target) {
  DWORD high = 0;
  source.Seek(0, nullptr, FILE_BEGIN);
  DWORD size = source.GetSize(&high);
  // The size must fit in the low 32 bits. INVALID_FILE_SIZE is also a possible low half of a real
  // size, so it counts as a failure only when the last error is set too.
  if (high != 0 || (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)) return false;
  std::vector<unsigned char> bytes(size);
  DWORD got = 0, put = 0;
  bool read = source.Read(bytes.data(), size, &got, nullptr) && got == size;
  source.Seek(0, nullptr, FILE_BEGIN);
  // The target is emptied only after the whole source is in memory, so a failed or short read
  // leaves the target's contents as they were.
  if (!read || !target.Truncate()) return false;
  target.Seek(0, nullptr, FILE_BEGIN);
  return target.Write(bytes.data(), size, &put, nullptr) && put == size;
}

}  // namespace

extern "C" {

// The share mode is unnamed because it is not passed on to either path.
HANDLE PerfCreateFileHelper(LPCSTR name, DWORD access, DWORD, SECURITY_ATTRIBUTES* security,
                            DWORD disposition, DWORD flags, HANDLE templ) {
  return guarded(INVALID_HANDLE_VALUE,
                 [&] { return open(name, access, security, disposition, flags, templ); });
}

BOOL PerfDeleteFile(LPCSTR name) {
  return guarded<BOOL>(FALSE, [&]() -> BOOL {
    CIO* object = cache_on && name != nullptr ? cache().Find(name) : nullptr;
    if (object == nullptr) return DeleteFileA(name);
    std::unique_ptr<CIO> taken = cache().Remove(object);
    // The kind is read while the object still exists; the reset below destroys it. Kind 1 has no
    // disk file, so removing the entry is the whole deletion.
    int kind = taken->GetKind();
    taken.reset();  // closes its disk file first
    return kind == 1 ? TRUE : DeleteFileA(name);
  });
}

BOOL PerfReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) {
  return guarded<BOOL>(FALSE, [&] {
    return dispatch<BOOL>(
        file, FALSE, [&](CIO& object) { return object.Read(buffer, count, read, overlapped); },
        [&] { return ReadFile(file, buffer, count, read, overlapped); });
  });
}

BOOL PerfWriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                   OVERLAPPED* overlapped) {
  return guarded<BOOL>(FALSE, [&] {
    return dispatch<BOOL>(
        file, FALSE, [&](CIO& object) { return object.Write(buffer, count, written, overlapped); },
        [&] { return WriteFile(file, buffer, count, written, overlapped); });
  });
}

DWORD PerfSetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method) {
  return guarded<DWORD>(INVALID_SET_FILE_POINTER, [&] {
    return dispatch<DWORD>(
        file, INVALID_SET_FILE_POINTER,
        [&](CIO& object) { return object.Seek(distance, high, method); },
        [&] { return SetFilePointer(file, distance, high, method); });
  });
}

int PerfRenameFile(LPCSTR old_name, LPCSTR new_name) {
  return guarded<int>(-1, [&]() -> int {
    if (old_name == nullptr || new_name == nullptr) return -1;
    CIO* object = cache_on ? cache().Find(old_name) : nullptr;
    if (object == nullptr) return std::rename(old_name, new_name);
    // A memory-only file answers 1 on success; a refused new name keeps it under its old one.
    if (object->GetKind() == 1) return cache().Rename(object, new_name);
    // A file on disk is renamed there too, its entry following it, with the disk's convention.
    if (cache().Rename(object, new_name) != 1) {
      errno = EEXIST;
      return -1;
    }
    int result = std::rename(old_name, new_name);
    // The disk refused, so the entry goes back to its old name and the cache and the disk agree
    // again.
    if (result != 0) cache().Rename(object, old_name);
    return result;
  });
}

std::int64_t PerfGetFileCreatedTime(LPCSTR name) {
  return file_time(name, &filecache::FileStatusRecord::created);
}
std::int64_t PerfGetFileModifiedTime(LPCSTR name) {
  return file_time(name, &filecache::FileStatusRecord::modified);
}
std::int64_t PerfGetFileAccessedTime(LPCSTR name) {
  return file_time(name, &filecache::FileStatusRecord::accessed);
}

BOOL PerfCloseHandle(HANDLE file) {
  return guarded<BOOL>(FALSE, [&] {
    return dispatch<BOOL>(
        file, FALSE,
        [&](CIO& object) {
          if (object.open_count > 0) --object.open_count;
          // Objects of any kind but 0 stay cached after their last close, whatever their
          // extension.
          if (object.GetKind() != 0) return TRUE;
          const std::string* name = cache().NameOf(&object);
          // Kind 0 files of class 0 or 1, such as "a.dat", also stay cached, rewound for the next
          // open. A file such as "a.txt" is class 2 and goes on to the count check.
          if (name != nullptr && extension_class(*name) != 2) {
            object.Seek(0, nullptr, FILE_BEGIN);
            return TRUE;
          }
          // A plain file shared by several openers stays until its last one closes it.
          if (object.open_count == 0) cache().Remove(&object);
          return TRUE;
        },
        [&] { return CloseHandle(file); });
  });
}

DWORD PerfGetFileSizeCache(HANDLE file, LPDWORD high) {
  return guarded<DWORD>(INVALID_FILE_SIZE, [&] {
    return dispatch<DWORD>(
        file, INVALID_FILE_SIZE, [&](CIO& object) { return object.GetSize(high); },
        [&] { return GetFileSize(file, high); });
  });
}

// Changes the flag only. Cached objects are neither dropped nor written, and their handles keep
// working.
int PerfUseCache(int on) {
  cache_on = on;
  return on;
}

int PerfCacheHandleOnly(int on) {
  handle_only = on;
  return on;
}

int PerfIsFileExistentInCache(LPCSTR name) {
  return guarded<int>(0, [&]() -> int {
    if (name == nullptr || *name == '\0') return 0;
    // With the cache on the answer covers cached names alone; the disk is not searched.
    if (cache_on) return cache().Find(name) != nullptr ? 1 : 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(name, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  });
}

UINT PerfGetTempFileNameCache(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
  return guarded<UINT>(0, [&]() -> UINT {
    if (!cache_on) return GetTempFileNameA(path, prefix, unique, buffer);
    if (buffer == nullptr) return 0;
    // Path and prefix are joined with no separator, so the path has to end in one. Path "C:\t\",
    // prefix "ab" and a Data1 of 0xFFFFFFFF, read as signed, give "C:\t\ab-1.tmp".
    std::string start =
        std::string(path == nullptr ? "" : path) + (prefix == nullptr ? "" : prefix);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
      GUID guid;
      if (!platform::make_guid(guid)) return 0;
      std::string name = start + std::to_string(static_cast<std::int32_t>(guid.Data1)) + ".tmp";
      if (name.size() > filecache::kMaxNameLength) return 0;
      // A name in use, in the cache or on disk, is never taken over: another is drawn.
      if (cache().Find(name) != nullptr || platform::file_exists(name)) continue;
      // Opening the name adds it to the cache, which reserves it: a later draw of the same name
      // finds it and tries again.
      HANDLE file =
          open(name.c_str(), GENERIC_READ | GENERIC_WRITE, nullptr, CREATE_NEW, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) return 0;
      // The buffer's size is not known here, so the caller must provide room for kMaxNameLength
      // characters and the terminating zero.
      std::memcpy(buffer, name.c_str(), name.size() + 1);
      return 1;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
  });
}

BOOL PerfCopyFile(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  return guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (!cache_on) return CopyFileA(existing, new_name, fail_if_exists);
    if (existing == nullptr || new_name == nullptr) return FALSE;
    // Two spellings of one name can be the same entry, and copying an object onto itself would
    // truncate its own source.
    if (platform::iequals(existing, new_name)) return FALSE;
    CIO* source = cache().Find(existing);
    if (source == nullptr) {
      if (open(existing, GENERIC_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr) ==
          INVALID_HANDLE_VALUE)
        return FALSE;
      source = cache().Find(existing);
    }
    CIO* target = cache().Find(new_name);
    // This has to come before the target is opened, since CREATE_ALWAYS would empty an existing
    // file.
    if (fail_if_exists && (target != nullptr || platform::file_exists(new_name))) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (target == nullptr) {
      if (open(new_name, GENERIC_READ | GENERIC_WRITE, nullptr, CREATE_ALWAYS,
               FILE_ATTRIBUTE_NORMAL, nullptr) == INVALID_HANDLE_VALUE)
        return FALSE;
      target = cache().Find(new_name);
    }
    if (source == nullptr || target == nullptr) return FALSE;
    return copy_contents(*source, *target) ? TRUE : FALSE;
  });
}

BOOL PerfMoveFile(LPCSTR existing, LPCSTR new_name) {
  return guarded<BOOL>(FALSE,
                       [&]() -> BOOL { return cache_on ? FALSE : MoveFileA(existing, new_name); });
}

int PerfGetFileTitle(LPCSTR name, LPSTR buffer, WORD size) {
  return guarded<int>(-1, [&]() -> int {
    // With the cache on only class 0 names reach GetFileTitleA. The others return 1 and leave the
    // buffer untouched.
    if (cache_on && name != nullptr && extension_class(name) != 0) return 1;
    return GetFileTitleA(name, buffer, size);
  });
}

int PerfCloseHandleToReload(LPCSTR name) {
  return guarded<int>(1, [&] {
    // The entry goes whatever its open count, so its handles become stale and the next open makes
    // a new object from the disk file.
    if (name != nullptr) cache().RemoveName(name);
    return 1;
  });
}

void PerfClearCache(int all) {
  guarded<int>(0, [&] {
    // Non-zero drops every entry, open ones included, and makes their handles stale; zero only
    // runs the eviction pass.
    if (all)
      cache().Clear();
    else
      cache().Evict();
    return 0;
  });
}

BOOL PerfFlushFileBuffers(HANDLE file) {
  return guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (cache_on && file == nullptr) return FALSE;
    return dispatch<BOOL>(
        file, FALSE, [&](CIO& object) { return object.Flush(); },
        [&] { return FlushFileBuffers(file); });
  });
}

BOOL PerfSetEndOfFile(HANDLE file) {
  return guarded<BOOL>(FALSE, [&] {
    return dispatch<BOOL>(
        file, FALSE, [&](CIO& object) { return object.SetEnd(); },
        [&] { return SetEndOfFile(file); });
  });
}

}  // extern "C"
