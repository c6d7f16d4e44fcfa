// The kind of a library file by its extension.
#pragma once

enum LibraryType : int {
  kLibraryOther = 0,
  kLibraryCsl = 1,
  kLibraryMsl = 2,
  kLibraryIsl = 3,
  kLibraryMsp = 4,
};

// ".CSL" 1, ".MSL" 2, ".ISL" 3, ".MSP" 4 (any case), anything else 0.
int library_type_from_extension(const char* library_path);
