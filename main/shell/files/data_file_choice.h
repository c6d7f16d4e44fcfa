// Making a data file current for a context: the data-file dialog of the job library, started in
// the folder of the current data file, and the choice of a given path or one the user picks.
#pragma once

#include <functional>
#include <string>

#include "main/engine/context/analysis_context.h"

class RecentFiles;

// Dialog types of the data-file dialog: 0 folder formats, 4 file formats; 20 and 24 the same
// while the previous data file stays open elsewhere.
constexpr int kDataDialogFolder = 0;
constexpr int kDataDialogFile = 4;
constexpr int kDataDialogKeepPrevious = 20;  // added to the type while the previous file stays open
constexpr const char* kAnalysisCaption = "KELVO - Analysis";
constexpr int kCodeNoDataFile = -4;  // the result code shown for a data file of no known type

// The job library's data-file dialog: starts at `path` (a folder with its separator) and leaves
// the chosen file there; reads and leaves the data-file type and the new-window choice. 1 when a
// file was chosen.
using DataFileDialog = std::function<int(void* owner, std::string* path, const char* ini_file,
                                         int* data_file_type, int* new_window)>;
// Installs the dialog (an empty one restores the default, which answers "cancelled") and returns
// the one it replaces. The program installs job_library_data_file_dialog at its start.
DataFileDialog install_data_file_dialog(DataFileDialog dialog);
// The job library's Select Data File dialog (OpenGCMSFile) with a path buffer of 260 characters;
// any answer but 1 leaves the path as it was.
int job_library_data_file_dialog(void* owner, std::string* path, const char* ini_file,
                                 int* data_file_type, int* new_window);

// The folder the data-file dialog starts in: the folder of the data path (for folder types its
// parent folder), the program folder without a data path or when that folder does not exist;
// always with a trailing "/".
std::string data_start_folder(const AnalysisContext& context, int dialog_type);

// Runs the data-file dialog of dialog type 0, 4, 20 or 24 for the context: 1 when a file was
// chosen and became the data path (and LASTDATA), 0 when cancelled or for any other type. The
// type and the new-window choice are stored back whatever the answer.
int select_data_file(void* owner, const char* title, int dialog_type, AnalysisContext* context,
                     int* new_window);

// Makes `path` (or, when it is null or not readable, a file the user picks) the context's data
// file: instrument defaults applied, LASTDATA written and the file put at the top of `recent`
// (may be null). keep_previous is 1 while the previous data file stays open elsewhere, so its
// results are not offered for deletion. Nonzero when a file was taken.
int choose_data_file(void* owner, const char* path, AnalysisContext* context, int keep_previous,
                     RecentFiles* recent, int* new_window);
