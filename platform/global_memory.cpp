// Movable global memory: a registry of live blocks keyed by handle, guarded by one mutex.
#include "global_memory.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "win32_error.h"

namespace {

constexpr unsigned kMaxLockCount = GMEM_LOCKCOUNT;  // a lock count stays at 255, as on Windows

struct Block {
  std::vector<std::byte> data;  // never empty of storage while the block is not discarded
  bool movable = false;
  bool discarded = false;
  unsigned locks = 0;
};

// Movable handles are 4 modulo 8: never an address the allocator gives (at least 8-aligned), so
// they cannot clash with a fixed block's handle.
constexpr std::uintptr_t kMovableHandleStep = 8;
constexpr std::uintptr_t kMovableHandleTag = 4;

struct Registry {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, Block> blocks;
  std::uintptr_t next_movable = 1;

  HGLOBAL new_movable_handle() {
    return reinterpret_cast<HGLOBAL>(next_movable++ * kMovableHandleStep + kMovableHandleTag);
  }
  Block* find(HGLOBAL memory) {
    auto it = blocks.find(memory);
    return it == blocks.end() ? nullptr : &it->second;
  }
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Storage of `bytes` zeroed bytes whose address is never null, even for 0 bytes.
bool make_storage(std::vector<std::byte>& data, SIZE_T bytes) {
  try {
    std::vector<std::byte> fresh;
    fresh.reserve(bytes == 0 ? 1 : bytes);
    fresh.resize(bytes);
    data.swap(fresh);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Resizes without moving when the storage has room; false when it would have to move.
bool resize_in_place(Block& block, SIZE_T bytes) {
  if (block.discarded || bytes > block.data.capacity()) return false;
  block.data.resize(bytes);  // within the capacity: no reallocation, the tail is zeroed
  return true;
}

bool resize_moving(Block& block, SIZE_T bytes) {
  if (resize_in_place(block, bytes)) return true;
  std::vector<std::byte> fresh;
  if (!make_storage(fresh, bytes)) return false;
  if (!block.discarded) std::memcpy(fresh.data(), block.data.data(), block.data.size());
  block.data.swap(fresh);
  block.discarded = false;
  return true;
}

HGLOBAL fail(DWORD code) {
  SetLastError(code);
  return nullptr;
}

// Runs `use` on the registry and the handle's block under the registry's lock; `unknown` with
// ERROR_INVALID_HANDLE for a handle of no live block.
template <typename Result, typename Use>
Result with_block(HGLOBAL memory, Result unknown, Use use) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  Block* block = reg.find(memory);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return unknown;
  }
  return use(reg, *block);
}

HGLOBAL modify_kind(Registry& reg, HGLOBAL memory, Block& block, UINT flags) {
  if (block.movable || (flags & GMEM_MOVEABLE) == 0) return memory;
  HGLOBAL handle = reg.new_movable_handle();
  Block moved = std::move(block);
  reg.blocks.erase(memory);
  moved.movable = true;
  reg.blocks.emplace(handle, std::move(moved));
  return handle;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  Block block;
  block.movable = (flags & GMEM_MOVEABLE) != 0;
  if (block.movable && bytes == 0) {
    block.discarded = true;
  } else if (!make_storage(block.data, bytes)) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  HGLOBAL handle = block.movable ? reg.new_movable_handle() : block.data.data();
  if (!reg.blocks.emplace(handle, std::move(block)).second) return fail(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
  return with_block(memory, LPVOID{nullptr}, [](Registry&, Block& block) -> LPVOID {
    if (block.discarded) return fail(ERROR_DISCARDED);
    if (block.movable && block.locks < kMaxLockCount) ++block.locks;
    return block.data.data();
  });
}

BOOL GlobalUnlock(HGLOBAL memory) {
  return with_block(memory, BOOL{FALSE}, [](Registry&, Block& block) -> BOOL {
    if (!block.movable) return TRUE;
    if (block.locks == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    if (--block.locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
  });
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
  return with_block(memory, HGLOBAL{nullptr}, [&](Registry& reg, Block& block) -> HGLOBAL {
    if (flags & GMEM_MODIFY) return modify_kind(reg, memory, block, flags);

    bool may_move = (flags & GMEM_MOVEABLE) != 0 || (block.movable && block.locks == 0);
    if (block.movable && block.locks == 0 && bytes == 0) {
      block.data = std::vector<std::byte>();
      block.discarded = true;
      return memory;
    }
    bool resized = may_move ? resize_moving(block, bytes) : resize_in_place(block, bytes);
    if (!resized) return fail(ERROR_NOT_ENOUGH_MEMORY);
    if (block.movable || block.data.data() == memory) return memory;

    HGLOBAL moved_to = block.data.data();  // a fixed block that moved: its address is its handle
    Block moved = std::move(block);
    reg.blocks.erase(memory);
    reg.blocks.emplace(moved_to, std::move(moved));
    return moved_to;
  });
}

SIZE_T GlobalSize(HGLOBAL memory) {
  return with_block(memory, SIZE_T{0},
                    [](Registry&, Block& block) -> SIZE_T { return block.data.size(); });
}

UINT GlobalFlags(HGLOBAL memory) {
  return with_block(memory, UINT{GMEM_INVALID_HANDLE}, [](Registry&, Block& block) -> UINT {
    return block.locks | (block.discarded ? GMEM_DISCARDED : 0);
  });
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (reg.blocks.erase(memory) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  return nullptr;
}
