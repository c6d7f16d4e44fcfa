// Binding the Varian workstation functions by name.
#include "datafiles/vendors/varian_saturn/saturn_functions.h"

namespace dorax::saturn {

void* BoundFunction(LibraryCache& libraries, const char* library, const char* name) {
  platform::ModuleHandle module = libraries.LoadCachedLibrary(library, false);
  return module == nullptr ? nullptr : platform::module_symbol(module, name);
}

}  // namespace dorax::saturn
