// The result base name of a data path, shared by the engine, which writes the result files, and
// the job library, which names, rotates and deletes them: one rule, so both name the same files.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace brenix {

// The data path cut as its data-file type says:
// - types 0 and 10, both read by the engine's Agilent reader: the data file of an Agilent folder
//   (".D/DATA.MS", ".D/MSD1.MS") gives the folder without ".D";
// - types 8, 9 and 11: a file of a ".RAW" folder's own (its name begins with "_", as the header,
//   function and index files do) gives the path before ".RAW/", and the header file of a header
//   folder ("_header.txt", "_header.inf") gives the folder without its extension;
// - everything else, and any other file of a data-set folder, loses the extension of its last
//   component, so that a file that merely lies in a data-set folder keeps its results beside it
//   whichever type names it.
// Either separator is taken, "/" is given; the base keeps the data path's case and the result
// files add upper-case extensions (".FIN", ".ELU", ".RES").
inline std::string result_base_name_of(std::string_view data_path, int data_file_type) {
  std::string path = platform::to_native_separators(data_path);
  std::string upper = platform::upper_ascii(path);
  std::size_t cut = std::string::npos;
  const std::size_t name = platform::file_name_start(path);
  if (data_file_type == 0 || data_file_type == 10) {
    for (std::string_view folder_file : {".D/DATA.MS", ".D/MSD1.MS"})
      if (platform::iends_with(upper, folder_file)) cut = path.size() - folder_file.size();
  } else if (data_file_type == 8 || data_file_type == 9 || data_file_type == 11) {
    const std::string_view file = std::string_view(upper).substr(name);
    const std::string_view folder = std::string_view(upper).substr(0, name);
    if (file.starts_with('_') && folder.ends_with(".RAW/"))
      cut = folder.size() - std::string_view(".RAW/").size();
    else if (name > 1 && (file == "_HEADER.TXT" || file == "_HEADER.INF"))
      cut = std::min(name - 1, platform::extension_dot(path.substr(0, name - 1)));
  }
  if (cut == std::string::npos) cut = platform::extension_dot(path);
  return path.substr(0, std::min(cut, path.size()));
}

}  // namespace brenix
