// Deleting a data file's result files under the user's result-file options, and the options
// themselves (the logic of the options dialog; its window is one of the job dialogs).
#pragma once

#include <string>
#include <string_view>

#include "jobs/services/brenix_export.h"

namespace brenix {

// The result-file options as the options dialog shows them: what to do with the results after an
// analysis, and whether the program starts with the last opened file.
class CDelResSetting {
 public:
  enum Action { kDelete = 0, kKeep = 1, kAsk = 2 };  // the radio index

  int action = kAsk;
  bool start_with_last_file = false;
  std::string help_path;  // the HTML help file the Help button opens; may be empty

  // From the keys SHOWCLEANDIALOG, YESTODELETE and READLASTOPEN.
  static CDelResSetting from_keys(int show_clean_dialog, int yes_to_delete, int read_last_open,
                                  std::string help_path);
  int show_clean_dialog() const { return action == kAsk ? 1 : 0; }
  int yes_to_delete() const { return action == kDelete ? 1 : 0; }
};

// Deletes X.FIN, X.ELU and X.RES of the data path, each when it exists (found without regard to
// case in the folder the data path names) and may be read and written; failures are skipped.
void delete_result_files(std::string_view data_path);

}  // namespace brenix

// After an analysis: with SHOWCLEANDIALOG 0 deletes the results when YESTODELETE is 1; else, when
// the .FIN exists and may be read and written, asks "Delete", "Options..." or "Keep" (the answer
// of a run without a person). Returns 1 when the user was asked, else 0.
BRENIX_API int DeleteResults(void* window, const char* ini_file, const char* data_path);

// Edits the three result-file options in the options dialog; 1 when stored, 0 when cancelled.
BRENIX_API int SettingDeleteResults(void* window, const char* ini_file);
