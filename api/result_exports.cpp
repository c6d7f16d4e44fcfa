// The exports of result files by handle.
#include <memory>
#include <string>

#include "api/component_record.h"
#include "api/export_guard.h"
#include "api/kelvo2.h"
#include "api/result_registry.h"

KELVO2_API int KELVO_OpenResFile(int* handle, const char* path) {
  return kelvo2::guarded(-1, [&] { return kelvo2::result_file_registry().open(handle, path); });
}

KELVO2_API int KELVO_CloseResFile(int handle) {
  return kelvo2::guarded(0, [&] { return kelvo2::result_file_registry().close(handle) ? 1 : 0; });
}

KELVO2_API int KELVO_ReadResFileSpec(int handle, int index, ResFileSpec* component) {
  return kelvo2::guarded(0, [&] {
    brenix::CResultMS* file = kelvo2::result_file_registry().file(handle);
    if (file == nullptr || component == nullptr || index < 0 || index >= file->GetRecordCount())
      return 0;
    const std::string text = file->GetRecordText(index);
    if (text.empty()) return 0;
    // The record is filled in a copy, so that a failure leaves the caller's as it was.
    auto filled = std::make_unique<ResFileSpec>();
    kelvo2::fill_component_record(text, *filled);
    *component = *filled;
    return 1;
  });
}

KELVO2_API void KELVO_CloseAllOpenedResult(void) {
  kelvo2::guarded_void([] { kelvo2::result_file_registry().close_all(); });
}
