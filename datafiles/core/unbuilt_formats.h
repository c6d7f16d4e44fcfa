// The format classes whose readers and writers are not built yet.
//
// Each names itself as its finished class will and answers every operation with the "not supported"
// defaults of TGenericFile, so the format table, the factory and the exports work end to end; each
// class moves to its own files when its format is built.
#pragma once

#include <string>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

class UnbuiltFormat : public TGenericFile {
 protected:
  explicit UnbuiltFormat(const char* class_name) { SetClassName(class_name); }
};

// Instrument vendor formats.

}  // namespace dorax
