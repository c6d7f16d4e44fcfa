// Module loading with dlopen and dlsym.
#include "modules.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "ascii_text.h"
#include "paths.h"

namespace platform {
namespace {

thread_local std::string last_error;

std::string take_dl_error(std::string_view fallback) {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string(fallback);
}

ModuleHandle open_file(const std::string& path, std::string& error) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = take_dl_error("cannot load " + path);
  return static_cast<ModuleHandle>(handle);
}

}  // namespace

ModuleHandle load_module(std::string_view windows_name) {
  std::string native = to_native_separators(windows_name);
  std::size_t start = file_name_start(native);
  std::string folder = start == 0 ? "" : native.substr(0, start);
  std::string base = native.substr(start);
  if (iends_with(base, ".dll")) base.resize(base.size() - 4);
  while (!base.empty() && base.back() == '.') base.pop_back();  // "name." has no extension
  if (base.empty()) {
    last_error = "not a module name: " + std::string(windows_name);
    return nullptr;
  }

  const std::string names[] = {"lib" + base + ".so", base + ".so"};
  std::string error;
  for (const std::string& name : names) {
    std::optional<std::string> path =
        find_in_folder_nocase(folder.empty() ? program_folder() : folder, name);
    if (!path) continue;
    if (ModuleHandle module = open_file(*path, error)) return module;
  }
  if (folder.empty()) {
    for (const std::string& name : names) {
      std::string system_error;
      if (ModuleHandle module = open_file(lower_ascii(name), system_error)) return module;
      if (error.empty()) error = system_error;
    }
  }
  last_error =
      std::string(windows_name) + ": no " + names[0] + " or " + names[1] + " could be loaded";
  if (!error.empty()) last_error += " (" + error + ")";
  return nullptr;
}

void* module_symbol(ModuleHandle module, std::string_view name) {
  if (module == nullptr) {
    last_error = "no module";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(module, std::string(name).c_str());
  if (address == nullptr) last_error = take_dl_error("no symbol " + std::string(name));
  return address;
}

bool free_module(ModuleHandle module) {
  if (module == nullptr) {
    last_error = "no module";
    return false;
  }
  dlerror();
  if (dlclose(module) == 0) return true;
  last_error = take_dl_error("cannot unload the module");
  return false;
}

std::optional<std::string> module_folder(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr)
    return std::nullopt;
  // The program itself has an empty name in the loader's list.
  if (map->l_name == nullptr || map->l_name[0] == '\0') return program_folder();
  // The loader keeps the path a library was loaded by, which may be relative or hold "..".
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(map->l_name, error);
  if (error) return std::nullopt;
  return parent_folder(file.lexically_normal().string());
}

std::string module_error() {
  return last_error;
}

}  // namespace platform
