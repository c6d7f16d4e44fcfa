// The data-file dialog road and the choice of a data file for a context.
#include "main/shell/files/data_file_choice.h"

#include <utility>

#include "jobs/services/data_file_probes.h"
#include "jobs/services/dialog_exports.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/results/result_options.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/files/path_parts.h"
#include "main/shell/files/recent_files.h"
#include "platform/files.h"

namespace {

// Makes a data file current for a context, either from a given path or through a replaceable
// dialog. A readable path is taken at once; an unreadable one is probed for its type, which picks
// the dialog to show. Both ways store the data path and LASTDATA first and then apply the
// instrument settings, because those are derived from the stored path. The old results are put up
// for deletion before the path changes, and the recent list is filled last.
constexpr int kPathBuffer = 260;  // the job library's path buffers

DataFileDialog& data_file_dialog() {
  // One dialog for the whole program, created empty on first use; select_data_file treats an empty
  // one as cancelled.
  static DataFileDialog dialog;
  return dialog;
}

bool folder_dialog_type(int dialog_type) {
  return dialog_type == kDataDialogFolder ||
         dialog_type == kDataDialogFolder + kDataDialogKeepPrevious;
}

// The title of the dialog for a data-file type and whether that type is a folder format; no
// title for the types that get no dialog.
struct DataDialogKind {
  const char* title;
  bool folder;
};

// Covers the types -1 to 19, where -1 shares the folder dialog of 0. A number outside that range
// gets a null title, on which choose_data_file gives up.
DataDialogKind data_dialog_kind(int data_file_type) {
  switch (data_file_type) {
    case -1:
    case 0:
      return {"Select GC/MS Data (*.D)", true};
    case 1:
      return {"Select GC/MS Data (*.MSF)", false};
    case 2:
      return {"Select GC/MS Data (*.CDF)", false};
    case 3:
      return {"Select GC/MS Data (*.DAT)", false};
    case 5:
      return {"Select GC/MS Data (*.MI)", false};
    case 6:
      return {"Select GC/MS Data (*.D*)", false};
    case 8:
    case 9:
    case 11:
      return {"Select GC/MS Data ", true};
    case 12:
      return {"Select GC/MS Data (*.RAW)", false};
    case 13:
      return {"Select GC/MS Data (*.ACQ)", false};
    case 14:
      return {"Select GC/MS Data (*.SMS)", false};
    case 15:
    case 16:
      return {"Select GC/MS Data (*.LRP)", false};
    case 17:
      return {"Select GC/MS Data (*.RUN)", false};
    case 18:
      return {"Select GC/MS Data (*.XMS)", false};
    case 19:
      return {"Select GC/MS Data (*.*)", false};
    case 4:
    case 7:
    case 10:
      return {"Select GC/MS Data (*.MS)", false};
    default:
      return {nullptr, false};
  }
}

// The path becomes the data path and LASTDATA.
void take_data_path(AnalysisContext* context, const std::string& path) {
  set_context_path(context->data_path, path.c_str());
  write_string_setting(context->ini_file, kMainSection, "LASTDATA", context->data_path);
}

void add_recent(RecentFiles* recent, const AnalysisContext& context) {
  if (recent != nullptr) recent->add(context.data_path, context.ini_file, kRecentFilesSection);
}

}  // namespace

DataFileDialog install_data_file_dialog(DataFileDialog dialog) {
  return std::exchange(data_file_dialog(), std::move(dialog));
}

int job_library_data_file_dialog(void* owner, std::string* path, const char* ini_file,
                                 int* data_file_type, int* new_window) {
  char buffer[kPathBuffer + 1] = {};
  // std::string::copy adds no NUL, so the zeroed extra byte is what ends a path cut at 260
  // characters.
  path->copy(buffer, kPathBuffer);
  int length = kPathBuffer;
  const int answer = OpenGCMSFile(owner, buffer, ini_file, &length, data_file_type, new_window);
  if (answer == 1) *path = buffer;
  return answer;
}

std::string data_start_folder(const AnalysisContext& context, int dialog_type) {
  std::string folder = context.data_path;
  if (!folder.empty()) {
    // For "/data/run.D/data.ms" the first cut leaves "/data/run.D"; a folder dialog type cuts
    // again to "/data", the folder that holds the run.
    cut_to_folder(folder);
    if (folder_dialog_type(dialog_type)) cut_to_folder(folder);
  }
  // A data path that is a bare file name also ends up here, its cut having left nothing.
  if (folder.empty() || !platform::folder_exists(folder)) folder = context.program_folder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int select_data_file(void* owner, const char* title, int dialog_type, AnalysisContext* context,
                     int* new_window) {
  (void)title;  // the job library's dialog names its own title
  // Taking 20 off leaves 0 or 4 for the four valid types. The range test is needed as well, since
  // 44 % 20 is also 4 and -20 % 20 is 0.
  const int base_type = dialog_type % kDataDialogKeepPrevious;
  if (dialog_type < 0 || dialog_type > kDataDialogFile + kDataDialogKeepPrevious ||
      (base_type != kDataDialogFolder && base_type != kDataDialogFile))
    return 0;
  std::string path = data_start_folder(*context, dialog_type);
  int type = context->data_file_type;
  int window_choice = *new_window;
  const DataFileDialog& dialog = data_file_dialog();
  const int answer = dialog ? dialog(owner, &path, context->ini_file, &type, &window_choice) : 0;
  context->data_file_type = type;
  *new_window = window_choice;
  if (answer != 1) return 0;
  // The old results are put up for deletion just when the new file replaces the old one: dialog
  // type 0 or 4 and no new window.
  if (dialog_type < kDataDialogKeepPrevious && window_choice == 0)
    delete_results_callback(owner, 0, 0, 0);
  // IsPerkinElmer works on a writable copy of at most 259 characters; on answer 1 that copy, not
  // the picked path, becomes the data path.
  char header[kPathBuffer] = {};
  path.copy(header, kPathBuffer - 1);
  take_data_path(context, IsPerkinElmer(header) == 1 ? std::string(header) : path);
  return 1;
}

int choose_data_file(void* owner, const char* path, AnalysisContext* context, int keep_previous,
                     RecentFiles* recent, int* new_window) {
  if (path != nullptr && *path != '\0') {
    if (platform::regular_file_exists(path)) {
      if (keep_previous == 0) delete_results_callback(owner, 0, 0, 0);
      take_data_path(context, path);
      apply_data_file_instrument(context);
      add_recent(recent, *context);
      return 1;
    }
    // The type of the path that cannot be read decides the dialog; the data path stays.
    const std::string previous = context->data_path;
    // The probe reads the path from the context, so the path is stored there for the call and put
    // back after it; the detected type remains.
    set_context_path(context->data_path, path);
    detect_data_type(context);
    set_context_path(context->data_path, previous.c_str());
  }
  const DataDialogKind kind = data_dialog_kind(context->data_file_type);
  if (kind.title == nullptr) return 0;
  const int dialog_type = (kind.folder ? kDataDialogFolder : kDataDialogFile) +
                          (keep_previous != 0 ? kDataDialogKeepPrevious : 0);
  const int answer = select_data_file(owner, kind.title, dialog_type, context, new_window);
  if (answer == 0) return 0;
  apply_data_file_instrument(context);
  // The file has been probed again by now, so a negative type means that no format matched, and
  // the file stays out of the recent list.
  if (context->data_file_type < 0) {
    show_error_message(owner, kAnalysisCaption, kCodeNoDataFile);
    return 0;
  }
  add_recent(recent, *context);
  return answer;
}
