// The exports of the cached file library, with the arguments and results of the Windows file
// calls they stand for. Export list (ordinal, name):
//   1 PerfCreateFileHelper       2 PerfDeleteFile             3 PerfReadFile
//   4 PerfWriteFile              5 PerfSetFilePointer         6 PerfRenameFile
//   7 PerfGetFileCreatedTime     8 PerfGetFileModifiedTime    9 PerfGetFileAccessedTime
//  10 PerfCloseHandle           11 PerfGetFileSizeCache      12 PerfUseCache
//  13 PerfIsFileExistentInCache 14 PerfGetTempFileNameCache  15 PerfCopyFile
//  16 PerfMoveFile              17 PerfGetFileTitle          18 PerfCloseHandleToReload
//  19 PerfClearCache            20 PerfFlushFileBuffers      21 PerfSetEndOfFile
//  22 PerfCacheHandleOnly
// Handles of cached objects come from the cache's own table, apart from the platform's file
// handles; a stale one fails with ERROR_INVALID_HANDLE in either mode.
#pragma once

#include <cstdint>

#include "platform/win32_file.h"

#define LUTRIX_API __attribute__((visibility("default")))

extern "C" {
LUTRIX_API HANDLE PerfCreateFileHelper(LPCSTR name, DWORD access, DWORD share,
                                       SECURITY_ATTRIBUTES* security, DWORD disposition,
                                       DWORD flags, HANDLE templ);
LUTRIX_API BOOL PerfDeleteFile(LPCSTR name);
LUTRIX_API BOOL PerfReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read,
                             OVERLAPPED* overlapped);
LUTRIX_API BOOL PerfWriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                              OVERLAPPED* overlapped);
LUTRIX_API DWORD PerfSetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);
// 0 on success, non-zero on failure, except 1 for a memory-only file renamed in the cache.
LUTRIX_API int PerfRenameFile(LPCSTR old_name, LPCSTR new_name);
// Seconds since 1970; 0 when the file (with the cache on: the cached object) has none.
LUTRIX_API std::int64_t PerfGetFileCreatedTime(LPCSTR name);
LUTRIX_API std::int64_t PerfGetFileModifiedTime(LPCSTR name);
LUTRIX_API std::int64_t PerfGetFileAccessedTime(LPCSTR name);
LUTRIX_API BOOL PerfCloseHandle(HANDLE file);
LUTRIX_API DWORD PerfGetFileSizeCache(HANDLE file, LPDWORD high);
LUTRIX_API int PerfUseCache(int on);
LUTRIX_API int PerfIsFileExistentInCache(LPCSTR name);
LUTRIX_API UINT PerfGetTempFileNameCache(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
LUTRIX_API BOOL PerfCopyFile(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
LUTRIX_API BOOL PerfMoveFile(LPCSTR existing, LPCSTR new_name);
LUTRIX_API int PerfGetFileTitle(LPCSTR name, LPSTR buffer, WORD size);
LUTRIX_API int PerfCloseHandleToReload(LPCSTR name);
LUTRIX_API void PerfClearCache(int all);
LUTRIX_API BOOL PerfFlushFileBuffers(HANDLE file);
LUTRIX_API BOOL PerfSetEndOfFile(HANDLE file);
LUTRIX_API int PerfCacheHandleOnly(int on);
}
