// Result names of data paths: .FIN path, display name, parent folder, extension swap.
#include "jobs/services/result_names.h"

#include <cstring>

#include "jobs/services/caller_buffer.h"
#include "jobs/services/data_file_probes.h"
#include "jobs/services/result_base_name.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace brenix {
namespace {

// The types whose data file may be the one file of a data-set folder that names the set.
bool is_folder_data_set(int type) {
  return type == 0 || type == 8 || type == 9 || type == 10 || type == 11;
}

// The result base of a data path: a folder given as the data path loses its extension; a file is
// cut by the engine's rule for its type, so that both name the same results and a file that merely
// lies in a data-set folder keeps its results beside it.
std::string result_base(const std::string& native_path, int type) {
  if (platform::folder_exists(native_path))
    return std::string(platform::strip_extension(native_path));
  return result_base_name_of(native_path, type);
}

// The path that names the data set: for the data file of a folder data set, that folder.
std::string data_set_path(const std::string& native_path, int type) {
  if (!is_folder_data_set(type) || platform::folder_exists(native_path)) return native_path;
  std::string folder = containing_folder(native_path);
  bool names_the_folder = result_base(native_path, type) == platform::strip_extension(folder);
  return names_the_folder ? folder : native_path;
}

}  // namespace

int result_data_file_type(std::string_view data_path) {
  for (int expected : {8, 0, kAnyDataFileType}) {
    int type = probe_data_file(data_path, expected, false);
    if (type != kNoDataFileType) return type;
  }
  return kNoDataFileType;
}

std::string final_result_path(std::string_view data_path, int* type) {
  std::string native = platform::to_native_separators(data_path);
  int found = result_data_file_type(native);
  if (type != nullptr) *type = found;
  return result_base(native, found) + ".FIN";
}

std::optional<std::string> find_result_file(std::string_view fin_path, std::string_view extension) {
  std::string native = platform::to_native_separators(fin_path);
  std::string stem(platform::strip_extension(native.substr(platform::file_name_start(native))));
  if (stem.empty()) return std::nullopt;
  std::optional<std::string> found = platform::find_in_folder_nocase(
      platform::parent_folder(native), stem + std::string(extension));
  if (found && !platform::file_exists(*found)) return std::nullopt;
  return found;
}

}  // namespace brenix

int BuildOutputFileName(char* path) {
  if (path == nullptr) return brenix::kNoDataFileType;
  int type = brenix::kNoDataFileType;
  std::string fin = brenix::final_result_path(path, &type);
  return brenix::copy_path_to_buffer(fin, path) ? type : brenix::kNoDataFileType;
}

void BuildFileName(const char* data_path, char* name) {
  if (name == nullptr) return;
  name[0] = '\0';
  if (data_path == nullptr) return;
  std::string_view text(data_path);
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) return;
  std::string native = platform::to_native_separators(text);
  std::string set = brenix::data_set_path(native, brenix::result_data_file_type(native));
  brenix::copy_path_to_buffer(platform::upper_ascii(set.substr(platform::file_name_start(set))),
                              name);
}

void GetParentDir(char* path) {
  if (path == nullptr) return;
  std::string native = platform::to_native_separators(path);
  std::size_t slash = native.rfind('/');
  std::string parent;
  if (slash == 0)
    parent = "/";
  else if (slash != std::string::npos)
    parent = native.substr(0, slash);
  if (parent.size() == 2 && parent[1] == ':') parent += '/';
  // Never longer than the caller's text: a drive keeps the separator it had.
  std::memcpy(path, parent.c_str(), parent.size() + 1);
}

int ReplaceExtension(char* path, const char* expected_extension, const char* new_extension) {
  constexpr int kNotReplaced = -1;
  if (path == nullptr || new_extension == nullptr) return kNotReplaced;
  std::string native = platform::to_native_separators(path);
  std::size_t dot = platform::extension_dot(native);
  std::string_view extension =
      dot == std::string::npos ? std::string_view() : std::string_view(native).substr(dot);
  if (expected_extension != nullptr && !platform::iequals(extension, expected_extension))
    return kNotReplaced;
  std::string replaced(platform::strip_extension(native));
  if (new_extension[0] != '.') replaced += '.';
  replaced += new_extension;
  if (replaced.size() > static_cast<std::size_t>(brenix::kPathCapacity)) return kNotReplaced;
  brenix::copy_path_to_buffer(replaced, path);
  return 0;
}
