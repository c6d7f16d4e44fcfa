// OpenGCMSFile and SRDefaultDlg over the job library's dialogs.
#include "jobs/services/dialog_exports.h"

#include <optional>
#include <string>

#include "jobs/services/caller_buffer.h"
#include "jobs/services/data_file_probes.h"
#include "jobs/services/job_dialogs.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace brenix {
namespace {

constexpr int kPathTooLong = 4;
constexpr int kNoDefaultValues = -1;
constexpr int kApplyToOpenSettings = 1047;  // the radio button of the settings now open

// The data path of a chosen entry: a data folder leads to its data file, found without regard to
// case; a header-file folder to its _HEADER.INF.
std::string chosen_data_path(const std::string& folder, const std::string& name) {
  // The folder is joined as it stands, so it must already end with a separator.
  std::string path = folder + name;
  // The data-folder test comes first, so a folder that passes both tests leads to its DATA.MS.
  // When the search finds no entry, the capitalised name is joined instead. A path that passes
  // neither test is returned unchanged.
  if (IsDataMsDirectory(path, true)) {
    std::optional<std::string> data = platform::find_in_folder_nocase(path, "DATA.MS");
    return data ? *data : platform::join_path(path, "DATA.MS");
  }
  if (IsHeaderInfDirectory(path, true)) {
    std::optional<std::string> header = platform::find_in_folder_nocase(path, "_HEADER.INF");
    return header ? *header : platform::join_path(path, "_HEADER.INF");
  }
  return path;
}

}  // namespace
}  // namespace brenix

int OpenGCMSFile(void*, char* path, const char* ini_file, int* length, int* type, int* new_window) {
  using namespace brenix;
  const JobDialogs* dialogs = shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->data_file || path == nullptr || length == nullptr)
    return kCancelled;
  DataFileRequest request;
  request.start_path = path;
  request.data_file_type = type != nullptr ? *type : -1;
  request.ini_file = ini_file != nullptr ? ini_file : "";
  request.show_new_window = new_window != nullptr && *new_window == 1;
  std::optional<DataFileChoice> choice = dialogs->data_file(request);
  // Cancelling returns before any of the caller's variables is written.
  if (!choice) return kCancelled;
  // The flag and the type are stored before the path is copied, so both already hold the new
  // choice when the path does not fit and 4 is returned.
  if (new_window != nullptr) *new_window = choice->new_window ? 1 : 0;
  if (type != nullptr) *type = choice->data_file_type;
  for (const std::string& name : choice->names)
    if (!copy_to_buffer(chosen_data_path(choice->folder, name), path, length)) return kPathTooLong;
  return kDone;
}

int SRDefaultDlg(void*, void*) {
  using namespace brenix;
  const JobDialogs* dialogs = shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->default_values) return kNoDefaultValues;
  std::optional<DefaultValuesChoice> choice = dialogs->default_values();
  if (!choice) return kNoDefaultValues;
  // The action gives the leading digit and the scope its scale: action 2 becomes 20 for the open
  // settings and 200 otherwise. Every radio button other than 1047 counts as all settings.
  return choice->action * (choice->apply_to == kApplyToOpenSettings ? 10 : 100);
}
