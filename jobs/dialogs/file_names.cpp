// File titles and default extensions of the file dialogs.
#include "jobs/dialogs/file_names.h"

// Finds a path's last component at either separator and completes names that have no dot.
std::string file_title(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string with_default_extension(const std::string& path, std::string_view extension) {
  const std::string name = file_title(path);
  // Dots in folder names do not count: "a.b/run" gains the extension, "run." does not.
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + std::string(extension);
}
