// Movable global memory: lock counts, moving and resizing, zeroed memory and invalid handles.
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/win32_error.h"

namespace {

// Takes memory blocks through allocating, locking, resizing and freeing with the Win32 calls and
// checks handle, size, contents and last error on the way. A movable block has a handle apart from
// its address and counts its locks; a fixed block is its own handle and counts none. That
// difference decides which resizes may move a block and which pointers still hold afterwards.
// all_zero serves the tests of zero filling.
bool all_zero(const void* data, SIZE_T size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (SIZE_T i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(GlobalMemoryTest, LockCountFollowsLockAndUnlock) {
  enum Call { kLock, kUnlock };
  struct Case {
    // The rows are one run of calls on one handle, so each starts from the lock count the row
    // before it left. Rows cannot be reordered alone.
    Call call;
    BOOL unlock_result;  // for kUnlock
    UINT lock_count;     // afterwards
    DWORD last_error;    // for kUnlock returning FALSE
  } cases[] = {
      {kLock, 0, 1, 0},
      {kLock, 0, 2, 0},
      {kUnlock, TRUE, 1, 0},
      {kUnlock, FALSE, 0, NO_ERROR},
      {kUnlock, FALSE, 0, ERROR_NOT_LOCKED},
      {kLock, 0, 1, 0},
  };
  HGLOBAL memory = GlobalAlloc(GHND, 64);
  ASSERT_NE(memory, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A value that no row expects: NO_ERROR after a FALSE must then have been set by the call
    // itself.
    SetLastError(12345);
    if (c.call == kLock) {
      EXPECT_NE(GlobalLock(memory), nullptr) << i;
    } else {
      // TRUE means that locks remain, as from 2 to 1. Reaching 0 gives FALSE with NO_ERROR, and
      // one unlock too many gives FALSE with ERROR_NOT_LOCKED, so only the last error tells these
      // two apart.
      EXPECT_EQ(GlobalUnlock(memory), c.unlock_result) << i;
      if (c.unlock_result == FALSE) {
        EXPECT_EQ(GetLastError(), c.last_error) << i;
      }
    }
    EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, c.lock_count) << i;
  }
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemoryTest, MovableHandleIsNotItsAddressAndFixedHandleIs) {
  HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 32);
  void* address = GlobalLock(movable);
  ASSERT_NE(address, nullptr);
  EXPECT_NE(address, movable);
  // A second lock gives the same address: a locked block stays where it is.
  EXPECT_EQ(GlobalLock(movable), address);
  EXPECT_EQ(GlobalSize(movable), 32u);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 32);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalFlags(fixed), 0u);  // a fixed block has no lock count
  EXPECT_EQ(GlobalUnlock(fixed), TRUE);
  EXPECT_EQ(GlobalFree(movable), nullptr);  // freed even while locked
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(GlobalMemoryTest, ReAllocKeepsContentsAndZeroFillsTheTail) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(memory));
  // Values from 1 to 16, none of them zero, so that kept bytes cannot be mistaken for zero
  // filling.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
  GlobalUnlock(memory);

  EXPECT_EQ(GlobalReAlloc(memory, 4096, GMEM_ZEROINIT), memory);  // unlocked: may move, same handle
  EXPECT_EQ(GlobalSize(memory), 4096u);
  // Locked anew, since the block may have moved and the earlier address may no longer hold.
  bytes = static_cast<unsigned char*>(GlobalLock(memory));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], i + 1) << i;
  EXPECT_TRUE(all_zero(bytes + 16, 4096 - 16));
  GlobalUnlock(memory);

  EXPECT_EQ(GlobalReAlloc(memory, 8, 0), memory);
  EXPECT_EQ(GlobalSize(memory), 8u);
  // Byte 7 was given 8 at the start, so the last byte that fits has survived both resizes.
  EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(memory))[7], 8);
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemoryTest, LockedOrFixedBlockMovesOnlyWithMoveable) {
  HGLOBAL movable = GlobalAlloc(GHND, 16);
  auto* locked = static_cast<unsigned char*>(GlobalLock(movable));
  locked[0] = 0xAB;
  // 1 MiB in place of 16 bytes cannot be had on the spot, and without GMEM_MOVEABLE a locked block
  // may not move, so the call fails.
  EXPECT_EQ(GlobalReAlloc(movable, 1 << 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalSize(movable), 16u);  // untouched
  EXPECT_EQ(GlobalReAlloc(movable, 1 << 20, GMEM_MOVEABLE), movable);
  // locked may point to freed memory by now, so the address is asked for again. This is the second
  // lock, hence the count of 2 below.
  EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(movable))[0], 0xAB);
  EXPECT_EQ(GlobalFlags(movable) & GMEM_LOCKCOUNT, 2u);  // the lock count stays
  GlobalFree(movable);

  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  static_cast<unsigned char*>(fixed)[0] = 0xCD;
  EXPECT_EQ(GlobalReAlloc(fixed, 8, 0), fixed);  // shrinks in place
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), nullptr);
  HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalLock(moved), moved);
  EXPECT_EQ(static_cast<unsigned char*>(moved)[0], 0xCD);
  // Checked from byte 8 because the block was shrunk to 8 before it grew. The resize did not ask
  // for zeroes, yet the new part is expected to be zero.
  EXPECT_TRUE(all_zero(static_cast<unsigned char*>(moved) + 8, (1 << 20) - 8));
  // The block may have grown without moving, and then the old address is still its handle.
  if (moved != fixed) {
    EXPECT_EQ(GlobalSize(fixed), 0u);  // the old address is no handle any more
  }
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemoryTest, ModifyMakesAFixedBlockMovable) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  std::memcpy(fixed, "abc", 4);
  // With GMEM_MODIFY the size is not used: the 0 does not empty the block, and its text is still
  // there below.
  HGLOBAL movable = GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_MOVEABLE);
  ASSERT_NE(movable, nullptr);
  EXPECT_NE(movable, fixed);
  EXPECT_EQ(GlobalFlags(fixed), GMEM_INVALID_HANDLE);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(movable)), "abc");
  EXPECT_EQ(GlobalFlags(movable) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalFree(movable), nullptr);
}

TEST(GlobalMemoryTest, ZeroInitGivesZeroedBlocks) {
  for (UINT flags : {GPTR, GHND, GMEM_MOVEABLE | GMEM_ZEROINIT}) {
    HGLOBAL memory = GlobalAlloc(flags, 1000);
    void* data = GlobalLock(memory);
    ASSERT_NE(data, nullptr) << flags;
    EXPECT_TRUE(all_zero(data, 1000)) << flags;
    EXPECT_EQ(GlobalSize(memory), 1000u) << flags;
    GlobalFree(memory);
  }
}

TEST(GlobalMemoryTest, MovableBlockOfNoBytesIsDiscarded) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(memory, nullptr);
  // Compared whole, without a mask, so the lock count must be 0 as well.
  EXPECT_EQ(GlobalFlags(memory), GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(memory), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
  // The handle outlives its memory: the discarded block gets new bytes under the same handle, and
  // a size of 0 discards it again.
  EXPECT_EQ(GlobalReAlloc(memory, 10, GMEM_MOVEABLE), memory);
  EXPECT_EQ(GlobalFlags(memory), 0u);
  EXPECT_TRUE(all_zero(GlobalLock(memory), 10));
  GlobalUnlock(memory);
  EXPECT_EQ(GlobalReAlloc(memory, 0, GMEM_MOVEABLE), memory);
  EXPECT_EQ(GlobalFlags(memory), GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemoryTest, InvalidHandlesFailWithoutCrashing) {
  int local = 0;
  HGLOBAL freed = GlobalAlloc(GHND, 8);
  GlobalFree(freed);
  // Null, a made-up address, the address of a local variable and a freed handle. The made-up one
  // cannot be read at all, so a handle must be recognised before anything is read through it.
  for (HGLOBAL bad : {HGLOBAL(nullptr), HGLOBAL(0x1234), HGLOBAL(&local), freed}) {
    // Cleared before each call, or the error of the call before would satisfy the check.
    SetLastError(NO_ERROR);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(NO_ERROR);
    EXPECT_EQ(GlobalUnlock(bad), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(bad), bad);  // null is ignored and gives null
  }
}

TEST(GlobalMemoryTest, LastErrorBelongsToTheThread) {
  SetLastError(ERROR_INVALID_HANDLE);
  // Starts at 1, so the NO_ERROR expected below can only come from the thread.
  DWORD in_thread = 1;
  std::thread([&] {
    in_thread = GetLastError();
    // Overwrites the new thread's own value; the first thread must still see the one it set. The
    // join makes in_thread ready to read.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }).join();
  EXPECT_EQ(in_thread, NO_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
