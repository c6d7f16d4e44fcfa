// The Windows file calls that exports taking Windows file arguments use (the RAW reader): the
// 16-bit-compatible OpenFile family, directory search, deletion, with their names, types,
// constants and last-error codes. They are the Windows calls, so they live in the global namespace
// as extern "C" functions.
//
// An open file is an entry of one process-wide table: its HFILE holds the entry's index and a
// generation, never a descriptor, so a closed, stale or forged handle is found out and fails with
// ERROR_INVALID_HANDLE. Find handles are kept the same way.
#pragma once

#include "platform_export.h"
#include "win32_types.h"

using HFILE = int;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using LPCSTR = const char*;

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
