// Filter lists and the file-selection dialogs.
#include "main/shell/files/file_selection.h"

#include <optional>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/shell/dialogs/search_path_dialog.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/path_parts.h"
#include "platform/ascii_text.h"
#include "platform/common_dialogs.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// Turns a dialog type number into the matching file question and stores the answer where that type
// keeps it. Data-file types are handed on to select_data_file, the search program's folder is
// asked for in a loop, and the remaining types build a request from a filter list, a first entry
// and a start path. A results file goes into the context, while libraries, INI and calibration
// files go out through `dialog_path`.
constexpr const char* kLibraryFilters =
    "MS Library (*.MSL)|*.MSL|Simple MS Library (*.MSP)|*.MSP|All Files (*.*)|*.*|";
constexpr const char* kCalibrationFilters = "RI Calib. Data (*.CAL)|*.CAL|All Files (*.*)|*.*|";
constexpr const char* kInternalStandardFilters =
    "Internal Standard (*.ISL)|*.ISL|All Files (*.*)|*.*|";
constexpr const char* kExternalStandardFilters =
    "External Standard (*.CSL)|*.CSL|All Files (*.*)|*.*|";
constexpr const char* kResultFilters = "Result Data (*.FIN)|*.FIN|All Files (*.*)|*.*|";
constexpr const char* kIniFilters = "INI File (*.INI)|*.INI|All Files (*.*)|*.*|";
constexpr const char* kDefaultIniName = "dazido.ini";
constexpr const char* kSearchProgramFile = "VORNMS$.EXE";
constexpr int kLibraryKindMsl = 2;
constexpr int kLibraryKindMsp = 4;

// The "name (pattern)" texts of the list, in order.
std::vector<std::string> filter_entries(std::string_view list) {
  std::vector<std::string_view> parts;
  while (!list.empty()) {
    const std::size_t bar = list.find('|');
    parts.push_back(list.substr(0, bar));
    // A list without a closing bar ends here; with one, the remainder becomes empty and the loop
    // stops without adding an empty part.
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  std::vector<std::string> entries;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string name(platform::trim_blanks(parts[i]));
    const std::string pattern(platform::trim_blanks(parts[i + 1]));
    const std::string shown = "(" + pattern + ")";
    // The comparison respects case: "INI File (*.INI)" with "*.INI" is kept, while "Text" with
    // "*.txt" becomes "Text (*.txt)".
    if (name.size() >= shown.size() &&
        name.compare(name.size() - shown.size(), shown.size(), shown) == 0)
      entries.push_back(name);
    else
      entries.push_back(name + " " + shown);
  }
  return entries;
}

// A null title becomes an empty one. The first entry is spelled exactly as in the joined filters,
// because both texts come from filter_entries.
platform::FileRequest file_request(const char* title, const char* filters, int entry,
                                   std::string start) {
  return {title == nullptr ? "" : title, name_filters(filters), std::move(start),
          name_filter_entry(filters, entry)};
}

// The library dialog's first filter by library kind: MSL, MSP, else all files.
int library_filter_entry(int library_kind) {
  // The numbers are positions in kLibraryFilters, counted from 1, so the list and this choice must
  // change together.
  if (library_kind == kLibraryKindMsl) return 1;
  if (library_kind == kLibraryKindMsp) return 2;
  return 3;
}

// The INI dialog starts in the folder of the file-dialog path, for the folder data formats in
// its parent.
std::string ini_start(const std::string& dialog_path, int data_file_type) {
  std::string folder = dialog_path;
  cut_to_folder(folder);
  // For type 0, "/data/run.D/data.ms" is cut to "/data/run.D" and then to "/data", so the INI file
  // is proposed beside the run folder and not inside it.
  if (data_file_type == 0 || data_file_type == 8 || data_file_type == 9 || data_file_type == 11)
    cut_to_folder(folder);
  return platform::join_path(folder, kDefaultIniName);
}

// The results dialog starts at the results file; a bare name or no path starts at "*.*".
std::string results_start(const char* results_path) {
  const std::string path = results_path;
  if (path.find_first_of("/\\") == std::string::npos) return "*.*";
  return path;
}

// The search program's folder, asked for until it holds the program's executable or the user
// cancels; the stored command then names the executable in that folder.
int choose_search_program_folder(void* owner, const char* title, const AnalysisContext& context) {
  const std::string caption = title == nullptr ? "" : title;
  std::string start = search_program_folder(context.ini_file);
  for (;;) {
    const std::optional<std::string> folder =
        platform::common_dialogs().choose_folder(owner, caption, start, {});
    // Cancelling leaves the stored command as it was, because the write comes after a successful
    // check.
    if (!folder) return 0;
    if (platform::find_in_folder_nocase(*folder, kSearchProgramFile)) {
      write_search_program_folder(context.ini_file, platform::to_native_separators(*folder));
      return 1;
    }
    platform::user_interface().show_message(
        owner, caption,
        std::string("The folder does not hold ") + kSearchProgramFile + ":\r\n" + *folder,
        platform::MessageIcon::Warning);
    // The next round opens at the rejected folder, so the user goes on from there.
    start = *folder;
  }
}

}  // namespace

int select_file_dialog(void* owner, const char* title, int type, AnalysisContext* context,
                       std::string* dialog_path, int* new_window) {
  platform::CommonDialogs& dialogs = platform::common_dialogs();
  std::optional<std::string> chosen;
  switch (type) {
    case kDataDialogFolder:
    case kDataDialogFile:
    case kDataDialogFolder + kDataDialogKeepPrevious:
    case kDataDialogFile + kDataDialogKeepPrevious:
      // This road leaves `dialog_path` alone; select_data_file stores the choice in the context.
      return select_data_file(owner, title, type, context, new_window);
    case 1:
      chosen = dialogs.open_file(
          owner, file_request(title, kLibraryFilters, library_filter_entry(context->library_type),
                              *dialog_path));
      break;
    case kSearchProgramDialog:
      return choose_search_program_folder(owner, title, *context);
    case 9:
      chosen = dialogs.open_file(
          owner, file_request(title, kResultFilters, 1, results_start(context->results_path)));
      // Returns without reaching the common end, so `dialog_path` keeps its text.
      if (chosen) set_context_path(context->results_path, chosen->c_str());
      return chosen ? 1 : 0;
    case 11:
      chosen = dialogs.save_file(
          owner,
          file_request(title, kIniFilters, 1, ini_start(*dialog_path, context->data_file_type)));
      break;
    case 79:  // the calibration file may be new
      chosen = dialogs.save_file(owner, file_request(title, kCalibrationFilters, 1, *dialog_path));
      break;
    case 80:
    case 81:
      chosen = dialogs.open_file(
          owner,
          file_request(title, type == 80 ? kInternalStandardFilters : kExternalStandardFilters, 1,
                       *dialog_path));
      break;
    default:
      return 0;
  }
  // Common end of types 1, 11, 79, 80 and 81: the start path is replaced just when a file was
  // chosen.
  if (!chosen) return 0;
  *dialog_path = *chosen;
  return 1;
}

int split_at_char(char* text, char separator) {
  if (text == nullptr) return -1;
  int replaced = 0;
  for (char* c = text; *c != '\0'; ++c)
    if (*c == separator) {
      *c = '\0';
      ++replaced;
    }
  // "a|b|" has two replacements and gives 1, the index of its last piece; a text without the
  // separator gives -1, the same as a null one.
  return replaced - 1;
}

std::string name_filters(std::string_view list) {
  std::string filters;
  for (const std::string& entry : filter_entries(list)) {
    // An entry holds at least "()", so the text is empty just before the first one and no ";;"
    // leads the result.
    if (!filters.empty()) filters += ";;";
    filters += entry;
  }
  return filters;
}

std::string name_filter_entry(std::string_view list, int entry) {
  const std::vector<std::string> entries = filter_entries(list);
  if (entries.empty()) return {};
  // With two entries, 0 and 3 both become 1. The empty list has to be handled before this, as it
  // has no first entry to fall back on.
  if (entry < 1 || entry > static_cast<int>(entries.size())) entry = 1;
  return entries[entry - 1];
}
