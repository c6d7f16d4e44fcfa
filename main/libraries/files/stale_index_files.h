// The mass-index files of the data windows, removed when the program ends.
#pragma once

#include <string>

// Forgets the mass indexes recorded in the INI (the section "BUILTINDEXFOR" and the key of that
// name in "DA-ZIDO PARMS") and deletes every file of the work folder (where the program writes
// them) whose name matches "ms*.idx" without regard to case.
void delete_stale_index_files(const std::string& work_folder, const char* ini_file);
