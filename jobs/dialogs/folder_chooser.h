// ChooseFolder: the job library's folder choice, through the common-dialog service's folder
// dialog.
#pragma once

#include <string>

// The caller's test of a folder: nonzero when it may be chosen.
using FolderAcceptance = int (*)(const char* folder);

// Lets the user choose a folder, starting at `folder` (at most its first 259 characters, a
// trailing separator dropped unless it is the root), under `title` (null: none); with `test`, OK
// is enabled only for folders it accepts. 1 with the chosen folder (without a trailing separator)
// in `folder`; 0 when cancelled, `folder` unchanged.
int ChooseFolder(std::string& folder, const char* title, FolderAcceptance test);
