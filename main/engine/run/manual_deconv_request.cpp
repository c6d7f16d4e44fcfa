// Allocation and release of the manual deconvolution request with its result arrays.
#include "main/engine/run/manual_deconv_request.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Builds and frees a manual deconvolution request together with its separately allocated result
// arrays. Memory goes through the caller's pair of functions, or malloc and free in the short
// overload, and a record must be freed with the pair that matches its allocation. The same release
// routine serves both the free mode and a failed allocation.
constexpr std::size_t kSpectrumBytes = kManualSpectrumMz * sizeof(float);
constexpr std::size_t kMarksBytes = kManualSpectrumMz * kManualMarkBytes;

void* zeroed_block(const RequestMemory& memory, std::size_t bytes) {
  void* block = memory.allocate(bytes);
  if (block != nullptr) std::memset(block, 0, bytes);
  return block;
}

void* allocate_block(std::size_t bytes) {
  return std::malloc(bytes);
}

void release_block(void* block) {
  std::free(block);
}

// Frees the arrays the record holds and the record.
void release_request(ManualDeconvRequest* request, const RequestMemory& memory) {
  // Null entries are skipped because a record whose allocation stopped partway has unfilled slots.
  for (int k = 0; k < kManualModelSlots; ++k) {
    if (request->result_spectra[k] != nullptr) memory.release(request->result_spectra[k]);
    if (request->result_marks[k] != nullptr) memory.release(request->result_marks[k]);
  }
  // The record was built by placement new in a raw block, so its destructor is called by hand
  // before the block goes back.
  request->~ManualDeconvRequest();
  memory.release(request);
}

}  // namespace

ManualDeconvRequest* alloc_manual_request(ManualDeconvRequest* request, int mode) {
  return alloc_manual_request(request, mode, RequestMemory{allocate_block, release_block});
}

ManualDeconvRequest* alloc_manual_request(ManualDeconvRequest* request, int mode,
                                          const RequestMemory& memory) {
  if (mode == kRequestFree) {
    if (request != nullptr) release_request(request, memory);
    return nullptr;
  }
  if (mode != kRequestAllocate) return nullptr;
  void* block = memory.allocate(sizeof(ManualDeconvRequest));
  if (block == nullptr) return nullptr;
  // Value-initialising nulls all array pointers, which release_request relies on if the loop stops
  // early: failing at k = 2 leaves slots 3 and 4 null.
  auto* fresh = new (block) ManualDeconvRequest{};
  for (int k = 0; k < kManualModelSlots; ++k) {
    fresh->result_spectra[k] = static_cast<float*>(zeroed_block(memory, kSpectrumBytes));
    fresh->result_marks[k] = static_cast<char*>(zeroed_block(memory, kMarksBytes));
    if (fresh->result_spectra[k] == nullptr || fresh->result_marks[k] == nullptr) {
      release_request(fresh, memory);
      return nullptr;
    }
  }
  return fresh;
}
