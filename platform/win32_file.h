// The Windows file calls that exports taking Windows file arguments use (the RAW reader, the
// cached file library): the 16-bit-compatible OpenFile family, the handle calls of CreateFileA,
// copy, move, temporary names, directory search, deletion, with their names, types, constants
// and last-error codes. They are the Windows calls, so they live in the global namespace
// as extern "C" functions.
//
// An open file is an entry of one process-wide table: its HFILE (or HANDLE) holds the entry's index
// and a generation, never a descriptor, so a closed, stale or forged handle is found out and fails
// with ERROR_INVALID_HANDLE. Find handles are kept the same way.
#pragma once

#include "platform_export.h"
#include "win32_types.h"

using HFILE = int;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using PLONG = LONG*;

struct SECURITY_ATTRIBUTES;  // accepted and not used
struct OVERLAPPED;           // asynchronous calls are refused

constexpr HFILE HFILE_ERROR = -1;
constexpr int OFS_MAXPATHNAME = 128;  // room for the path in the open-file record

// OpenFile modes.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_CREATE = 0x1000;  // create or truncate, then open for reading and writing

// _llseek origins.
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// CreateFileA access, sharing (accepted and not used) and creation dispositions.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;  // a symbolic link
constexpr int MAX_PATH = 260;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

#pragma pack(push, 1)
// The open-file record OpenFile fills: the path it opened, cut to fit with its terminating zero.
struct OFSTRUCT {
  BYTE cBytes;  // size of the record
  BYTE fFixedDisk;
  WORD nErrCode;  // the last-error code of a failed open
  WORD Reserved1;
  WORD Reserved2;
  char szPathName[OFS_MAXPATHNAME];
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136);

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// One entry a directory search finds. Attributes describe the entry itself, links not followed: a
// link carries FILE_ATTRIBUTE_REPARSE_POINT, plus FILE_ATTRIBUTE_DIRECTORY when it leads to one.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;  // 100-ns steps since 1601
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

// A 16-byte identifier, as made in place of CoCreateGuid.
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);

namespace platform {
// A new random identifier from the system's random source; false when the source fails.
KELVO_PLATFORM_API bool make_guid(GUID& guid);
}  // namespace platform

extern "C" {

// Opens `path` (OF_READ, OF_WRITE, OF_READWRITE, OF_CREATE) and fills `record`; HFILE_ERROR with
// the code in record->nErrCode and the last error on failure (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED). Folders are never opened.
KELVO_PLATFORM_API HFILE OpenFile(LPCSTR path, OFSTRUCT* record, UINT mode);
// Reads up to `count` bytes: the count read (0 at the end), or HFILE_ERROR as UINT.
KELVO_PLATFORM_API UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Moves the file offset; the new offset, or HFILE_ERROR.
KELVO_PLATFORM_API LONG _llseek(HFILE file, LONG offset, int origin);
// Closes the file: 0, or HFILE_ERROR for a handle that is not open.
KELVO_PLATFORM_API HFILE _lclose(HFILE file);

// Opens or creates `name` as the disposition says (CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING,
// OPEN_ALWAYS, TRUNCATE_EXISTING) with GENERIC_READ and/or GENERIC_WRITE access; sharing, security
// attributes, flags other than attributes and the template are not used. INVALID_HANDLE_VALUE on
// failure (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_FILE_EXISTS,
// ERROR_INVALID_PARAMETER); ERROR_ALREADY_EXISTS after CREATE_ALWAYS or OPEN_ALWAYS found the
// file. Folders are never opened.
KELVO_PLATFORM_API HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share,
                                      SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                                      HANDLE templ);
// Reads up to `count` bytes (fewer only at the end of the file); a non-null `overlapped` is
// refused with ERROR_INVALID_PARAMETER.
KELVO_PLATFORM_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read,
                                 OVERLAPPED* overlapped);
// Writes all `count` bytes or fails; a non-null `overlapped` is refused.
KELVO_PLATFORM_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                                  OVERLAPPED* overlapped);
// Moves the file offset by `distance` (with `*high` as its upper 32 bits when given) from
// FILE_BEGIN, FILE_CURRENT or FILE_END: the low 32 bits of the new offset, its upper bits in
// `*high`; INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK before the start, or with
// ERROR_INVALID_PARAMETER when the offset does not fit 32 bits and `high` is null.
KELVO_PLATFORM_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);
// The low 32 bits of the size, the upper in `*high`; INVALID_FILE_SIZE on failure.
KELVO_PLATFORM_API DWORD GetFileSize(HANDLE file, LPDWORD high);
// Cuts or extends the file to its current offset.
KELVO_PLATFORM_API BOOL SetEndOfFile(HANDLE file);
// Writes the file's data through to the disk.
KELVO_PLATFORM_API BOOL FlushFileBuffers(HANDLE file);
// Closes a file of CreateFileA (or OpenFile).
KELVO_PLATFORM_API BOOL CloseHandle(HANDLE file);
// The creation time (birth time where the file system keeps one, else the modification time),
// last access and last write of an open file; null pointers are skipped.
KELVO_PLATFORM_API BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access,
                                    FILETIME* write);
// Copies a file into a temporary file beside the new name, then renames it into place, so the
// new name holds the whole copy or is left as it was; with `fail_if_exists` an existing new name
// fails with ERROR_FILE_EXISTS.
KELVO_PLATFORM_API BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
// Moves a file or folder; an existing new name is never replaced (ERROR_ALREADY_EXISTS).
KELVO_PLATFORM_API BOOL MoveFileA(LPCSTR existing, LPCSTR new_name);
// "<path>/<up to 3 prefix characters><4 hex digits>.TMP" in `buffer` (MAX_PATH characters).
// With `unique` 0 a number is drawn and the file created new (mode 0600), retried while the name
// exists, and the number returned; else the name is made from `unique` and nothing is created.
// 0 on failure.
KELVO_PLATFORM_API UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
// The last component of `name` in `buffer`: 0, or the size needed (with the zero) when the
// buffer is null or too small, or -1 for a name without a last component.
KELVO_PLATFORM_API short GetFileTitleA(LPCSTR name, LPSTR buffer, WORD size);

// Searches for the entries that match the last component of `pattern` ("*" and "?" wildcards,
// "*.*" matches every name, compared without regard to case; "." and ".." are never given):
// a find handle and the first entry, or INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (no match)
// or ERROR_PATH_NOT_FOUND (no such folder).
KELVO_PLATFORM_API HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
KELVO_PLATFORM_API BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
KELVO_PLATFORM_API BOOL FindClose(HANDLE search);

// Deletes a file or link (never a folder, never a link's target).
KELVO_PLATFORM_API BOOL DeleteFileA(LPCSTR path);
// Removes an empty folder.
KELVO_PLATFORM_API BOOL RemoveDirectoryA(LPCSTR path);
}
