// The component files of an open RAW data set: slot codes and names, and the layer through which
// every reader opens, reads, sizes, positions and closes one of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32_file.h"

namespace rawreader {

// Base slot codes of the component files; the numbered ones add the function (1..32) or
// processed-set (1..255) number.
constexpr int kHeaderText = 0;   // "_HEADER.TXT"
constexpr int kHeaderInf = 1;    // "_HEADER.INF", the header text complemented byte by byte
constexpr int kExperiment = 2;   // "_EXPMENT.INF"
constexpr int kInlet = 3;        // "_INLET.INF"
constexpr int kAutosampler = 4;  // "_AUTO.INF"
constexpr int kAnalogs = 5;      // "_ANALOGS.INF"
constexpr int kFunctions = 6;    // "_FUNCTNS.INF"
constexpr int kHistory = 7;      // "_HISTORY.INF"
constexpr int kAnalogData = 8;   // "_ANALOGS.DAT"
constexpr int kFuncData = 9;     // "_FUNC0nn.DAT"
constexpr int kFuncIndex = 41;   // "_FUNC0nn.IDX"
constexpr int kFuncStats = 73;   // "_FUNC0nn.STS"
constexpr int kProcData = 105;   // "_PROCnnn.DAT"
constexpr int kProcIndex = 361;  // "_PROCnnn.IDX"
constexpr int kProcStats = 617;  // "_PROCnnn.STS"

// Open modes of RawCompFileOpen.
constexpr int kOpenCreate = 1;
constexpr int kOpenRead = 2;
constexpr int kOpenReadWrite = 3;

#pragma pack(push, 1)
// The state of one open component slot.
struct RawCompFileBlock {
  OFSTRUCT record;        // filled by the open
  std::int32_t position;  // where the next read starts
  std::int32_t file;      // the open file; HFILE_ERROR after close
};
#pragma pack(pop)
static_assert(sizeof(RawCompFileBlock) == 144);

// The slot of a base code and number; -1 for a code that is no base or a number out of range.
int RawCompSlot(int code, int number);
// The file name of a base code and number ("_FUNC001.DAT", "_PROC007.DAT"); empty when there is
// no slot for them.
std::string RawCompName(int code, int number);

// The full path of the component file: the handle's folder and the name, one separator between;
// the folder's entry of that name in any case when it exists. 4004 for a code without slot.
std::int32_t RawCompFileName(std::int32_t handle, int code, int number, std::string& path);
// Opens the file into its slot (mode 1 create, 2 read, 3 read and write; else 4025).
std::int32_t RawCompFileOpen(std::int32_t handle, int code, int number, int mode);
// Reads up to `count` bytes at the stored position and moves it on; "_HEADER.INF" is delivered
// complemented back. A short read is no error; `bytes_read` (may be null) tells.
std::int32_t RawCompFileRead(std::int32_t handle, int code, int number, void* buffer,
                             std::uint32_t count, std::uint32_t* bytes_read);
// How many reads RawCompFileRead has done on slot `slot` in this process (all handles): the
// measure of how well the reading caches work.
std::uint64_t RawCompFileReads(int slot);
// The file's length; the stored position stays.
std::int32_t RawCompFileSize(std::int32_t handle, int code, int number, std::uint32_t* size);
// Sets the stored position of the open slot (the full slot code, base plus number).
std::int32_t RawCompFileSeek(std::int32_t handle, int slot, std::int32_t position);
std::int32_t RawCompFileClose(std::int32_t handle, int code, int number);
// With a buffer: zeroes `length` bytes of it, reads up to that many from the start of the file
// and stores the count read in `length`; without: stores the file size. The file is closed again.
std::int32_t RawReadWholeFile(std::int32_t handle, int code, int number, std::uint32_t* length,
                              void* buffer);

}  // namespace rawreader
