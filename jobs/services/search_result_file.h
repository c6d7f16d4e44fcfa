// The outside search over the selected models of a component file, written as a result text of the
// final-results form.
#pragma once

#include <cstdint>

#include "jobs/services/brenix_export.h"
#include "jobs/services/elu_handle.h"
#include "outside/search/vornms32.h"

// Progress of a search: the caller's value, the percent done and a text; 0 cancels.
using ProgressCallback = int (*)(std::intptr_t user_value, int percent, const char* text);

// What the caller asks of write_vornms_final_result. The user value holds a pointer here, so the
// record grows on 64-bit; the field order is kept.
struct FinalResultRequest {
  EluHandle* handle;           // the indexed component file
  const char* result_path;     // the result file to write
  const char* data_name;       // written behind |FI; null or empty: the handle's path
  std::intptr_t user_value;    // passed to the callback
  ProgressCallback callback;   // may be null
  std::int32_t use_mz_limits;  // 0: the search gets -1 and -1 as m/z limits
  std::int32_t hit_mode;       // kHitModeCount, kHitModeMatch or kHitModeProbability
  std::int32_t hit_limit;      // N of the hit mode
  VornSearchOptions options;
};

// Searches each selected model of the handle's file through the open search connection and
// writes the components with hits to the result file, which is replaced only once the whole text
// is written. 0 done; 1 cancelled by the callback (the result file stays as it was); -1 no handle;
// -2 the component file cannot be read; -3 the result file cannot be written; -4 no memory.
BRENIX_API int write_vornms_final_result(FinalResultRequest* request);
