// The drives of the Select Data File dialog on a system without drive letters: the root "/" and
// the user's home folder "~", each keeping the folder last shown on it, as a drive keeps its
// current folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr char kRootDrive = '/';
constexpr char kHomeDrive = '~';

// The drives there are, the root first; the home folder only when the user has one below the root.
std::vector<char> folder_drives();

// The drive of a folder: the home drive for the home folder and every folder below it, else the
// root.
char drive_of_folder(const std::string& folder);

// Keeps `folder` (ending in "/") as the folder last shown on its drive.
void remember_drive_folder(const std::string& folder);

// The folder last shown on `drive`, ending in "/": the drive's top (the root, the home folder)
// while none was shown there or the one shown is gone; nothing when that is no folder either.
std::optional<std::string> drive_folder(char drive);
