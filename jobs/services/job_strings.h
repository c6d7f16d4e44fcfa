// The job library's string table and its application profile.
#pragma once

#include <string_view>

namespace brenix {

constexpr int kApplicationTitle = 57344;  // "KELVO Job DLL"
constexpr int kNoCurrentDriveFolder = 4;  // the drive box's message, "%s" the drive's letter

// The profile of the job library's dialogs where their caller names no settings file: a bare name,
// so it lies in the configuration folder as Windows keeps it in its own folder.
constexpr const char* kApplicationProfile = "BRENIX32.INI";
constexpr const char* kApplicationSection = "Setting";

struct JobString {
  int id;
  std::string_view text;
};

// The table is in this header because the dialogs' module shows its texts too.
inline constexpr JobString kJobStrings[] = {
    {kNoCurrentDriveFolder, "Error! Cannot get current directory for the %s: drive"},
    {kApplicationTitle, "KELVO Job DLL"},
};

// The text of a string-table id (a literal, so its data ends in a NUL); empty for an id the table
// does not hold.
constexpr std::string_view job_string(int id) {
  for (const JobString& entry : kJobStrings)
    if (entry.id == id) return entry.text;
  return {};
}

}  // namespace brenix
