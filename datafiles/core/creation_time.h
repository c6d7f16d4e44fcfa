// The creation time of a data file as a format object keeps it.
#pragma once

#include "datafiles/core/generic_file.h"

namespace dorax {

// Stores the file's creation time (local time) into the object's creationTime and its text
// ("Jan 02 02:03:55 1980") into dateText; leaves both as they are when the file has no status.
void StampCreationTime(TGenericFile& object, const char* path);

}  // namespace dorax
