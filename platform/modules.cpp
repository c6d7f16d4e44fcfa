// Module loading with dlopen and dlsym.
#include "modules.h"

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ascii_text.h"
#include "files.h"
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

// What a file or folder the loader looks at is like now; a file added to a folder changes the
// folder's modification time, and a rewritten cache file is a new file.
struct Stamp {
  bool exists = false;
  std::int64_t modified_ns = 0;
  std::uint64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const std::string& path) {
  std::optional<FileStatus> status = file_status(path);
  if (!status) return {};
  return {true, status->modified_ns, status->size, status->device, status->inode};
}

// Where the loader searches a bare name for a load made from this library: its cache file, then
// the folders of the library path, the run paths and the system folders. The list is fixed when
// the process starts.
const std::vector<std::string>& system_search_places() {
  static const std::vector<std::string> places = [] {
    std::vector<std::string> list = {"/etc/ld.so.cache"};
    Dl_info info{};
    link_map* self = nullptr;
    if (dladdr1(reinterpret_cast<const void*>(&stamp_of), &info, reinterpret_cast<void**>(&self),
                RTLD_DL_LINKMAP) == 0 ||
        self == nullptr)
      return list;
    Dl_serinfo size{};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo))
      return list;
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* serinfo = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *serinfo = size;
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, serinfo) != 0 ||
        dlinfo(self, RTLD_DI_SERINFO, serinfo) != 0)
      return list;
    for (unsigned i = 0; i < serinfo->dls_cnt; ++i)
      if (serinfo->dls_serpath[i].dls_name != nullptr)
        list.emplace_back(serinfo->dls_serpath[i].dls_name);
    return list;
  }();
  return places;
}

std::vector<Stamp> system_search_state() {
  std::vector<Stamp> state;
  for (const std::string& place : system_search_places()) state.push_back(stamp_of(place));
  return state;
}

// Names that were found nowhere, by the place searched (a folder, or the system paths), with the
// loader's answer and what the places searched were like then. A search costs directory reads
// and, on the system paths, a mapping of the loader's cache file, so a name is searched again only
// when one of those places has changed.
struct Missing {
  std::vector<Stamp> state;
  std::string error;
};
std::mutex missing_mutex;
std::unordered_map<std::string, Missing> missing_names;

// The key of a name on the system paths is the bare name; that of a name in a folder holds a "/".
std::string folder_key(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// True, with the loader's answer then, when `key` was found nowhere and nothing has changed since.
bool known_missing(const std::string& key, const std::vector<Stamp>& state, std::string& error) {
  std::lock_guard lock(missing_mutex);
  auto found = missing_names.find(key);
  if (found == missing_names.end() || found->second.state != state) return false;
  error = found->second.error;
  return true;
}

// File systems keep modification times in coarse ticks, so a place changed again within the same
// tick as the search would keep its stamp; a miss is noted only when every place searched has
// been left alone for a while.
constexpr std::int64_t kSettledNs = 2'000'000'000;
constexpr std::size_t kMissingNamesKept = 256;

void note_missing(const std::string& key, const std::vector<Stamp>& state,
                  const std::string& error) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  for (const Stamp& stamp : state)
    if (stamp.exists && stamp.modified_ns > now - kSettledNs) return;
  std::lock_guard lock(missing_mutex);
  // A program that probes ever new names does not make the list grow without end.
  if (missing_names.size() >= kMissingNamesKept) missing_names.clear();
  missing_names[key] = {state, error};
}

void forget_missing(const std::string& key) {
  std::lock_guard lock(missing_mutex);
  missing_names.erase(key);
}

// True when the loader's `error` says that the file `name` itself was not found (not one of its
// dependencies, and not a file it could not use).
bool only_name_missing(const std::string& name, const std::string& error) {
  return error == name + ": cannot open shared object file: No such file or directory";
}

// The file `name` in `folder` without regard to case, unless it was not there and the folder has
// not changed since.
std::optional<std::string> find_in_folder(const std::string& folder, const std::string& name) {
  const std::vector<Stamp> state = {stamp_of(folder.empty() ? "." : folder)};
  const std::string key = folder_key(folder, name);
  std::string unused;
  if (known_missing(key, state, unused)) return std::nullopt;
  std::optional<std::string> path = find_in_folder_nocase(folder, name);
  if (path)
    forget_missing(key);
  else
    note_missing(key, state, "");
  return path;
}

// Loads the bare `name` from the system paths, unless it was found nowhere and none of the places
// the loader searches has changed since.
ModuleHandle open_on_system_paths(const std::string& name, const std::vector<Stamp>& state,
                                  std::string& error) {
  const std::string& key = name;
  if (known_missing(key, state, error)) return nullptr;
  ModuleHandle module = open_file(name, error);
  if (module == nullptr && only_name_missing(name, error))
    note_missing(key, state, error);
  else
    forget_missing(key);
  return module;
}

// Loads the shared object `name` from the places the loader searches, which were like `state`.
ModuleHandle open_shared_object(const std::string& name, const std::vector<Stamp>& state,
                                std::string& error) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
    error = "not a shared object's file name: " + name;
    return nullptr;
  }
  return open_on_system_paths(name, state, error);
}

// A load of a shared object begun ahead of its use, and what it found once its thread has ended.
struct EarlyLoad {
  std::string name;
  std::vector<Stamp> state;  // of the places searched, taken by the thread that begins the load
  std::thread thread;
  ModuleHandle module = nullptr;
  std::string error;
};

// The loads begun and not yet asked for; those never asked for are waited for at exit, so that
// no thread is inside the loader while the process ends. A load's thread uses nothing that is
// made after this list, and so nothing that is gone before the list waits for it.
class EarlyLoads {
 public:
  ~EarlyLoads() {
    for (std::unique_ptr<EarlyLoad>& load : loads_) load->thread.join();
  }

  void begin(const std::string& name) {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<EarlyLoad>& load : loads_)
      if (load->name == name) return;
    auto load = std::make_unique<EarlyLoad>();
    load->name = name;
    load->state = system_search_state();
    EarlyLoad* loading = load.get();
    loads_.reserve(loads_.size() + 1);  // a started thread is always kept, to be waited for
    try {
      load->thread = std::thread([loading] {
        loading->module = open_shared_object(loading->name, loading->state, loading->error);
      });
    } catch (const std::system_error&) {
      return;  // no thread: the load is made when it is asked for
    }
    loads_.push_back(std::move(load));
  }

  // The load of `name` begun ahead, once it has ended; null when none was begun.
  std::unique_ptr<EarlyLoad> take(const std::string& name) {
    std::unique_ptr<EarlyLoad> taken;
    {
      std::lock_guard lock(mutex_);
      for (auto it = loads_.begin(); it != loads_.end(); ++it)
        if ((*it)->name == name) {
          taken = std::move(*it);
          loads_.erase(it);
          break;
        }
    }
    if (taken) taken->thread.join();
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<EarlyLoad>> loads_;
};

EarlyLoads& early_loads() {
  static EarlyLoads loads;
  return loads;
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
  const std::string search_folder = folder.empty() ? program_folder() : folder;
  for (const std::string& name : names) {
    std::optional<std::string> path = find_in_folder(search_folder, name);
    if (!path) continue;
    if (ModuleHandle module = open_file(*path, error)) return module;
  }
  if (folder.empty()) {
    const std::vector<Stamp> state = system_search_state();
    for (const std::string& name : names) {
      std::string system_error;
      if (ModuleHandle module = open_on_system_paths(lower_ascii(name), state, system_error))
        return module;
      if (error.empty()) error = system_error;
    }
  }
  last_error =
      std::string(windows_name) + ": no " + names[0] + " or " + names[1] + " could be loaded";
  if (!error.empty()) last_error += " (" + error + ")";
  return nullptr;
}

ModuleHandle load_shared_object(std::string_view file_name) {
  const std::string name(file_name);
  if (std::unique_ptr<EarlyLoad> early = early_loads().take(name)) {
    if (early->module == nullptr) last_error = early->error;
    return early->module;
  }
  std::string error;
  if (ModuleHandle module = open_shared_object(name, system_search_state(), error)) return module;
  last_error = error;
  return nullptr;
}

void begin_loading_shared_object(std::string_view file_name) {
  early_loads().begin(std::string(file_name));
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
