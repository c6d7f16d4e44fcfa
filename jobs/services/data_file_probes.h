// Data-file type probes: which data-file type a file or an instrument folder is, from its name and
// its first bytes, and the folder tests of instrument data sets.
#pragma once

#include <string>
#include <string_view>

#include "jobs/services/brenix_export.h"

namespace brenix {

constexpr int kAnyDataFileType = 99;  // expected type that runs every probe
constexpr int kNoDataFileType = -1;   // no probe accepted

// The type of a file by the probes of `expected_type` (99: every probe, the last accepting one
// wins), -1 when none accepts; the file's folder is not tested.
int file_type_of(const std::string& path, int expected_type, bool name_only);

// The folder tests: an Agilent data folder (X.D holding a readable DATA.MS whose first bytes,
// unless `quick`, are of the MS format), and a folder holding a readable _header.txt or
// _header.inf.
bool IsDataMsDirectory(const std::string& folder, bool quick);
bool IsHeaderInfDirectory(const std::string& folder, bool quick);

// IsFileGood on a path with either separator.
int probe_data_file(std::string_view path, int expected_type, bool name_only);

// The folder that holds a data file: the path cut before its last separator, unless that is the
// first character (a file in the root stays whole).
std::string containing_folder(std::string_view path);

}  // namespace brenix

// The accepted data-file type of the path, or -1. `expected_type` 99 runs every file probe and the
// last one that accepts wins; 1 to 7, 10 and 12 to 19 run that type's probe only; 0, 8, 9 and 11
// test instrument folders only. A file that no probe accepts is tried as its folder. With
// `name_only` set, probes accept on the name without reading the file.
BRENIX_API int IsFileGood(const char* path, int expected_type, int name_only);

// 16 when the path names an existing folder, else 0.
BRENIX_API int GetFileAtrib(const char* path);

// Trims blanks around the path and trailing separators and writes it back (260-byte buffer); the
// folder (the path itself, or the folder of a file) is then tested for _HEADER.INF, then
// _HEADER.TXT. 1 with the header file's path in the buffer, else 0 with the trimmed path.
BRENIX_API int IsPerkinElmer(char* path);
