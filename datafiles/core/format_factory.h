// The format factory: a new format object for a format id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/library_cache.h"

namespace dorax {

constexpr int kContextSlots = 7;  // format objects and streams a context holds
using FormatObjects = std::array<std::unique_ptr<TGenericFile>, kContextSlots>;

// Puts a new object of the id's class into slot 0 (for Shimadzu, id 2, the directory-file object
// into slot 1) and answers true. An id without a class (11, negative, above 28) clears every slot
// and answers false; so does a lack of memory. Saturn 2000 files (id 21) are served by the XMS
// class once its libraries were found; the Saturn classes bind their functions through
// `libraries`. Objects already in the slots are replaced, not kept.
bool CreateFormatObject(std::int16_t id, FormatObjects& objects, bool saturn_xms_present,
                        LibraryCache& libraries);

}  // namespace dorax
