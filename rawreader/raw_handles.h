// The process-wide table of 20 RAW data-set handles and the blocks each handle owns: the folder
// path, the component-file slots and the per-function reading states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32_types.h"

namespace rawreader {

constexpr int kMaxHandles = 20;
constexpr int kSlotCount = 873;     // component-file slot codes 0..872
constexpr int kMaxFunctions = 32;   // functions 1..32
constexpr int kMaxProcesses = 256;  // process 0 (the function itself) and processed sets 1..255

// The block of one open data set. The folder path is a block of its own, so that a path of any
// length is kept whole.
struct RawHandleBlock {
  HGLOBAL path;                                  // the folder as it was passed, zero-terminated
  HGLOBAL slots[kSlotCount];                     // a RawCompFileBlock each, or null
  HGLOBAL states[kMaxFunctions][kMaxProcesses];  // reading state of function f, process p
};

// 4002 for a handle above 19 (compared unsigned), 4003 for an empty entry, else 0.
std::int32_t RawHandleCheck(std::int32_t handle);
// Takes the first entry in the order 0..19 whose blocks can be had and stores `folder` in it;
// 4001 when none can be taken.
std::int32_t RawHandleAlloc(const char* folder, std::int32_t* handle);
// Closes any file still open in a slot, frees every slot block and reading state and the handle's
// block, and empties its entry.
std::int32_t RawHandleFree(std::int32_t handle);
// The folder path of an open handle, whole.
std::int32_t RawHandlePath(std::int32_t handle, std::string& folder);

// The block of one component slot: reserve (4004 slot above 872, 4005 busy, 4007 no memory),
// look up and free (4006 not open).
std::int32_t RawCompSlotAlloc(std::int32_t handle, int slot, HGLOBAL* block);
std::int32_t RawCompSlotGet(std::int32_t handle, int slot, HGLOBAL* block);
std::int32_t RawCompSlotFree(std::int32_t handle, int slot);

// The zero-filled reading state of function 1..32 and process 0..255: allocate (4021 when one
// exists, 4023 when it cannot be had or the numbers have no entry), look up and free (4022 when
// there is none or no entry, 4024 when the block cannot be freed).
std::int32_t RawStateAlloc(std::int32_t handle, int function, int process, std::size_t size);
std::int32_t RawStateGet(std::int32_t handle, int function, int process, HGLOBAL* block);
std::int32_t RawStateFree(std::int32_t handle, int function, int process);

}  // namespace rawreader
