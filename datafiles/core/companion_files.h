// The companion files of multi-file formats: found beside the main file, or named by the caller.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/core/file_context.h"

namespace dorax {

constexpr int kPathSlotSize = 260;  // characters of one path in a ReadFileOpenWithPaths block

// Path `slot` of a ReadFileOpenWithPaths block, up to its NUL or the end of its 260 characters.
std::string PathSlot(const char* paths, int slot);

// Opens the companion files of format `id` beside `main_path` into stream slots 1..6 of the context
// and hands them to its format objects. For a run named by its index file (INCOS ".mx", Inficon
// ".idx") or by its Shimadzu directory file, `main_path` becomes the data file to open as the main
// file. Companion names are formed in the last path component and looked up without regard to
// case. False when a companion the format needs is missing; formats without companions answer
// true.
bool OpenReadCompanions(std::int16_t id, std::string& main_path, ReadContext& context);

// Formats whose companions ReadFileOpenWithPaths takes from the caller.
bool TakesNamedCompanions(std::int16_t id);

// Opens the companions named in slots 1..6 of `paths` (opened as given) for a format that
// TakesNamedCompanions. False when a required one does not open: the index of INCOS and Inficon,
// every named file of Kratos; a Shimadzu directory file that does not open is left out.
bool OpenNamedCompanions(std::int16_t id, const char* paths, ReadContext& context);

// Creates the companion output of format `id` (Grams MS: the ".cgm" chromatogram in place of the
// extension) into output slot 1 and hands it to the format object. False when the path has no
// extension or the companion cannot be created; formats without one answer true.
bool OpenWriteCompanions(std::int16_t id, const std::string& path, WriteContext& context);

}  // namespace dorax
