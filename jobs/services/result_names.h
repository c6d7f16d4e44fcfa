// Names of a data file's results: the .FIN path, the display name, the parent folder and the
// extension swap.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "jobs/services/brenix_export.h"

namespace brenix {

// The data-file type of a data path as the result names see it: the probe expecting 8, then 0,
// then any type; -1 when none accepts.
int result_data_file_type(std::string_view data_path);

// The .FIN path of a data path (either separator; "/" given), and its type through `type`: beside
// the data file, or beside the data-set folder when the path is that folder or its data file.
std::string final_result_path(std::string_view data_path, int* type);

// The existing result file of a .FIN path with `extension` (".ELU"): the .FIN file's name with that
// extension, found without regard to case in the .FIN path's own folder only; nothing when there is
// none, it is a folder, or the name is empty.
std::optional<std::string> find_result_file(std::string_view fin_path, std::string_view extension);

}  // namespace brenix

// Turns the data path in the 260-byte buffer into its .FIN path, named as the engine names its
// results (result_base_name_of): a data set's folder, or the data file of an Agilent, .RAW or
// header folder, gives the folder with "FIN" in place of its extension; other files, also those
// that lie in a data-set folder, keep their folder.
// The case stays. Returns the data-file type, or -1 when none was found; a .FIN path that does not
// fit the buffer empties it and gives -1.
BRENIX_API int BuildOutputFileName(char* path);

// The display name of a data file into the 260-byte `name`: the last component of the data path
// (of its folder for folder data sets), in upper case; the path ends at its first line end.
BRENIX_API void BuildFileName(const char* data_path, char* name);

// Cuts the path in the buffer to its folder, without a trailing separator: "" for a bare name, "/"
// for a file in the root, "C:/" for a file on a drive.
BRENIX_API void GetParentDir(char* path);

// Replaces the extension of the path in the 260-byte buffer by `new_extension` (a dot is added when
// it has none). With `expected_extension` given (dot included), a path with another extension,
// compared without regard to case, is left as it is. 0, or -1 when nothing was replaced.
BRENIX_API int ReplaceExtension(char* path, const char* expected_extension,
                                const char* new_extension);
