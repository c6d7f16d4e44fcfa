// Parking the current final result and bringing a variant in its place.
#include "jobs/services/result_variants.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "jobs/services/result_names.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

constexpr const char* kVariantExtensions[] = {".FIO", ".FNN", ".FMN"};  // rotation order
constexpr int kVariantCount = 3;

bool rename_file(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

// Exchanges two files through a private temporary name in their folder; 0, or kRenameFailed with
// both files as they were.
int swap_files(const std::string& first, const std::string& second) {
  std::string folder = platform::parent_folder(first);
  std::optional<std::string> spare =
      platform::make_temp_file(folder.empty() ? "." : folder, ".rotate");
  if (!spare) return kRenameFailed;
  if (!rename_file(first, *spare)) {
    std::error_code error;
    std::filesystem::remove(*spare, error);
    return kRenameFailed;
  }
  if (!rename_file(second, first)) {
    rename_file(*spare, first);
    return kRenameFailed;
  }
  if (rename_file(*spare, second)) return 0;
  rename_file(first, second);
  rename_file(*spare, first);
  return kRenameFailed;
}

}  // namespace

int RenameResult(const char* fin_path, int mode) {
  if (fin_path == nullptr) return kRenameFailed;
  std::string native = platform::to_native_separators(fin_path);
  if (!platform::iequals(platform::path_extension(native), "FIN")) return kRenameNotFinalResult;
  std::optional<std::string> current = brenix::find_result_file(native, ".FIN");
  if (!current) return kRenameFailed;

  // Parking place: the first free variant; with all three taken, X.FIO.
  int parking = -1;
  for (int i = 0; i < kVariantCount && parking < 0; ++i)
    if (!brenix::find_result_file(native, kVariantExtensions[i])) parking = i;
  bool select = mode >= 0 && mode < kVariantCount;

  if (parking < 0) {
    if (select && mode == 0) return swap_files(*current, *brenix::find_result_file(native, ".FIO"));
    std::error_code error;
    std::filesystem::remove(*brenix::find_result_file(native, ".FIO"), error);
    if (error) return kRenameFailed;
    parking = 0;
  }
  std::string parked =
      std::string(platform::strip_extension(*current)) + kVariantExtensions[parking];

  // The parking place itself may be selected (mode 0 right after an analysis): X.FIN comes back.
  std::optional<std::string> selected;
  if (select) {
    selected = mode == parking ? std::optional<std::string>(parked)
                               : brenix::find_result_file(native, kVariantExtensions[mode]);
    if (!selected) return kRenameFailed;
  }
  if (!rename_file(*current, parked)) return kRenameFailed;
  if (!select || rename_file(*selected, *current)) return 0;
  rename_file(parked, *current);
  return kRenameFailed;
}
