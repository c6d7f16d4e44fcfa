// Case-free names of data-set files.
#include "datafiles/core/data_set_names.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace dorax {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  // Only the 26 ASCII capitals change, each in place, so the result has the length of the input
  // and an index into one fits the other.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::size_t FindInFileName(std::string_view path, std::string_view marker) {
  const std::size_t name_start = platform::file_name_start(path);
  // The marker is not lowered here, so one with a capital never matches. For "/a.d/RUN.DAT" and
  // ".dat", name_start is 5, found is 3 and the result 8.
  const std::size_t found = LowerCase(path.substr(name_start)).find(marker);
  return found == std::string::npos ? std::string::npos : name_start + found;
}

std::string ExistingPathNoCase(std::string_view path) {
  return platform::find_path_nocase(path).value_or(std::string(path));
}

std::unique_ptr<std::ifstream> OpenBinaryInput(const std::string& path) {
  auto input = std::make_unique<std::ifstream>();
  if (!platform::open_regular_file(path, *input)) return nullptr;
  return input;
}

}  // namespace dorax
