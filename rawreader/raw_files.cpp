// The component-file layer: slot and name resolution and the slot's open file.
#include "raw_files.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "locked_block.h"
#include "platform/paths.h"
#include "raw_errors.h"
#include "raw_handles.h"

namespace rawreader {
namespace {

// A family of files whose slot is `code` plus the number. The pattern must format to at most 15
// characters to fit the buffer in RawCompName.
struct NumberedBase {
  int code;
  int highest;  // numbers 1..highest
  const char* pattern;
};
constexpr NumberedBase kNumberedBases[] = {
    {kFuncData, 32, "_FUNC0%02d.DAT"},  {kFuncIndex, 32, "_FUNC0%02d.IDX"},
    {kFuncStats, 32, "_FUNC0%02d.STS"}, {kProcData, 255, "_PROC%03d.DAT"},
    {kProcIndex, 255, "_PROC%03d.IDX"}, {kProcStats, 255, "_PROC%03d.STS"},
};
// Indexed by the code itself, 0..kAnalogData, so the order must follow the codes.
constexpr const char* kFixedNames[] = {
    "_HEADER.TXT",  "_HEADER.INF",  "_EXPMENT.INF", "_INLET.INF",   "_AUTO.INF",
    "_ANALOGS.INF", "_FUNCTNS.INF", "_HISTORY.INF", "_ANALOGS.DAT",
};

// Reads counted per slot, summed over the handles. Relaxed order is enough because no other data
// is published through the counts.
std::atomic<std::uint64_t> g_reads[kSlotCount];

}  // namespace

// A fixed code is its own slot and ignores `number`; a numbered one gives code + number, so its
// first file lands on code + 1. An unknown code or a number out of range gives -1.
int RawCompSlot(int code, int number) {
  if (code >= 0 && code <= kAnalogData) return code;
  for (const NumberedBase& base : kNumberedBases)
    if (base.code == code) return number >= 1 && number <= base.highest ? code + number : -1;
  return -1;
}

// RawCompSlot rejects bad codes and numbers first, which lets the name table be indexed directly.
// kFuncData with number 7 gives "_FUNC007.DAT".
std::string RawCompName(int code, int number) {
  if (RawCompSlot(code, number) < 0) return {};
  if (code <= kAnalogData) return kFixedNames[code];
  for (const NumberedBase& base : kNumberedBases) {
    if (base.code != code) continue;
    char name[16];
    std::snprintf(name, sizeof name, base.pattern, number);
    return name;
  }
  return {};
}

std::int32_t RawCompFileName(std::int32_t handle, int code, int number, std::string& path) {
  std::string folder;
  if (std::int32_t result = RawHandlePath(handle, folder)) return result;
  std::string name = RawCompName(code, number);
  if (name.empty()) return kRawSlotTooHigh;
  if (folder.empty()) return kRawPathFailed;
  folder = platform::to_native_separators(folder);
  // The names are written in upper case; the files of real data sets are not always.
  std::optional<std::string> found = platform::find_in_folder_nocase(folder, name);
  // When no file is found the composed path still goes out with kRawOk, so kOpenCreate has a name
  // to create.
  path = found ? *found : platform::join_path(folder, name);
  return kRawOk;
}

std::int32_t RawCompFileOpen(std::int32_t handle, int code, int number, int mode) {
  UINT flags = 0;
  // The mode is checked before a slot is taken, so a bad one leaves nothing to release.
  switch (mode) {
    case kOpenCreate:
      flags = OF_CREATE | OF_READWRITE;
      break;
    case kOpenRead:
      flags = OF_READ;
      break;
    case kOpenReadWrite:
      flags = OF_READWRITE;
      break;
    default:
      return kRawBadOpenMode;
  }
  // A code without slot gives slot -1, which the slot table answers with 4004.
  int slot = RawCompSlot(code, number);
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawCompSlotAlloc(handle, slot, &block)) return result;
  std::string path;
  std::int32_t result = RawCompFileName(handle, code, number, path);
  if (result == kRawOk) {
    LockedBlock<RawCompFileBlock> file(block);
    if (!file) {
      result = kRawLockFailed;
    } else {
      file->file = OpenFile(path.c_str(), &file->record, flags);
      file->position = 0;
      if (file->file == HFILE_ERROR) result = kRawOpenFailed;
    }
  } else {
    result = kRawPathFailed;
  }
  // Runs after the lock's scope has ended. Without it a failed open would leave the slot taken.
  if (result != kRawOk) RawCompSlotFree(handle, slot);
  return result;
}

std::uint64_t RawCompFileReads(int slot) {
  return slot >= 0 && slot < kSlotCount ? g_reads[slot].load(std::memory_order_relaxed) : 0;
}

// Reads at the position kept in the block and advances it by the bytes got, so successive calls
// continue where the last one ended. At the end of the file it succeeds with fewer bytes, or 0. A
// count of 0 returns before the slot is looked up and leaves `bytes_read` unwritten.
std::int32_t RawCompFileRead(std::int32_t handle, int code, int number, void* buffer,
                             std::uint32_t count, std::uint32_t* bytes_read) {
  if (count == 0) return kRawOk;
  int slot = RawCompSlot(code, number);
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawCompSlotGet(handle, slot, &block)) return result;
  LockedBlock<RawCompFileBlock> file(block);
  if (!file) return kRawLockFailed;
  // Needed before each read because the file's own pointer may be elsewhere: RawCompFileSize
  // leaves it at the end, and RawCompFileSeek changes just the kept position.
  if (_llseek(file->file, file->position, FILE_BEGIN) != file->position) return kRawSeekFailed;
  g_reads[slot].fetch_add(1, std::memory_order_relaxed);
  UINT got = _lread(file->file, buffer, count);
  if (got == static_cast<UINT>(HFILE_ERROR)) return kRawSeekFailed;
  file->position += static_cast<std::int32_t>(got);
  if (bytes_read != nullptr) *bytes_read = got;
  // Only the bytes read are complemented: the rest of the caller's buffer is left as it was.
  if (slot == kHeaderInf) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (UINT i = 0; i < got; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
  }
  return kRawOk;
}

std::int32_t RawCompFileSize(std::int32_t handle, int code, int number, std::uint32_t* size) {
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawCompSlotGet(handle, RawCompSlot(code, number), &block))
    return result;
  LockedBlock<RawCompFileBlock> file(block);
  if (!file) return kRawLockFailed;
  LONG end = _llseek(file->file, 0, FILE_END);
  if (end == HFILE_ERROR) return kRawSeekFailed;
  if (size != nullptr) *size = static_cast<std::uint32_t>(end);
  return kRawOk;
}

std::int32_t RawCompFileSeek(std::int32_t handle, int slot, std::int32_t position) {
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawCompSlotGet(handle, slot, &block)) return result;
  LockedBlock<RawCompFileBlock> file(block);
  if (!file) return kRawLockFailed;
  file->position = position;
  return kRawOk;
}

// The file is closed and marked HFILE_ERROR under the lock, and the slot is freed once the lock is
// gone. A failed close returns early and the slot stays taken.
std::int32_t RawCompFileClose(std::int32_t handle, int code, int number) {
  int slot = RawCompSlot(code, number);
  HGLOBAL block = nullptr;
  if (std::int32_t result = RawCompSlotGet(handle, slot, &block)) return result;
  {
    LockedBlock<RawCompFileBlock> file(block);
    if (!file) return kRawLockFailed;
    if (_lclose(file->file) == HFILE_ERROR) return kRawCloseFailed;
    file->file = HFILE_ERROR;
  }
  return RawCompSlotFree(handle, slot);
}

// Without a buffer `*length` receives the file size; with one it is the room on entry and the
// bytes read on return, so RawReadExperimentInfo calls it twice. Each call opens and closes the
// file itself, so the slot must not be open already.
std::int32_t RawReadWholeFile(std::int32_t handle, int code, int number, std::uint32_t* length,
                              void* buffer) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  if (length == nullptr) return kRawPathFailed;
  if (buffer != nullptr) std::memset(buffer, 0, *length);
  if (std::int32_t result = RawCompFileOpen(handle, code, number, kOpenRead)) return result;
  std::int32_t result = buffer != nullptr
                            ? RawCompFileRead(handle, code, number, buffer, *length, length)
                            : RawCompFileSize(handle, code, number, length);
  // The result of the close is dropped so that the outcome of the read or size query is what the
  // caller gets.
  RawCompFileClose(handle, code, number);
  return result;
}

}  // namespace rawreader
