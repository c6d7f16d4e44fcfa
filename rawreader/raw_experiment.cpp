// The experiment-record exports: reading a record by number, the instrument model, the
// resolution of a function and the predicates that classify instruments, functions and modes.
#include "raw_experiment.h"

#include <algorithm>
#include <cstring>

#include "locked_block.h"
#include "mirell_exports.h"
#include "platform/global_memory.h"
#include "raw_errors.h"
#include "raw_files.h"
#include "raw_functions.h"

using namespace rawreader;

namespace {

// Entry `index` of the 32-bit offsets at the start of the file. Zero and negative values both
// become 0, which record_range takes as no record. The caller keeps the entry inside the file.
std::uint32_t offset_at(const unsigned char* file, std::uint32_t index) {
  std::int32_t value;
  std::memcpy(&value, file + 4 * index, sizeof value);
  return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

// The byte range of record `number` in the file of `size` bytes; false when it is missing. An
// offset that points outside the file makes the record missing and ends no other record.
bool record_range(const unsigned char* file, std::uint32_t size, std::int32_t number,
                  std::uint32_t* begin, std::uint32_t* end) {
  if (size < 4) return false;
  // The offset of record 0 doubles as the table's length in bytes: 400 means 100 entries. A length
  // past the end of the file is cut to the whole entries the file can hold.
  std::uint32_t table = offset_at(file, 0) / 4;
  if (static_cast<std::uint64_t>(table) * 4 > size) table = size / 4;
  if (number < 0 || static_cast<std::uint32_t>(number) >= table) return false;
  std::uint32_t start = offset_at(file, static_cast<std::uint32_t>(number));
  if (start == 0 || start >= size) return false;
  *begin = start;
  *end = size;
  // The record ends at the next usable offset; entries that are 0 or outside the file are passed
  // over. With offsets 400, 0, 900, record 0 covers bytes 400..899. A next offset below the start
  // gives an empty record instead of a negative length.
  for (std::uint32_t i = static_cast<std::uint32_t>(number) + 1; i < table; ++i) {
    std::uint32_t next = offset_at(file, i);
    if (next != 0 && next < size) {
      *end = next < start ? start : next;
      break;
    }
  }
  return true;
}

}  // namespace

namespace rawreader {

int RawPolarityPage(int mode) {
  if (mode == 2) return 2;
  if (mode == 3) return 3;
  return mode % 2;
}

float RawPageFloat(const unsigned char* page, int position) {
  if (position < 0 || position >= kExptPageSize / 4) return 0;
  float value;
  std::memcpy(&value, page + 4 * position, sizeof value);
  return value;
}

int RawInstrumentFromId(const char* text) {
  // The first match wins, so a longer substring must stand before one it contains: with "QUATT"
  // ahead of "QUATTA", model 2 would never be returned. The comparison is case-sensitive.
  static const struct {
    const char* substring;
    int model;
  } kModels[] = {{"TRIO2A", 4}, {"TRIO2B", 6}, {"TRIO2", 3}, {"PLATF", 5}, {"V-UDE", 7},
                 {"QUATTA", 2}, {"QUATT", 0},  {"QUAT2", 1}, {"NT", 9},    {"QED", 8}};
  if (text == nullptr) return kExptDefaultModel;
  for (const auto& m : kModels)
    if (std::strstr(text, m.substring) != nullptr) return m.model;
  return kExptDefaultModel;
}

std::int32_t RawResolutionLookup(std::int32_t handle, int page, int model, int calib_count,
                                 float* lm_resolution, float* hm_resolution, float* ion_energy) {
  // Zeroed, so a record shorter than the page reads as 0 in the positions it lacks.
  unsigned char bytes[kExptPageSize] = {};
  std::int32_t length = kExptPageSize;
  // Page 2 is record 12 for a calibration count of 1 and record 62 for other counts.
  int record = (calib_count != 1 ? kExptMs2TunePage : kExptTunePage) + page;
  if (RawReadExperimentInfo(handle, record, &length, bytes) != 0 || length == 0) return 0;
  // These positions serve the counts other than 1, whatever the model. With a count of 1 the model
  // picks them, and models 5 and 7 take the default case.
  int lm = 2, hm = 3, energy = 0;
  if (calib_count == 1) {
    switch (model) {
      case 0:
      case 1:
      case 2:
      case 9:
        lm = 20, hm = 21, energy = 18;
        break;
      case 3:
      case 4:
      case 6:
        lm = 10, hm = 15, energy = 13;
        break;
      case 8:
        lm = 6, hm = 7, energy = 9;
        break;
      default:
        lm = 19, hm = 20, energy = 17;
    }
  }
  if (lm_resolution != nullptr) *lm_resolution = RawPageFloat(bytes, lm);
  if (hm_resolution != nullptr) *hm_resolution = RawPageFloat(bytes, hm);
  if (ion_energy != nullptr) *ion_energy = RawPageFloat(bytes, energy);
  return 1;
}

}  // namespace rawreader

// `*length` is the buffer's room on entry and the bytes delivered on return. A negative record
// without a buffer asks for the file size and answers 0; with a buffer it copies from the start of
// the file and answers 1, as a missing record does. An error of the size query is passed on with
// `*length` unchanged.
std::int32_t RawReadExperimentInfo(std::int32_t handle, std::int32_t record, std::int32_t* length,
                                   void* buffer) {
  if (length == nullptr) return 1;
  if (buffer != nullptr && *length > 0) std::memset(buffer, 0, static_cast<std::size_t>(*length));
  std::uint32_t size = 0;
  if (std::int32_t result = RawReadWholeFile(handle, kExperiment, 0, &size, nullptr)) return result;
  if (record < 0 && buffer == nullptr) {
    *length = static_cast<std::int32_t>(size);
    return 0;
  }
  // A moveable block of 0 bytes cannot be locked, so an empty file still gets one byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size == 0 ? 1 : size);
  if (block == nullptr) return 1;
  std::int32_t answer = 1;
  {
    // The inner scope ends the lock before GlobalFree releases the block.
    LockedBlock<unsigned char> file(block);
    std::uint32_t got = size;
    if (!file || RawReadWholeFile(handle, kExperiment, 0, &got, file.get()) != kRawOk) {
      *length = 0;
    } else {
      std::uint32_t room = *length > 0 ? static_cast<std::uint32_t>(*length) : 0;
      std::uint32_t begin = 0, end = got;
      bool found = record < 0 || record_range(file.get(), got, record, &begin, &end);
      std::uint32_t count = found ? std::min(room, end - begin) : 0;
      if (buffer != nullptr && count > 0) std::memcpy(buffer, file.get() + begin, count);
      *length = static_cast<std::int32_t>(count);
      answer = found && record >= 0 ? 0 : 1;
    }
  }
  GlobalFree(block);
  return answer;
}

std::int32_t RawExptGetInstrument(std::int32_t handle) {
  char text[kExptIdRoom + 1] = {};  // a zero behind the longest text
  std::int32_t length = kExptIdRoom;
  std::int32_t result = RawReadExperimentInfo(handle, kExptIdRecord, &length, text);
  // An answer of 1 is no failure here: the text stays zeroed, no substring matches and the model
  // is kExptDefaultModel.
  if (result != 0 && result != 1) return -1;
  return RawInstrumentFromId(text);
}

std::int32_t RawExptGetResolution(std::int32_t handle, std::int32_t function, float* lm_resolution,
                                  float* hm_resolution, float* ion_energy) {
  std::int32_t model = RawExptGetInstrument(handle);
  if (model < 0) return 0;
  // A function without a descriptor has no polarity or calibration count to choose a page by.
  RawFuncInfo info{};
  bool found = false;
  RawReadFuncDescriptor(handle, function, &info, &found);
  if (!found) return 0;
  return RawResolutionLookup(handle, RawPolarityPage(ion_mode(info)), model,
                             RawReadGetFuncCalibNum(function_type(info)), lm_resolution,
                             hm_resolution, ion_energy);
}

std::int32_t RawIsMSMSInstrument(std::int32_t model) {
  return model == 0 || model == 1 || model == 2 || model == 9;
}
std::int32_t RawIsSlidingSlitInstrument(std::int32_t model) {
  return model == 0 || model == 1;
}
std::int32_t RawIsMSMSFunc(std::int32_t type) {
  return (type >= 5 && type <= 11) || type == 16;
}
std::int32_t RawIsMaldiFunc(std::int32_t type) {
  return type == 17;
}
// The range takes in 16 and 17, so those types also answer to RawIsMSMSFunc and RawIsMaldiFunc
// respectively.
std::int32_t RawFuncIsTOF(std::int32_t type) {
  return type >= 13 && type <= 18;
}
std::int32_t RawIsIonMonitorFunc(std::int32_t type) {
  return type == 1 || type == 9;
}
// Modes 8..11 are ES+, ES-, AP+ and AP- in kIonModeNames; RawIsAPcIIonMode keeps just the AP pair.
std::int32_t RawIsAPIIonMode(std::int32_t mode) {
  return mode >= 8 && mode <= 11;
}
std::int32_t RawIsAPcIIonMode(std::int32_t mode) {
  return mode == 10 || mode == 11;
}
// Modes 0..3 are EI+, EI-, CI+ and CI-.
std::int32_t RawIsEICIIonMode(std::int32_t mode) {
  return mode >= 0 && mode <= 3;
}
