// The gateway stand-in. It reads mzXML and mzData runs (their MS level 1 scans) as objects kept
// in a handle table; the vendor readers behind the real gateway (PerkinElmer, Micromass/MassLynx,
// Xcalibur) are not available on this platform, so those types answer failure, which is what
// callers expect of a missing component.
#include "outside/gateway/gcms_gate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outside/gateway/mz_probe.h"
#include "outside/gateway/mz_run.h"
#include "outside/gateway/scan_points.h"
#include "platform/files.h"

namespace {

constexpr int kFailure = -1;
constexpr int kMzRunType = 19;  // DataFileType of mzXML and mzData files

// The run that the last header call read, with the status its file had then. The callers read a
// file's header and then open it; the open takes this run while the file is unchanged, so that the
// file is parsed once.
struct HeaderRun {
  std::string path;
  platform::FileStatus status;
  std::unique_ptr<MzRun> run;
};

// The open objects; handle h names objects[h - 1]. Handles are never reused, so a closed handle
// stays invalid.
struct GateState {
  std::vector<std::unique_ptr<MzRun>> objects;
  HeaderRun header_run;
};

GateState& gate_state() {
  static GateState state;
  return state;
}

MzRun* object_of(int handle) {
  auto& objects = gate_state().objects;
  if (handle < 1 || static_cast<std::size_t>(handle) > objects.size()) return nullptr;
  return objects[static_cast<std::size_t>(handle) - 1].get();
}

void copy_cut(const std::string& text, char* out, int capacity) {
  if (out == nullptr || capacity <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The run of the file at `path`: the one its header call read when the file has not changed
// since, else read now; null when the file does not read.
std::unique_ptr<MzRun> run_of(const std::string& path) {
  HeaderRun kept = std::move(gate_state().header_run);
  gate_state().header_run = {};
  if (kept.run != nullptr && kept.path == path) {
    const std::optional<platform::FileStatus> status = platform::file_status(path);
    if (status && platform::same_file_version(*status, kept.status)) return std::move(kept.run);
  }
  auto run = std::make_unique<MzRun>();
  return read_mz_run(path, *run) ? std::move(run) : nullptr;
}

}  // namespace

int read_gcmsObjHeader(DataFileContext* data, int data_file_type, char* description, int capacity) {
  if (description != nullptr && capacity > 0) description[0] = '\0';
  gate_state().header_run = {};
  if (data == nullptr || data->path == nullptr || data_file_type != kMzRunType) return kFailure;
  const std::string path = data->path;
  // The status before the read: a file changed while it is read differs from it at the open.
  const std::optional<platform::FileStatus> status = platform::file_status(path);
  auto run = std::make_unique<MzRun>();
  if (!status || !read_mz_run(path, *run)) return kFailure;
  data->scan_count = static_cast<std::int32_t>(run->scans.size());
  // A run has at least one scan here; a scan behind a later time is unreadable, and the last time
  // is the latest.
  data->first_time = run->scans.front().minutes;
  data->last_time =
      std::max_element(run->scans.begin(), run->scans.end(), [](const MzScan& a, const MzScan& b) {
        return a.minutes < b.minutes;
      })->minutes;
  copy_cut(run->sample_name.empty() ? file_name_of(path) : run->sample_name, description, capacity);
  gate_state().header_run = {path, *status, std::move(run)};
  return 0;
}

int open_gcmsObj(int* handle, int data_file_type, const char* path) {
  if (handle == nullptr) return kFailure;
  *handle = 0;
  if (path == nullptr || data_file_type != kMzRunType) return kFailure;
  std::unique_ptr<MzRun> run = run_of(path);
  if (run == nullptr) return kFailure;
  auto& objects = gate_state().objects;
  objects.push_back(std::move(run));
  *handle = static_cast<int>(objects.size());
  return 0;
}

int read_gcmsObjScan(DataFileContext* data, int handle, int scan) {
  const MzRun* run = object_of(handle);
  if (data == nullptr || run == nullptr || scan < 0 ||
      static_cast<std::size_t>(scan) >= run->scans.size())
    return kFailure;
  const MzScan& read = run->scans[static_cast<std::size_t>(scan)];
  if (!read.readable) return kFailure;
  data->scan_time = read.minutes;
  store_scan_points(*data, read.masses.data(), read.abundances.data(),
                    static_cast<int>(read.masses.size()));
  return 0;
}

int close_gcmsObj(int handle) {
  if (object_of(handle) == nullptr) return kFailure;
  gate_state().objects[static_cast<std::size_t>(handle) - 1].reset();
  return 0;
}

int CleanOnexitXclbr() {
  for (auto& object : gate_state().objects) object.reset();
  gate_state().header_run = {};
  return 0;
}

int IsXclbr(const char*, int) {
  return 0;
}

int IsMZXML(const char* path, int name_only) {
  return path != nullptr && is_mz_run_file(path, name_only != 0) ? 1 : 0;
}
