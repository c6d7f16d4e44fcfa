// A stand-in of the workstation's application-file calls for the Saturn tests: it creates the
// named file empty, as a new run file starts.
#include <cstdint>
#include <cstring>
#include <fstream>

#include "datafiles/vendors/varian_saturn/saturn_records.h"

// Exports the application-file calls under plain or DF_ names, by build flag. The caller
// initialises a header, fills in its name and size, then opens and closes the file; no state is
// kept between calls.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#ifdef FAKE_APP_PREFIX_DF
#define APP_NAME(name) DF_##name
#else
#define APP_NAME(name) name
#endif

namespace {
constexpr std::int32_t kFakeFileHandle = 7;
}

FAKE_EXPORT std::int32_t APP_NAME(InitAppHeader)(void* info, std::int32_t, std::int32_t,
                                                 std::int32_t) {
  std::memset(info, 0, sizeof(dorax::saturn::FileInfo));
  return 1;
}

FAKE_EXPORT std::int32_t APP_NAME(OpenAppFile)(const char* name, void* info, std::uint32_t,
                                               std::uint32_t) {
  const auto* header = static_cast<const dorax::saturn::FileInfo*>(info);
  // The zeroed header has size 0, so an open fails until the caller stores 288 and the same name
  // in it.
  if (header->size != dorax::saturn::kFileInfoSize || std::strcmp(name, header->name) != 0)
    return -1;
  // Truncation discards an existing file's contents; the stream closes on return, so the handle is
  // only a constant.
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  return file.is_open() ? kFakeFileHandle : -1;
}

#ifndef FAKE_LACKS_CLOSE_APP_FILE
// Built without this export, binding the name yields null and Bind answers false.
FAKE_EXPORT std::int32_t APP_NAME(CloseAppFile)(std::int32_t file) {
  return file == kFakeFileHandle ? 1 : 0;
}
#endif
