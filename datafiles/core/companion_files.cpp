// Finding, opening and handing over the companion files of each multi-file format.
#include "datafiles/core/companion_files.h"

#include <cstring>
#include <optional>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_set_names.h"
#include "datafiles/vendors/shimadzu/sh_dir_file.h"
#include "platform/paths.h"

namespace dorax {

namespace {

constexpr int kLastFunctionNumber = 100;  // "_func001" .. "_func100" are tried for an index file

// Companion slots of each format.
constexpr int kSingleCompanionSlot = 1;  // INCOS and Inficon index, EzChrom results, Grams TIC
constexpr int kFunctionsSlot = 1;        // ZezedIruz functions table, index file, data file
constexpr int kFunctionIndexSlot = 2;
constexpr int kFunctionDataSlot = 3;
constexpr int kStatisticsSlot = 1;  // Kratos statistics, exact masses, nominal masses, TIC
constexpr int kExactSlot = 2;
constexpr int kNominalSlot = 3;
constexpr int kTicSlot = 4;
constexpr int kShimadzuDirectorySlot = 1;

CompanionFiles* CompanionsOf(TGenericFile* object) {
  return dynamic_cast<CompanionFiles*>(object);
}

// Opens `path`, found without regard to case, as companion `slot`: the stream goes into the
// context, the stream and the path it was found at to the format object. False when it does not
// open or the object takes no companions.
bool Attach(ReadContext& context, int slot, const std::string& path) {
  CompanionFiles* companions = CompanionsOf(context.objects[0].get());
  if (companions == nullptr) return false;
  const std::string found = ExistingPathNoCase(path);
  std::unique_ptr<std::ifstream> input = OpenBinaryInput(found);
  if (input == nullptr) return false;
  companions->inputs[slot] = input.get();
  companions->paths[slot] = found;
  context.streams[slot] = std::move(input);
  return true;
}

// `path` up to the first "." of its file name (all of it when the name has none).
std::string CutAtFirstDot(const std::string& path) {
  const std::size_t name_start = platform::file_name_start(path);
  return path.substr(0, path.find('.', name_start));
}

// INCOS and Inficon: the data file is the main file, the index file its companion. A run named by
// its index file is opened at its data file.
bool OpenIndexedRun(ReadContext& context, std::string& main_path, const char* data_extension,
                    const char* index_extension) {
  const bool names_index = FindInFileName(main_path, index_extension) != std::string::npos;
  if (!names_index && FindInFileName(main_path, data_extension) == std::string::npos) return false;
  const std::string stem = CutAtFirstDot(main_path);
  if (names_index) main_path = ExistingPathNoCase(stem + data_extension);
  return Attach(context, kSingleCompanionSlot, stem + index_extension);
}

// The file of the same folder named "r" + the main file's name holds the peak results.
bool OpenEzChromResults(ReadContext& context, const std::string& main_path) {
  const std::size_t name_start = platform::file_name_start(main_path);
  return Attach(context, kSingleCompanionSlot,
                main_path.substr(0, name_start) + "r" + main_path.substr(name_start));
}

std::string FunctionFileName(const std::string& prefix, int number, const char* extension) {
  std::string digits = std::to_string(number);
  digits.insert(0, 3 - digits.size(), '0');
  return prefix + "_func" + digits + extension;
}

// The functions table beside "_header.txt", then the index and data file of the lowest function
// number whose index file exists.
bool OpenZezedIruzFunction(ReadContext& context, const std::string& main_path) {
  const std::size_t marker = FindInFileName(main_path, "_header.txt");
  if (marker == std::string::npos) return false;
  const std::string prefix = main_path.substr(0, marker);
  if (!Attach(context, kFunctionsSlot, prefix + "_functns.inf")) return false;
  for (int number = 1; number <= kLastFunctionNumber; ++number) {
    if (Attach(context, kFunctionIndexSlot, FunctionFileName(prefix, number, ".idx")))
      return Attach(context, kFunctionDataSlot, FunctionFileName(prefix, number, ".dat"));
  }
  return false;
}

// The statistics file is required; exact masses, else nominal masses, and the TIC when present.
bool OpenKratosRun(ReadContext& context, const std::string& main_path) {
  const std::size_t marker = FindInFileName(main_path, ".run");
  if (marker == std::string::npos) return false;
  const std::string base = main_path.substr(0, marker);
  if (!Attach(context, kStatisticsSlot, base + ".stats")) return false;
  const bool exact = Attach(context, kExactSlot, base + ".exact");
  Attach(context, kTicSlot, base + ".tic");
  if (!exact) Attach(context, kNominalSlot, base + ".nominal");
  return true;
}

bool OpenGramsChromatogram(ReadContext& context, const std::string& main_path) {
  const std::size_t marker = FindInFileName(main_path, ".spc");
  if (marker == std::string::npos) return false;
  return Attach(context, kSingleCompanionSlot, main_path.substr(0, marker) + ".cgm");
}

// The directory file, opened into slot 1 and read by the directory object at once, bound with a
// header request of the core's own, as every stream read is.
bool BindDirectory(ReadContext& context, TShDirFile& directory, const std::string& path) {
  std::unique_ptr<std::ifstream> input = OpenBinaryInput(ExistingPathNoCase(path));
  if (input == nullptr) return false;
  ReadRequest header_request{};
  header_request.numberFromOne = 1;
  header_request.operation = kOperationHeader;
  directory.request = &header_request;
  directory.BindInputStream(*input);
  directory.request = nullptr;
  context.streams[kShimadzuDirectorySlot] = std::move(input);
  return true;
}

// The record file a directory file names, taken only as a bare file name in the directory file's
// own folder (found without regard to case), so that a path stored in the file cannot lead
// elsewhere; empty when the name is not bare or no such file exists.
std::string NamedRecordFile(const std::string& directory_path, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  return platform::find_in_folder_nocase(platform::parent_folder(directory_path), name)
      .value_or(std::string());
}

// A Shimadzu run is a record file (".r..", the scans) and a directory file (".d..", the sample
// texts), told apart by the first letter after the first "." of the name. Given the directory
// file, the run opens at the record file the directory names, else at the name with "r" for "d";
// given the record file, the directory file is optional.
bool OpenShimadzuPair(ReadContext& context, std::string& main_path) {
  auto* directory = dynamic_cast<TShDirFile*>(context.objects[1].get());
  if (directory == nullptr) return false;
  const std::size_t dot = main_path.find('.', platform::file_name_start(main_path));
  if (dot == std::string::npos || dot + 1 == main_path.size()) return true;
  const char letter = LowerCase(main_path.substr(dot + 1, 1))[0];
  if (letter == 'd') {
    if (!BindDirectory(context, *directory, main_path)) return false;
    if (directory->GetFileType() != 101) return true;
    const std::string named = NamedRecordFile(main_path, directory->recordName);
    if (!named.empty() && OpenBinaryInput(named) != nullptr) {
      main_path = named;
    } else {
      main_path[dot + 1] = 'r';
      main_path = ExistingPathNoCase(main_path);
    }
    return true;
  }
  if (letter == 'r') {
    std::string directory_path = main_path;
    directory_path[dot + 1] = 'd';
    directory_path = ExistingPathNoCase(directory_path);
    if (BindDirectory(context, *directory, directory_path)) {
      directory->directoryName = directory_path;
      directory->recordName = main_path;
    }
  }
  return true;
}

}  // namespace

std::string PathSlot(const char* paths, int slot) {
  const char* text = paths + static_cast<std::size_t>(kPathSlotSize) * slot;
  return std::string(text, strnlen(text, kPathSlotSize));
}

bool OpenReadCompanions(std::int16_t id, std::string& main_path, ReadContext& context) {
  switch (id) {
    case kFormatShimadzu:
      return OpenShimadzuPair(context, main_path);
    case kFormatIncos:
      return OpenIndexedRun(context, main_path, ".mi", ".mx");
    case kFormatEzChrom:
      return OpenEzChromResults(context, main_path);
    case kFormatInficon:
      return OpenIndexedRun(context, main_path, ".acq", ".idx");
    case kFormatZezedIruz:
      return OpenZezedIruzFunction(context, main_path);
    case kFormatKratos:
      return OpenKratosRun(context, main_path);
    case kFormatGramsMs:
      return OpenGramsChromatogram(context, main_path);
    default:
      return true;
  }
}

bool TakesNamedCompanions(std::int16_t id) {
  return id == kFormatShimadzu || id == kFormatIncos || id == kFormatInficon || id == kFormatKratos;
}

bool OpenNamedCompanions(std::int16_t id, const char* paths, ReadContext& context) {
  switch (id) {
    case kFormatIncos:
    case kFormatInficon:
      return Attach(context, kSingleCompanionSlot, PathSlot(paths, kSingleCompanionSlot));
    case kFormatShimadzu: {
      auto* directory = dynamic_cast<TShDirFile*>(context.objects[1].get());
      if (directory == nullptr) return false;
      const std::string path = PathSlot(paths, kShimadzuDirectorySlot);
      if (!path.empty()) BindDirectory(context, *directory, path);
      return true;
    }
    case kFormatKratos:
      for (int slot = 1; slot < kContextSlots; ++slot) {
        const std::string path = PathSlot(paths, slot);
        if (!path.empty() && !Attach(context, slot, path)) return false;
      }
      return true;
    default:
      return true;
  }
}

bool OpenWriteCompanions(std::int16_t id, const std::string& path, WriteContext& context) {
  if (id != kFormatGramsMs) return true;
  CompanionFiles* companions = CompanionsOf(context.objects[0].get());
  const std::size_t dot = platform::extension_dot(path);
  if (companions == nullptr || dot == std::string::npos) return false;
  const std::string chromatogram = ExistingPathNoCase(path.substr(0, dot) + ".cgm");
  auto output = std::make_unique<std::ofstream>(chromatogram, std::ios::out | std::ios::binary);
  if (!output->is_open()) return false;
  companions->output = output.get();
  context.streams[kSingleCompanionSlot] = std::move(output);
  context.paths[kSingleCompanionSlot] = chromatogram;
  return true;
}

}  // namespace dorax
