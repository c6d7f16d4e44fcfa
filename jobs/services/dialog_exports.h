// The exports that only open a dialog of the job library and hand back what it was ended with:
// the Select Data File dialog for one data file and the Save/Restore Default Values dialog.
#pragma once

#include "jobs/services/brenix_export.h"

// Lets the user choose a data file, starting at `path` (a folder or a file; the buffer holds
// *length + 1 bytes). On Open: the chosen path (a chosen Agilent data folder with its DATA.MS,
// a header-file folder with its _HEADER.INF) is in `path` and its length in *length; the dialog's
// data-file type goes to *type and, when `new_window` is given, whether "Open in &New Window" was
// pressed to *new_window, whose 1 on entry offers that button. 1 when chosen, 2 when cancelled or
// when no dialog can be shown, 4 when the chosen path does not fit: *length is then the length it
// needs and `path` is emptied.
BRENIX_API int OpenGCMSFile(void* parent, char* path, const char* ini_file, int* length, int* type,
                            int* new_window);

// The Save/Restore Default Values dialog as one number: 10, 20 or 30 (restore the system defaults,
// restore the user's, save as the user's, for the settings now open), 100, 200 or 300 (the same
// for all settings), -1 when closed without a choice or when no dialog can be shown.
BRENIX_API int SRDefaultDlg(void* parent, void* reserved);
