// One component record of a result file read into the caller's ResFileSpec.
#pragma once

#include <string_view>

#include "api/kelvo2.h"

namespace kelvo2 {

// Zero-fills the record, then fills it from the record text in the tagged component form.
void fill_component_record(std::string_view record_text, ResFileSpec& component);

}  // namespace kelvo2
