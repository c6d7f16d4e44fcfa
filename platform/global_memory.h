// Movable global memory with the Windows calls, names, types and constants, for exports that take
// and give HGLOBAL handles (the RAW reader). They are the Windows calls, so they live in the global
// namespace as extern "C" functions.
//
// A fixed block's handle is its address. A movable block's handle is a number that is never an
// address and never reused, so a stale or forged handle is found in the registry of live blocks (or
// not), and never dereferenced; such a call fails with ERROR_INVALID_HANDLE. A freed fixed block's
// address may come back from a later GMEM_FIXED allocation, as on Windows.
// Every block starts zeroed and grows with a zeroed tail, so GMEM_ZEROINIT always holds.
#pragma once

#include "platform_export.h"
#include "win32_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;          // GlobalReAlloc changes the kind, not the size
constexpr UINT GMEM_DISCARDED = 0x4000;       // GlobalFlags: the movable block has no memory
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;  // GlobalFlags: not a live handle
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;       // GlobalFlags: the lock count in the low byte
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

extern "C" {

// A new block of `bytes`; NULL with ERROR_NOT_ENOUGH_MEMORY when it cannot be had. A movable block
// of 0 bytes is made discarded (GlobalLock gives NULL until it is reallocated).
KELVO_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// The block's address. A movable block's lock count goes up (it stays at most 255); a fixed block
// has none. NULL for an invalid handle or a discarded block.
KELVO_PLATFORM_API LPVOID GlobalLock(HGLOBAL memory);

// Lowers a movable block's lock count: TRUE while it stays locked, FALSE with NO_ERROR when it
// reaches 0, FALSE with ERROR_NOT_LOCKED when it was not locked. TRUE for a fixed block.
KELVO_PLATFORM_API BOOL GlobalUnlock(HGLOBAL memory);

// Resizes the block, keeping its contents up to the smaller size; a grown tail is zero.
// An unlocked movable block may move and keeps its handle. A locked movable block or a fixed block
// moves only when `flags` holds GMEM_MOVEABLE, else it is resized in place or the call fails; a
// fixed block that moves returns its new address as its handle. `bytes` 0 discards an unlocked
// movable block. With GMEM_MODIFY only the kind changes: GMEM_MOVEABLE makes a fixed block movable
// under a new handle. NULL on failure, and then the block is untouched.
KELVO_PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);

// The block's size; 0 for a discarded block, or for an invalid handle with ERROR_INVALID_HANDLE.
KELVO_PLATFORM_API SIZE_T GlobalSize(HGLOBAL memory);

// The lock count, with GMEM_DISCARDED for a discarded block; GMEM_INVALID_HANDLE for an invalid
// one.
KELVO_PLATFORM_API UINT GlobalFlags(HGLOBAL memory);

// Frees the block even when it is locked: NULL on success (NULL is ignored), the handle itself with
// ERROR_INVALID_HANDLE on failure.
KELVO_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL memory);
}
