// The file probes of the data-file types in the order IsFileGood runs them, and the folder probes
// of Agilent .D folders and header-file instrument folders.
#include "jobs/services/data_file_probes.h"

#include <cctype>
#include <cstring>
#include <fstream>

#include "jobs/services/caller_buffer.h"
#include "outside/gateway/gcms_gate.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace brenix {
namespace {

constexpr int kFolderAttribute = 16;            // GetFileAtrib's answer for a folder
constexpr std::size_t kShortestVendorPath = 5;  // ".ACQ", ".SMS", ".XMS" need a name before them
constexpr std::size_t kVarianMsHeader = 180;    // bytes the Varian MS / Finnigan GCQ test reads
constexpr std::size_t kVarianMsMarkOffset = 176;
constexpr std::size_t kItdsHeader = 50;  // bytes the Finnigan ITDS test reads
constexpr std::size_t kItdsZeroFrom = 32;
constexpr std::size_t kItdsZeroTo = 48;  // inclusive

// Up to `count` first bytes of the file; fewer when it is shorter or cannot be read.
std::string first_bytes(const std::string& path, std::size_t count) {
  std::ifstream file;
  platform::open_regular_file(path, file);
  std::string bytes(count, '\0');
  if (!file) return {};
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

bool starts_with_bytes(const std::string& bytes, std::string_view expected) {
  return bytes.size() >= expected.size() &&
         std::memcmp(bytes.data(), expected.data(), expected.size()) == 0;
}

bool exists_nocase(const std::string& path) {
  return platform::find_path_nocase(path).has_value();
}

// The first four bytes of an Agilent MS data file.
bool agilent_ms_magic(const std::string& path) {
  std::string bytes = first_bytes(path, 4);
  return starts_with_bytes(bytes, std::string_view("\x01\x32\x00\x00", 4)) ||
         starts_with_bytes(bytes, std::string_view("\x01\x32\x20\x20", 4));
}

bool varian_header(const std::string& path) {
  return starts_with_bytes(first_bytes(path, 2), std::string_view("\x1c\x00", 2));
}

bool IsAcqFile(const std::string& path, bool name_only) {
  if (path.size() < kShortestVendorPath || !platform::iends_with(path, ".ACQ")) return false;
  if (!exists_nocase(path.substr(0, path.size() - 4) + ".IDX")) return false;
  return name_only ||
         starts_with_bytes(first_bytes(path, 4), std::string_view("\xce\xfa\xca\xca", 4));
}

bool IsSmsFile(const std::string& path, bool name_only) {
  if (path.size() < kShortestVendorPath || !platform::iends_with(path, ".SMS")) return false;
  return name_only || varian_header(path);
}

bool IsXmsFile(const std::string& path, bool name_only) {
  if (path.size() < kShortestVendorPath || !platform::iends_with(path, ".XMS")) return false;
  return name_only || varian_header(path);
}

bool IsXcaliburFile(const std::string& path, bool name_only) {
  return IsXclbr(path.c_str(), name_only ? 1 : 0) != 0;
}

// Varian MS files (type 7) and Finnigan GCQ files (type 4) share the name and the header test.
bool IsMsFileType7(const std::string& path, bool name_only) {
  if (!platform::iends_with(path, ".MS")) return false;
  if (name_only) return true;
  std::string bytes = first_bytes(path, kVarianMsHeader);
  return bytes.size() == kVarianMsHeader && bytes[0] == 0 && bytes[kVarianMsMarkOffset] == 16;
}
constexpr auto* IsMsFileType4 = IsMsFileType7;

bool IsMsfFile(const std::string& path, bool name_only) {
  if (!platform::iends_with(path, ".MSF")) return false;
  if (name_only) return true;
  std::string bytes = first_bytes(path, 5);
  return bytes.size() == 5 && bytes[4] == 8;
}

bool IsCdfFile(const std::string& path, bool) {
  return platform::iends_with(path, ".CDF");
}

bool IsDatFile(const std::string& path, bool name_only) {
  if (!platform::iends_with(path, ".DAT")) return false;
  if (name_only) return true;
  std::string bytes = first_bytes(path, kItdsHeader);
  if (bytes.size() != kItdsHeader || (bytes[0] != 0 && bytes[0] != 1)) return false;
  for (std::size_t i = kItdsZeroFrom; i <= kItdsZeroTo; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

bool IsMiFile(const std::string& path, bool) {
  return platform::iends_with(path, ".MI");
}

// Shimadzu files end in ".R" and two digits (".R01").
bool IsRnnFile(const std::string& path, bool name_only) {
  if (path.size() < 4) return false;
  std::string_view end = std::string_view(path).substr(path.size() - 4);
  if (end[0] != '.' || platform::to_upper_ascii(end[1]) != 'R' ||
      !std::isdigit(static_cast<unsigned char>(end[2])) ||
      !std::isdigit(static_cast<unsigned char>(end[3])))
    return false;
  return name_only || starts_with_bytes(first_bytes(path, 2), "OA") ||
         starts_with_bytes(first_bytes(path, 2), "OB");
}

bool IsMzXmlFile(const std::string& path, bool name_only) {
  return IsMZXML(path.c_str(), name_only ? 1 : 0) != 0;
}

// Shrader/GCMate and JEOL/Shrader files share the name and the header test.
bool IsLrpFile(const std::string& path, bool name_only) {
  if (!platform::iends_with(path, ".LRP")) return false;
  if (name_only) return true;
  std::string bytes = first_bytes(path, 8);
  return starts_with_bytes(bytes, std::string_view("\x01\x00\x00\x00"
                                                   "AAAC",
                                                   8)) ||
         starts_with_bytes(bytes, std::string_view("\x01\x00\x00\x00"
                                                   "AAAD",
                                                   8));
}

bool IsHpMsFile(const std::string& path, bool name_only) {
  if (!platform::iends_with(path, ".MS")) return false;
  return name_only || agilent_ms_magic(path);
}

bool IsRunFile(const std::string& path, bool) {
  return platform::iends_with(path, ".RUN");
}

struct FileProbe {
  int type;
  bool (*accepts)(const std::string& path, bool name_only);
};

// In the order of the full probe; with every type expected the last accepting probe wins, so an
// .LRP file gives 16, an .MS file passing the 180-byte test 4, and an Agilent .MS file 10.
constexpr FileProbe kFileProbes[] = {
    {13, IsAcqFile},    {14, IsSmsFile}, {18, IsXmsFile},  {12, IsXcaliburFile},
    {7, IsMsFileType7}, {1, IsMsfFile},  {2, IsCdfFile},   {3, IsDatFile},
    {4, IsMsFileType4}, {5, IsMiFile},   {6, IsRnnFile},   {19, IsMzXmlFile},
    {15, IsLrpFile},    {16, IsLrpFile}, {10, IsHpMsFile}, {17, IsRunFile},
};

}  // namespace

int file_type_of(const std::string& path, int expected_type, bool name_only) {
  int answer = kNoDataFileType;
  for (const FileProbe& probe : kFileProbes) {
    if (expected_type != kAnyDataFileType && expected_type != probe.type) continue;
    if (probe.accepts(path, name_only)) answer = probe.type;
  }
  return answer;
}

namespace {

int run_folder_probes(const std::string& folder, int expected_type, bool name_only) {
  int answer = kNoDataFileType;
  if (expected_type == 0 || expected_type == kAnyDataFileType) {
    if (IsDataMsDirectory(folder, name_only)) {
      if (expected_type == 0) return 0;
      answer = 0;
    }
  }
  bool header_type = expected_type == 0 || expected_type == kAnyDataFileType ||
                     expected_type == 8 || expected_type == 9 || expected_type == 11;
  if (header_type && IsHeaderInfDirectory(folder, name_only))
    answer = (expected_type == 9 || expected_type == 11) ? expected_type : 8;
  return answer;
}

}  // namespace

// An Agilent data folder: its name ends in ".D" and it holds a readable DATA.MS of the MS format.
bool IsDataMsDirectory(const std::string& folder, bool quick) {
  if (!platform::iends_with(folder, ".D")) return false;
  std::optional<std::string> data = platform::find_in_folder_nocase(folder, "DATA.MS");
  if (!data || !platform::can_open_regular_file(*data)) return false;
  return quick || agilent_ms_magic(*data);
}

// A PerkinElmer, Micromass or MassLynx folder holds _header.txt, or else _header.inf.
bool IsHeaderInfDirectory(const std::string& folder, bool) {
  for (const char* name : {"_header.txt", "_header.inf"}) {
    std::optional<std::string> header = platform::find_in_folder_nocase(folder, name);
    if (header && platform::can_open_regular_file(*header)) return true;
  }
  return false;
}

std::string containing_folder(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos || slash == 0) return std::string(path);
  return std::string(path.substr(0, slash));
}

int probe_data_file(std::string_view path, int expected_type, bool name_only) {
  std::string native = platform::to_native_separators(path);
  if (native.empty()) return kNoDataFileType;
  std::string folder = native;
  if (!platform::folder_exists(native)) {
    int answer = file_type_of(native, expected_type, name_only);
    if (answer != kNoDataFileType) return answer;
    folder = containing_folder(native);
  }
  return run_folder_probes(folder, expected_type, name_only);
}

}  // namespace brenix

int IsFileGood(const char* path, int expected_type, int name_only) {
  if (path == nullptr) return brenix::kNoDataFileType;
  return brenix::probe_data_file(path, expected_type, name_only != 0);
}

int GetFileAtrib(const char* path) {
  return path != nullptr && platform::folder_exists(platform::to_native_separators(path))
             ? brenix::kFolderAttribute
             : 0;
}

int IsPerkinElmer(char* path) {
  if (path == nullptr) return 0;
  std::string_view text(path);
  auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_space(text.back()) || text.back() == '\\' || text.back() == '/'))
    text.remove_suffix(1);
  std::string trimmed = platform::to_native_separators(text);
  // The trimmed path is never longer than the caller's text, so it fits where that text was.
  std::memcpy(path, trimmed.c_str(), trimmed.size() + 1);
  if (trimmed.empty()) return 0;

  std::string folder =
      platform::folder_exists(trimmed) ? trimmed : brenix::containing_folder(trimmed);
  for (const char* name : {"_HEADER.INF", "_HEADER.TXT"}) {
    std::optional<std::string> header = platform::find_in_folder_nocase(folder, name);
    if (!header || !platform::file_exists(*header)) continue;
    if (brenix::copy_path_to_buffer(*header, path)) return 1;
    std::memcpy(path, trimmed.c_str(), trimmed.size() + 1);
    return 0;
  }
  return 0;
}
