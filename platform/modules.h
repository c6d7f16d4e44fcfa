// Module loading: Windows library names ("wsdata.dll") found as shared objects and loaded with
// their symbols.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform_export.h"

namespace platform {

struct Module;                 // opaque
using ModuleHandle = Module*;  // a loaded module; null is none

// Loads the library that a Windows name such as "wsdata.dll" means: the name is taken without
// ".dll" and without regard to case, and looked up as "libwsdata.so", then "wsdata.so". A bare name
// is looked up in the program folder, then on the system paths (with the names in lower case); a
// name with a folder ("\" or "/") only in that folder. Null on failure, and module_error() says
// why. A name that was found nowhere is searched again only once a folder searched, or the
// loader's cache file, has changed; until then the miss costs a few status calls.
KELVO_PLATFORM_API ModuleHandle load_module(std::string_view windows_name);

// Loads a shared object of the system by its own file name, such as "libnetcdf.so.19", from where
// the dynamic loader finds the libraries a program is linked with: its library path, the run
// paths, its cache file and the system folders. A name with a folder is refused. Null on failure,
// and module_error() says why; a name found nowhere is searched again only once one of those
// places has changed, as load_module does.
KELVO_PLATFORM_API ModuleHandle load_shared_object(std::string_view file_name);

// Begins, on a thread of its own, the load that load_shared_object(file_name) makes, so that a
// library the process will need is mapped and relocated while the caller goes on. The next
// load_shared_object of that name waits for this load and answers what it found, as it would
// have answered itself; a load never asked for is waited for when the process ends. A name
// begun already, or a thread that cannot be started, leaves the load to load_shared_object.
KELVO_PLATFORM_API void begin_loading_shared_object(std::string_view file_name);

// The address of the exported `name`; null when there is none, and module_error() says why.
KELVO_PLATFORM_API void* module_symbol(ModuleHandle module, std::string_view name);

// Unloads the module once every load of it is freed; false for null or when unloading fails.
KELVO_PLATFORM_API bool free_module(ModuleHandle module);

// The folder, without a trailing "/", of the file of the loaded module (the program or a shared
// library) whose code or data holds `address`; nothing when no loaded module holds it.
KELVO_PLATFORM_API std::optional<std::string> module_folder(const void* address);

// Why the calling thread's last load_module, module_symbol or free_module failed.
KELVO_PLATFORM_API std::string module_error();

}  // namespace platform
