// The connection with the outside search library: a command block with every buffer it needs,
// opened for a list of library folders and closed again; one such block serves the process.
#pragma once

#include <cstdint>
#include <string>

#include "jobs/services/brenix_export.h"
#include "outside/search/vornms32.h"

constexpr int kLibraryPathLength = 260;  // characters of a library folder's path

// One library chosen for the search.
struct SearchLibraryEntry {
  char* path;         // the folder; at most kLibraryPathLength characters are taken
  std::uint8_t kind;  // a VornLibraryKind
  std::uint8_t unused[3];
};

namespace brenix {

// Fills `block` (zeroed first) with the buffers of a connection and the list of libraries, sends
// command 38 with the version "2.1.1" and command 0. 0 when the connection is open, -1 when memory
// runs out, else the error word of command 0; on any failure the buffers are freed again. A block
// that is still open is closed first.
int OpenSearchBlock(VornCommandBlock* block, int library_count, const SearchLibraryEntry* libraries,
                    const char* work_folder);
// Sends command 1 on an open block, frees its buffers and zeroes it; nothing for a block that is
// not open.
void CloseSearchBlock(VornCommandBlock* block);

// The process's connection block.
VornCommandBlock& SearchConnection();

// The file name of the listed library at `position` (from 0) without folder and extension; empty
// outside the list.
std::string ListedLibraryName(const VornCommandBlock& block, int position);

}  // namespace brenix

// Opens the process's connection: the result of OpenSearchBlock.
BRENIX_API int init_vornms_io(int library_count, SearchLibraryEntry* libraries,
                              const char* work_folder);
// Closes the process's connection.
BRENIX_API void free_vornms_io();
