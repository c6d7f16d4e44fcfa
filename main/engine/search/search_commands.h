// The outside library search of a result from the data window: the choice of libraries and
// options through the job library's dialog, the search of the chosen components with a progress
// window, the merge into the result and the reopening of the result.
#pragma once

// Searches the components of the result (.FIN or .ELU path) that the person chooses. The hits go
// to the result's X.FNN (COMBINERESULT 1, then merged into the result) or straight to its X.FIN,
// and the result is reopened through the recent-file command. `parent` is the frame window or
// null; `work_folder` is the search library's work folder. 0.
int analyze_with_vorn_ms(void* parent, const char* ini_file, const char* result_path,
                         const char* work_folder);

// n - 1 for the first recent-file entry "%02d_FILE" (n = 1 to 10) of "LIST_FILE_NAMES" whose
// result name equals `result_path` ignoring case; 0 when none does.
int recent_file_index(const char* result_path, const char* ini_file);

// The m/z range of the result's NOISE line ("LoHi=low:high") among its first 10 lines; each out
// stays -1 where the file, the line or the number is missing.
void read_noise_range(const char* result_path, int* low, int* high);
