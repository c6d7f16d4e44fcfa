// Paths: separators, program and temp folders, last-component rules and case-free look-up.
#include "paths.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "ascii_text.h"
#include "files.h"

namespace platform {

std::string to_native_separators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string program_folder() {
  std::string buffer(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return ".";
  // readlink writes no terminating null and gives the byte count, so the zero-filled buffer is cut
  // to that length; otherwise the remaining nulls would stay part of the path.
  buffer.resize(static_cast<size_t>(length));
  std::string folder = parent_folder(buffer);
  return folder.empty() ? "." : folder;
}

namespace {

// The password database's home folder of the calling user, looked up once: the user does not
// change.
const std::string& password_home_folder() {
  // A static's initializer runs once even when several threads arrive together; an empty result
  // from a failed lookup is kept as well.
  static const std::string folder = [] {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
      passwd entry;
      passwd* found = nullptr;
      int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
      // ERANGE means the entry did not fit. The buffer doubles and the lookup is repeated, from
      // 4096 bytes up to 1 MiB (eight doublings); an ERANGE at that size falls through to the
      // empty result.
      if (error == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::string();
      // pw_dir points into `buffer`, so the text is copied out before the buffer goes.
      return std::string(found->pw_dir);
    }
  }();
  return folder;
}

}  // namespace

std::string home_folder() {
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  return password_home_folder();
}

std::string user_cache_folder() {
  const char* cache = getenv("XDG_CACHE_HOME");
  // A relative value is ignored, as the base-directory rules say.
  if (cache != nullptr && cache[0] == '/') return join_path(cache, "kelvo");
  std::string home = home_folder();
  // Without the check for empty, join_path would give the relative ".cache/kelvo", a folder under
  // whatever the current one is.
  return home.empty() ? std::string() : join_path(join_path(home, ".cache"), "kelvo");
}

std::string work_folder(std::string_view program_folder) {
  std::optional<FileStatus> status = file_status(program_folder);
  // A program folder that stands in for an unwritable one may be the shared temp folder, where
  // other users could read or plant the files.
  const std::optional<std::string> canonical = canonical_folder_path(program_folder);
  // Canonical forms are compared so that another spelling of the temp folder, or a link to it,
  // still matches. `canonical` must hold a value first, since two empty optionals compare equal.
  const bool shared = canonical && canonical == canonical_folder_path(temp_folder());
  if (!program_folder.empty() && status && status->is_folder && status->writable && !shared)
    return to_native_separators(program_folder);
  // Reached only as the fallback, because this call also makes the state folder when it is
  // missing.
  return user_state_folder();
}

std::string user_state_folder() {
  const char* state = getenv("XDG_STATE_HOME");
  // A relative value is ignored, as the base-directory rules say.
  std::string folder;
  if (state != nullptr && state[0] == '/') {
    folder = join_path(state, "kelvo");
  } else {
    std::string home = home_folder();
    if (home.empty()) return std::string();
    folder = join_path(join_path(join_path(home, ".local"), "state"), "kelvo");
  }
  return make_private_folder(folder) ? folder : std::string();
}

// An empty TMPDIR counts as unset. "/var/tmp//" becomes "/var/tmp", while "/" keeps its only
// character.
std::string temp_folder() {
  const char* tmpdir = getenv("TMPDIR");
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Both separators count, so this works on paths not yet converted: "dir\a.txt" gives 4. A path
// that ends in a separator gives its own length, meaning an empty last component.
std::size_t file_name_start(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t extension_dot(std::string_view path) {
  std::size_t start = file_name_start(path);
  std::size_t dot = path.rfind('.');
  // A dot before `start` belongs to a folder, as in "a.b/c" (dot 1, start 4); one at `start` is
  // the leading dot of a hidden name.
  if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
  return dot;
}

// The result is a view into `path` and lives no longer than its text. "name." and "name" both give
// an empty view; extension_dot tells them apart.
std::string_view path_extension(std::string_view path) {
  std::size_t dot = extension_dot(path);
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

std::string_view strip_extension(std::string_view path) {
  std::size_t dot = extension_dot(path);
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

std::string parent_folder(std::string_view path) {
  std::size_t start = file_name_start(path);
  if (start == 0) return "";
  // The root's separator is the whole folder part here; dropping it as below would leave "", which
  // stands for a bare name.
  if (start == 1) return "/";
  return std::string(path.substr(0, start - 1));
}

// Leading separators of `name` are dropped only when there is a folder: "/a" and "/b" give "/a/b",
// but "" and "/b" give "/b", still absolute.
std::string join_path(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  out += name;
  return out;
}

namespace {

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> find_in_folder_nocase(std::string_view folder, std::string_view name) {
  std::string exact = join_path(folder, name);
  if (exists(exact)) return exact;
  // opendir fails on an empty name, so "." is opened instead; the result is still joined to the
  // `folder` given and stays a bare name.
  std::string folder_text = folder.empty() ? std::string(".") : std::string(folder);
  DIR* dir = opendir(folder_text.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (iequals(entry->d_name, name)) {
      found = join_path(folder, entry->d_name);
      break;
    }
  }
  closedir(dir);
  return found;
}

std::optional<std::string> find_path_nocase(std::string_view path) {
  std::string native = to_native_separators(path);
  if (native.empty()) return std::nullopt;
  if (exists(native)) return native;

  std::vector<std::string_view> components;
  std::string_view rest = native;
  // An absolute path starts from the root and a relative one from "", which find_in_folder_nocase
  // reads as the current folder. With "data/ws.ini" on disk, "Data/WS.INI" resolves to "data",
  // then "data/ws.ini".
  std::string resolved = rest.front() == '/' ? "/" : "";
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    // Doubled and trailing slashes leave empty parts, which are dropped: "/a//b/" gives "a" and
    // "b".
    if (!part.empty()) components.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (std::string_view part : components) {
    // These are steps, not names to match, so they are appended as they stand and the system
    // resolves them in the next lookup.
    if (part == "." || part == "..") {
      resolved = join_path(resolved, part);
      continue;
    }
    std::optional<std::string> next = find_in_folder_nocase(resolved, part);
    if (!next) return std::nullopt;
    resolved = *next;
  }
  return resolved;
}

}  // namespace platform
