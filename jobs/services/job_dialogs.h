// The job library's own dialogs as the exports call them, and what the dialogs call of the job
// services. The dialogs need the widget stack, which a run without windows must not load, so they
// are a module of their own ("brenix32_windows", beside the library) that the library loads when
// the first dialog is to be shown to a person (the user-interface service is interactive). Without
// a dialog an export ends as for a dialog that cannot be created.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/result_deletion.h"

namespace brenix {

class BatchJobRequest;
class ReportRequest;
class SearchParameters;
class SpectraToLibrary;

// The three-button box: button 4, button 5 (hidden while its text is empty) and the cancel
// button. The dialog answers the button that ended it: 4, 5, or 2 for Cancel and Esc.
struct ChoiceBox {
  std::string caption;
  std::string text;
  std::string retry_text;   // button 4
  std::string ignore_text;  // button 5
  std::string cancel_text;
};

// What the Save/Restore Default Values dialog was ended with: the action (1 restore the system
// defaults, 2 restore the user's, 3 save as the user's) and the checked radio button (1047 the
// settings now open, 1048 all settings). Nothing when it was closed without a picture button.
struct DefaultValuesChoice {
  int action = 0;
  int apply_to = 0;
};

// The Select Data File dialog on template 129 (many entries) or 130 (one entry).
struct DataFileRequest {
  int template_id = 130;
  std::string start_path;  // a folder or a file
  int data_file_type = -1;
  std::string ini_file;  // where FastScreening is kept; empty: the job library's profile
  bool show_new_window = false;
};

// The dialog's answer after Open: the folder listed (with its separator), the chosen names in
// list order, the instrument type shown at the end and whether "Open in &New Window" was pressed.
struct DataFileChoice {
  std::string folder;
  std::vector<std::string> names;
  int data_file_type = -1;
  bool new_window = false;
};

struct JobDialogs {
  std::function<int(const ChoiceBox& box)> choice_box;
  std::function<void(std::string_view caption, std::string_view text)> message_box;
  // Shows the result-file options on `options`; true on OK with the options changed in place.
  std::function<bool(CDelResSetting& options)> result_options;
  std::function<std::optional<DefaultValuesChoice>()> default_values;
  std::function<std::optional<DataFileChoice>(const DataFileRequest& request)> data_file;
  // The search parameters over `parent`: 1 after "&Analyze" with the choices in `parameters`, 2
  // after Cancel.
  std::function<int(SearchParameters& parameters, void* parent)> search_parameters;
  // The Generate Report dialog; true after "&Generate" (which wrote the report).
  std::function<bool(ReportRequest& request)> generate_report;
  // The Build Job File dialog; true after "&Run" with the job path in the request.
  std::function<bool(BatchJobRequest& request)> batch_job;
  // The Add All Spectra dialog; true after "Add Spectra".
  std::function<bool(SpectraToLibrary& request)> spectra_to_library;
};

// The job services the dialogs use, handed to the module when it is loaded.
struct JobServices {
  // The data-file type of a file by the probes of `expected_type` (99: every probe, the last
  // accepting one wins), -1 when none accepts; folders are not tested.
  int (*file_type)(const std::string& path, int expected_type, bool quick);
  bool (*is_data_ms_directory)(const std::string& folder, bool quick);
  bool (*is_header_inf_directory)(const std::string& folder, bool quick);
};
JobServices job_services();

// The module's entry: fills the dialogs, which call the services.
constexpr const char* kDialogModuleName = "brenix32_windows.dll";
constexpr const char* kDialogEntryName = "brenix_job_dialogs";
using DialogModuleEntry = void(const JobServices* services, JobDialogs* dialogs);

// Installs the dialogs (no module is loaded after that) and returns the ones they replace.
JobDialogs install_job_dialogs(JobDialogs dialogs);

// The dialogs while the user-interface service is interactive, the module loaded at the first
// call; null otherwise, so that a run without a person never waits for one.
const JobDialogs* shown_job_dialogs();

}  // namespace brenix
