// The request of one manual deconvolution: the display fills the models and the scan range, the
// engine writes back the main model's spectrum, marks and computed profile.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kManualModelSlots = 5;     // models, drawn rows and result arrays of the record
constexpr int kManualModelsUsed = 3;     // models the engine reads at most
constexpr int kManualRangeScans = 108;   // scans of the range: drawn and computed profile values
constexpr int kManualSpectrumMz = 2000;  // result entries per model: entry i is m/z i + 1
constexpr int kManualMarkBytes = 4;      // bytes allocated per result mark

struct ManualDeconvRequest {
  std::int32_t model_count = 0;                      // models in ids and drawn flags, main first
  std::int32_t model_ids[kManualModelSlots] = {};    // the m/z, or the drawn row (0-2) when drawn
  std::int32_t drawn_flags[kManualModelSlots] = {};  // 1: the model uses a drawn profile
  float drawn_profiles[kManualModelSlots][kManualRangeScans] = {};  // by row, index scan - first
  std::int32_t first_scan = 0;                                      // 0-based
  std::int32_t last_scan = 0;                                       // 0-based, inclusive
  std::int32_t row_values[kManualModelSlots] = {};
  float* result_spectra[kManualModelSlots] = {};  // kManualSpectrumMz abundances per model
  char* result_marks[kManualModelSlots] = {};     // the peak mark letter per m/z; 0 for none
  float computed_profiles[kManualRangeScans][kManualModelSlots] = {};  // by scan, then model
};

// The fields before the pointers keep their 32-bit offsets.
static_assert(offsetof(ManualDeconvRequest, first_scan) == 2204);
static_assert(offsetof(ManualDeconvRequest, result_spectra) == 2232);
static_assert(sizeof(ManualDeconvRequest) == 2232 + 10 * sizeof(void*) + 2160);

// Where alloc_manual_request takes its memory from and gives it back to.
struct RequestMemory {
  void* (*allocate)(std::size_t bytes);  // null when memory is short
  void (*release)(void* block);
};

constexpr int kRequestFree = 0;
constexpr int kRequestAllocate = 1;

// Mode kRequestAllocate: a new record (the argument is not used) with its ten arrays, all
// zero-filled, or null when an allocation fails, with nothing kept. Mode kRequestFree frees the
// record's arrays and the record (null: nothing). Every mode but kRequestAllocate returns null.
ManualDeconvRequest* alloc_manual_request(ManualDeconvRequest* request, int mode);
ManualDeconvRequest* alloc_manual_request(ManualDeconvRequest* request, int mode,
                                          const RequestMemory& memory);
