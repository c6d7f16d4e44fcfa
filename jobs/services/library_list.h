// The library-list exports: a chosen library folder resolved and its kind told, and a list of
// library entries freed.
#pragma once

#include <string>

#include "jobs/services/brenix_export.h"
#include "jobs/services/search_connection.h"

// Resolves the library folder in `folder` (at least kLibraryPathLength bytes): the kind comes from
// the folder's last name ("MainLib" 1, "RepLib" 4, else 2, any case) and is stored through `kind`
// at once; the folder an "Alias.msd" names replaces it, and the resolved folder without a trailing
// "/" is copied into the buffer. 1 when that folder holds every required file of the kind; 0 when
// it does not, when the alias names no folder, or when the resolved path does not fit the buffer
// (which then stays as it was: a shortened path could name another folder).
BRENIX_API int GetPathVORNMSLib(char* folder, int* kind);

// Frees the path of each of the first `count` entries (null paths skipped) and then the list;
// nothing for a null list. For lists whose paths and array come from malloc.
BRENIX_API void FreeNMLibs(int count, SearchLibraryEntry* libraries);

namespace brenix {

// Makes in `list` the entries of the first `count` names below `folder` (a separator added when it
// has none at its end) that GetPathVORNMSLib accepts, each with its resolved path in a buffer of
// kLibraryPathLength bytes and its kind, as FreeNMLibs frees them; names it refuses are left out.
// The number of entries; -1 when memory runs out, with nothing left allocated and `list` null.
int MakeLibraryList(const std::string* names, int count, const std::string& folder,
                    SearchLibraryEntry** list);

}  // namespace brenix
