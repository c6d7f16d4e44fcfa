// The thread's last-error code of the Windows calls the platform layer provides, with the codes
// they set (values as on Windows).
#pragma once

#include "platform_export.h"
#include "win32_types.h"

constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_DISCARDED = 157;   // the movable block has no memory (size 0)
constexpr DWORD ERROR_NOT_LOCKED = 158;  // unlock of a block that is not locked
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

extern "C" {
// Each thread has its own code; it starts as NO_ERROR.
KELVO_PLATFORM_API DWORD GetLastError();
KELVO_PLATFORM_API void SetLastError(DWORD code);
}
