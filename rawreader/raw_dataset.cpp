// The data-set exports: opening and closing a folder, its path, its existence and its deletion.
#include <cstring>

#include "mirell_exports.h"
#include "platform/paths.h"
#include "platform/win32_file.h"
#include "raw_errors.h"
#include "raw_handles.h"

using namespace rawreader;

namespace {

// The attributes of the entry `path` names itself; nothing found gives false.
bool entry_attributes(const std::string& path, DWORD& attributes) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  attributes = found.dwFileAttributes;
  FindClose(search);
  return true;
}

// A folder that holds a header or function file; any other folder is never emptied.
bool holds_a_data_set(const std::string& folder) {
  for (const char* name : {"_HEADER.TXT", "_HEADER.INF", "_FUNCTNS.INF"})
    if (platform::find_in_folder_nocase(folder, name)) return true;
  return false;
}

}  // namespace

std::int32_t RawReadOpen(const char* folder, std::int32_t* handle) {
  if (RawFileExists(folder) == 0) return kRawNotAFolder;
  return RawHandleAlloc(folder, handle);
}

std::int32_t RawReadClose(std::int32_t handle) {
  if (std::int32_t result = RawHandleCheck(handle)) return result;
  for (int function = 1; function <= kMaxFunctions; ++function) RawReadFuncEnd(handle, function, 0);
  return RawHandleFree(handle);
}

std::int32_t RawHandleGetClusterName(std::int32_t handle, char* text) {
  std::string folder;
  if (std::int32_t result = RawHandlePath(handle, folder)) return result;
  if (text == nullptr) return kRawPathFailed;
  if (folder.size() >= kRawPathRoom) {
    text[0] = '\0';
    return kRawPathFailed;
  }
  std::memcpy(text, folder.c_str(), folder.size() + 1);
  return kRawOk;
}

std::int32_t RawFileExists(const char* path) {
  DWORD attributes = 0;
  if (path == nullptr || !entry_attributes(platform::to_native_separators(path), attributes))
    return 0;
  return static_cast<std::int32_t>(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::int32_t RawFileErase(const char* path) {
  if (path == nullptr) return kRawEraseNotADataSet;
  std::string folder = platform::to_native_separators(path);
  DWORD attributes = 0;
  // A link to a folder is not entered: what it names is not this data set's to delete.
  if (!entry_attributes(folder, attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !holds_a_data_set(folder))
    return kRawEraseNotADataSet;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(platform::join_path(folder, "*.*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      bool subfolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
      if (subfolder) continue;
      if (!DeleteFileA(platform::join_path(folder, found.cFileName).c_str())) {
        FindClose(search);
        return kRawDeleteFailed;
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return RemoveDirectoryA(folder.c_str()) ? kRawOk : kRawRemoveFolderFailed;
}
