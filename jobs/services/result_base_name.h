// The result base name of a data path, shared by the engine, which writes the result files, and
// the job library, which names, rotates and deletes them: one rule, so both name the same files.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/paths.h"

namespace brenix {

// The data path without ".D/DATA.MS" or ".D/MSD1.MS" (type 0; neither found: the whole path),
// without ".RAW/..." (type 8; not found: without its extension) or without the extension of its
// last component (every other type). Either separator is taken, "/" is given; the base keeps the
// data path's case and the result files add upper-case extensions (".FIN", ".ELU", ".RES").
inline std::string result_base_name_of(std::string_view data_path, int data_file_type) {
  constexpr int kAgilentFolder = 0;
  constexpr int kPerkinElmerFolder = 8;
  std::string path = platform::to_native_separators(data_path);
  std::string upper = platform::upper_ascii(path);
  std::size_t cut = std::string::npos;
  if (data_file_type == kAgilentFolder) {
    for (const char* folder_file : {".D/DATA.MS", ".D/MSD1.MS"}) {
      cut = upper.rfind(folder_file);
      if (cut != std::string::npos) break;
    }
  } else if (data_file_type == kPerkinElmerFolder) {
    cut = upper.rfind(".RAW/");
    if (cut == std::string::npos) cut = platform::extension_dot(path);
  } else {
    cut = platform::extension_dot(path);
  }
  return path.substr(0, std::min(cut, path.size()));
}

}  // namespace brenix
