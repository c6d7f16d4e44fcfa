// The result-file options and the deletion of result files after an analysis.
#include "jobs/services/result_deletion.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "jobs/services/caller_buffer.h"
#include "jobs/services/job_dialogs.h"
#include "jobs/services/message_boxes.h"
#include "jobs/services/result_names.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace brenix {
namespace {

// Removes a run's result files after an analysis, either silently by two stored flags or after
// asking the user. DeleteResults reads the flags from the ini file, asks when they call for it,
// and can pass through the options dialog, whose accepted choices are written back before they are
// acted on. SettingDeleteResults opens the same dialog by itself and deletes nothing. Both use one
// ini section, so a choice made in either governs the next analysis.
constexpr const char* kSection = "DA-ZIDO PARMS";
constexpr const char* kResultExtensions[] = {".FIN", ".ELU", ".RES"};  // deleted in this order
constexpr const char* kDeleteCaption = "Delete Result Files for ";
constexpr const char* kDeleteQuestion =
    "KELVO generates two files containing results for each analysis of a GC/MS data file.\r\n\r\n"
    "Would you like to delete these files now?\r\n\r\n"
    "(Select 'Keep' if you are searching VORN Library!)";

// The options dialog on `options`; a dialog that cannot be shown ends like Cancel.
bool run_options_dialog(CDelResSetting& options) {
  const JobDialogs* dialogs = shown_job_dialogs();
  return dialogs != nullptr && dialogs->result_options && dialogs->result_options(options);
}

// Read-only files, folders and files that cannot be opened fail here, which keeps them from being
// deleted.
bool readable_and_writable(const std::string& path) {
  std::optional<platform::FileStatus> status = platform::file_status(path);
  return status && !status->is_folder && status->writable && platform::can_open_regular_file(path);
}

int read_flag(const std::string& ini_file, const char* key, int default_value) {
  return platform::profile_read_int(ini_file, kSection, key, default_value);
}

void write_flag(const std::string& ini_file, const char* key, int value) {
  platform::profile_write_string(ini_file, kSection, key, value != 0 ? "1" : "0");
}

std::string help_path(const std::string& ini_file) {
  return platform::profile_read_string(ini_file, kSection, "PATHTOHELP", "");
}

}  // namespace

CDelResSetting CDelResSetting::from_keys(int show_clean_dialog, int yes_to_delete,
                                         int read_last_open, std::string help_path) {
  CDelResSetting options;
  // The show flag goes first: show 1 asks whatever the other flag says, show 0 with yes 1 deletes,
  // and show 0 with yes 0 keeps.
  options.action = show_clean_dialog == 1 ? kAsk : yes_to_delete == 1 ? kDelete : kKeep;
  options.start_with_last_file = read_last_open != 0;
  options.help_path = std::move(help_path);
  return options;
}

void delete_result_files(std::string_view data_path) {
  std::string fin = final_result_path(data_path, nullptr);
  for (const char* extension : kResultExtensions) {
    std::optional<std::string> result = find_result_file(fin, extension);
    // A missing or protected file is skipped and the remaining extensions are still tried.
    if (!result || !readable_and_writable(*result)) continue;
    std::error_code error;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // stop the loop.
    std::filesystem::remove(*result, error);
  }
}

}  // namespace brenix

// Returns 1 once the question has been put, whatever the answer, and 0 otherwise, even after a
// silent deletion.
int DeleteResults(void* window, const char* ini_file, const char* data_path) {
  using brenix::CDelResSetting;
  if (ini_file == nullptr || data_path == nullptr) return 0;
  std::string ini(ini_file);
  // With neither key in the ini file the defaults 1 and 0 lead to the question.
  int show_clean_dialog = brenix::read_flag(ini, "SHOWCLEANDIALOG", 1);
  int yes_to_delete = brenix::read_flag(ini, "YESTODELETE", 0);
  if (show_clean_dialog == 0) {
    if (yes_to_delete != 0) brenix::delete_result_files(data_path);
    return 0;
  }
  std::optional<std::string> fin =
      brenix::find_result_file(brenix::final_result_path(data_path, nullptr), ".FIN");
  // The question depends on the ".FIN" file alone; leftover files of the other kinds do not bring
  // it up.
  if (!fin || !brenix::readable_and_writable(*fin)) return 0;

  char name[brenix::kPathCapacity + 1];
  BuildFileName(data_path, name);
  int choice = brenix::ask_choice(window, std::string(brenix::kDeleteCaption) + name,
                                  brenix::kDeleteQuestion, {"Delete", "Options...", "Keep"});
  if (choice == brenix::kFirstChoice) {
    brenix::delete_result_files(data_path);
  } else if (choice == brenix::kSecondChoice) {
    // The 0 stands in for READLASTOPEN, which is neither read nor written on this path, so its
    // stored value survives.
    CDelResSetting options =
        CDelResSetting::from_keys(show_clean_dialog, yes_to_delete, 0, brenix::help_path(ini));
    // Cancelling leaves both the ini file and the result files as they were.
    if (brenix::run_options_dialog(options)) {
      brenix::write_flag(ini, "SHOWCLEANDIALOG", options.show_clean_dialog());
      brenix::write_flag(ini, "YESTODELETE", options.yes_to_delete());
      if (options.yes_to_delete() == 1) brenix::delete_result_files(data_path);
    }
  }
  return 1;
}

int SettingDeleteResults(void*, const char* ini_file) {
  using brenix::CDelResSetting;
  if (ini_file == nullptr) return 0;
  std::string ini(ini_file);
  CDelResSetting options = CDelResSetting::from_keys(
      brenix::read_flag(ini, "SHOWCLEANDIALOG", 1), brenix::read_flag(ini, "YESTODELETE", 0),
      brenix::read_flag(ini, "READLASTOPEN", 0), brenix::help_path(ini));
  // Nothing is written unless the dialog is accepted, so 0 means that the stored options are
  // unchanged.
  if (!brenix::run_options_dialog(options)) return 0;
  brenix::write_flag(ini, "SHOWCLEANDIALOG", options.show_clean_dialog());
  brenix::write_flag(ini, "YESTODELETE", options.yes_to_delete());
  brenix::write_flag(ini, "READLASTOPEN", options.start_with_last_file ? 1 : 0);
  return 1;
}
