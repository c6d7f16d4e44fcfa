// The functions of the Varian workstation libraries, as the Saturn classes call them, and their
// binding by name through the library cache.
#pragma once

#include <cstdint>

#include "datafiles/core/library_cache.h"

namespace dorax::saturn {

// Functions the Saturn 2000 class binds in "wsmsdata.dll" (MS_*, FreeChrom) and "wscomm32.dll".
using MsOpenAcquSection = std::int32_t (*)(const char* file, const char* section,
                                           std::int32_t mode);
using MsCloseAcquSection = std::int32_t (*)(std::int32_t section);
using MsGetAcquInfo = std::int32_t (*)(std::int32_t section, void* acquisition);
using MsGetSegmentInfo = std::int32_t (*)(std::int32_t section, std::int32_t number, void* segment,
                                          std::int32_t one);
using MsPutAcquInfo = std::int32_t (*)(std::int32_t section, const void* acquisition);
using MsPutSegmentInfo = std::int32_t (*)(std::int32_t section, std::int32_t number,
                                          const void* segment);
using MsGetScan = std::int32_t (*)(std::int32_t section, std::int32_t scan, void* info,
                                   void* points);
using MsPutNextScan = std::int32_t (*)(std::int32_t section, const void* info, const void* points);
// Answers the number of points and stores the library's new chromatogram.
using MsGetVirtualChrom = std::int32_t (*)(std::int32_t section, const void* range,
                                           const void* channels, const void* masses,
                                           void** chromatogram);
using MsFreeChrom = void (*)(void* chromatogram);
using InitAppHeaderCall = std::int32_t (*)(void* info, std::int32_t, std::int32_t, std::int32_t);
using OpenAppFileCall = std::int32_t (*)(const char* name, void* info, std::uint32_t access,
                                         std::uint32_t creation);
using CloseAppFileCall = std::int32_t (*)(std::int32_t file);

// Functions of "wsdata.dll" that differ in form for the XMS class.
using XmsOpenAcquSection = std::int32_t (*)(const char* file, const char* section,
                                            std::int32_t mode, std::uint16_t* version,
                                            std::int32_t* data_type, std::uint16_t* user_traces,
                                            std::uint16_t* max_scan_channels);
using XmsGetSegmentInfo = MsGetSegmentInfo;
using XmsPutSegmentInfo = std::int32_t (*)(std::int32_t section, const void* segment);

// The functions both classes bind in the same form, whatever library they come from: the
// section's close, the chromatogram's release and the application file's header, open and close.
struct CommonFunctions {
  MsCloseAcquSection closeAcquSection = nullptr;
  MsFreeChrom freeChrom = nullptr;
  InitAppHeaderCall initAppHeader = nullptr;
  OpenAppFileCall openAppFile = nullptr;
  CloseAppFileCall closeAppFile = nullptr;
};

// The address of `name` in the cached library `library`; null when either is missing.
void* BoundFunction(LibraryCache& libraries, const char* library, const char* name);

// Stores the address of `name` in `library` as a `Function` in `*out`: whether it was found.
template <typename Function>
bool Bind(LibraryCache& libraries, const char* library, const char* name, Function* out) {
  *out = reinterpret_cast<Function>(BoundFunction(libraries, library, name));
  return *out != nullptr;
}

}  // namespace dorax::saturn
