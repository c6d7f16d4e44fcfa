// The data-set handle table and the slot and state blocks inside each handle.
#include "raw_handles.h"

#include <cstring>

#include "locked_block.h"
#include "mirell_exports.h"
#include "platform/global_memory.h"
#include "platform/win32_file.h"
#include "raw_errors.h"
#include "raw_files.h"

namespace rawreader {
namespace {

// Keeps the table of open data sets, in which a handle is an index and a null entry is free. Each
// entry is a global memory block that owns the folder path, the component file slots and the state
// blocks, all held as HGLOBALs. The functions that take a handle check its number first and then
// lock its block for as long as they use it. Slots and states follow the same cycle of alloc, get
// and free, and RawHandleFree releases whatever is left in them.
HGLOBAL g_handles[kMaxHandles];

// Functions count from 1 and processes from 0, so function 1 with process 0 is states[0][0].
bool state_entry_exists(int function, int process) {
  return function >= 1 && function <= kMaxFunctions && process >= 0 && process < kMaxProcesses;
}

// A new handle block holding `folder`; null when a block cannot be had or locked.
HGLOBAL new_handle_block(const char* folder) {
  // GHND zeroes the memory, which is what marks all slots and states of a new handle as empty.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(RawHandleBlock));
  if (block == nullptr) return nullptr;
  std::size_t length = std::strlen(folder);
  HGLOBAL path = GlobalAlloc(GHND, length + 1);
  {
    // The inner scope ends both locks before the frees below. If the path could not be allocated,
    // its lock fails and the same cleanup runs, as GlobalFree accepts null.
    LockedBlock<RawHandleBlock> handle(block);
    LockedBlock<char> text(path);
    if (handle && text) {
      std::memcpy(text.get(), folder, length + 1);
      handle->path = path;
      return block;
    }
  }
  GlobalFree(path);
  GlobalFree(block);
  return nullptr;
}

}  // namespace

std::int32_t RawHandleCheck(std::int32_t handle) {
  // The cast lets one comparison cover both ends: -1 becomes 4294967295 and is refused as too
  // high.
  if (static_cast<std::uint32_t>(handle) >= kMaxHandles) return kRawHandleTooHigh;
  if (g_handles[handle] == nullptr) return kRawHandleNotInUse;
  return kRawOk;
}

std::int32_t RawHandleAlloc(const char* folder, std::int32_t* handle) {
  if (folder == nullptr || handle == nullptr) return kRawNoFreeHandle;
  for (int i = 0; i < kMaxHandles; ++i) {
    if (g_handles[i] != nullptr) continue;
    HGLOBAL block = new_handle_block(folder);
    if (block == nullptr) continue;
    g_handles[i] = block;
    *handle = i;
    return kRawOk;
  }
  return kRawNoFreeHandle;
}

// Frees the slots, states and path before the block itself, because the block holds the only
// record of them. Its lock ends with the inner scope, ahead of the last GlobalFree.
std::int32_t RawHandleFree(std::int32_t handle) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  {
    LockedBlock<RawHandleBlock> block(g_handles[handle]);
    if (!block) return kRawLockFailed;
    for (HGLOBAL& slot : block->slots) {
      if (slot == nullptr) continue;
      // A file left open in its slot would stay open for the life of the process.
      if (LockedBlock<RawCompFileBlock> file(slot); file && file->file != HFILE_ERROR)
        _lclose(file->file);
      // The lock on the slot's block ended with the if statement above, so the block is no longer
      // locked when it is freed.
      GlobalFree(slot);
      slot = nullptr;
    }
    for (auto& function : block->states)
      for (HGLOBAL& state : function) {
        if (state != nullptr) GlobalFree(state);
        state = nullptr;
      }
    GlobalFree(block->path);
  }
  GlobalFree(g_handles[handle]);
  g_handles[handle] = nullptr;
  return kRawOk;
}

std::int32_t RawHandlePath(std::int32_t handle, std::string& folder) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  LockedBlock<char> text(block->path);
  if (!text) return kRawLockFailed;
  // Copies the text into the caller's string, which stays valid after the locks are gone.
  folder = text.get();
  return kRawOk;
}

// An occupied slot is refused, so a handle has each component file open at most once. The new
// block is zeroed and its `file` of 0 differs from HFILE_ERROR, so whoever allocates it must store
// the real file or free the slot again; otherwise RawHandleFree would close file 0.
std::int32_t RawCompSlotAlloc(std::int32_t handle, int slot, HGLOBAL* out) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (slot < 0 || slot >= kSlotCount) return kRawSlotTooHigh;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  if (block->slots[slot] != nullptr) return kRawSlotBusy;
  HGLOBAL file = GlobalAlloc(GHND, sizeof(RawCompFileBlock));
  if (file == nullptr) return kRawSlotAllocFailed;
  block->slots[slot] = file;
  if (out != nullptr) *out = file;
  return kRawOk;
}

std::int32_t RawCompSlotGet(std::int32_t handle, int slot, HGLOBAL* out) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (slot < 0 || slot >= kSlotCount) return kRawSlotTooHigh;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  if (block->slots[slot] == nullptr) return kRawSlotNotOpen;
  // The slot keeps ownership: the caller may lock the block but has to free it through
  // RawCompSlotFree, or the slot would hold a dead handle.
  if (out != nullptr) *out = block->slots[slot];
  return kRawOk;
}

// Releases the memory only. The file must be closed before this call, since its number is lost
// with the block.
std::int32_t RawCompSlotFree(std::int32_t handle, int slot) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (slot < 0 || slot >= kSlotCount) return kRawSlotTooHigh;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  if (block->slots[slot] == nullptr) return kRawSlotNotOpen;
  GlobalFree(block->slots[slot]);
  block->slots[slot] = nullptr;
  return kRawOk;
}

std::int32_t RawStateAlloc(std::int32_t handle, int function, int process, std::size_t size) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (!state_entry_exists(function, process)) return kRawStateAllocFailed;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  // A reference, so that the assignment below lands in the handle block. An existing state is
  // refused and not replaced; free it first to change its size.
  HGLOBAL& state = block->states[function - 1][process];
  if (state != nullptr) return kRawStateExists;
  state = GlobalAlloc(GHND, size);
  return state == nullptr ? kRawStateAllocFailed : kRawOk;
}

std::int32_t RawStateGet(std::int32_t handle, int function, int process, HGLOBAL* out) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (!state_entry_exists(function, process)) return kRawNoState;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  HGLOBAL state = block->states[function - 1][process];
  if (state == nullptr) return kRawNoState;
  if (out != nullptr) *out = state;
  return kRawOk;
}

std::int32_t RawStateFree(std::int32_t handle, int function, int process) {
  if (std::int32_t code = RawHandleCheck(handle)) return code;
  if (!state_entry_exists(function, process)) return kRawNoState;
  LockedBlock<RawHandleBlock> block(g_handles[handle]);
  if (!block) return kRawLockFailed;
  HGLOBAL& state = block->states[function - 1][process];
  if (state == nullptr) return kRawNoState;
  // GlobalFree returns null on success. On failure the entry is kept, so the state can still be
  // reached and freed later.
  if (GlobalFree(state) != nullptr) return kRawStateFreeFailed;
  state = nullptr;
  return kRawOk;
}

}  // namespace rawreader

// Marks every entry empty; frees nothing.
void RawHandlesInit() {
  // Belongs before the first RawHandleAlloc: run later, it would drop the only references to open
  // data sets, with their memory and files still held.
  for (HGLOBAL& entry : rawreader::g_handles) entry = nullptr;
}
