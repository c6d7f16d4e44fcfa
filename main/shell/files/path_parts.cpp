// Parts of a path: its folder, and where its last two components begin.
#include "main/shell/files/path_parts.h"

void cut_to_folder(std::string& path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) {
    path.clear();
    return;
  }
  const bool root = last == 0 || (last == 2 && path[1] == ':');
  path.resize(root ? last + 1 : last);
}

int parent_name_offset(std::string_view path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos || last == 0) return -1;
  const std::size_t before = path.find_last_of("/\\", last - 1);
  return before == std::string_view::npos ? -1 : static_cast<int>(before + 1);
}
