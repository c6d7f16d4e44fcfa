// The job library's string table and its application profile.
#pragma once

#include <string_view>

namespace brenix {

constexpr int kApplicationTitle = 57344;  // "KELVO Job DLL"
constexpr int kNoCurrentDriveFolder = 4;  // the drive box's message, "%s" the drive's letter
constexpr int kThresholdSummary = 12;     // the search parameters' count above the threshold
constexpr int kSearchNotFound = 57345;    // a folder chosen that holds no library
constexpr int kAllComponentsLabel = 57346;
constexpr int kUnidentifiedComponentsLabel = 57347;
constexpr int kIdentifiedComponentsLabel = 57348;
constexpr int kCannotAllocateLibraryList = 57349;
constexpr int kTooManyLibraries = 57350;
constexpr int kNoLibrariesChosen = 57351;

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
    {kThresholdSummary, "There %s %d %s between %s%s and %s%% of total signal."},
    {kApplicationTitle, "KELVO Job DLL"},
    {kSearchNotFound, "VORN MS Search is not found at this location!"},
    {kAllComponentsLabel, "All components (%d)"},
    {kUnidentifiedComponentsLabel, "Only unidentified components (%d)"},
    {kIdentifiedComponentsLabel, "Only identified components (%d)"},
    {kCannotAllocateLibraryList, "Error. Cannot allocate enough memory to proceed."},
    {kTooManyLibraries,
     "Too many spectral libraries selected! Maximum is 15 libraries.\r\n Unselect some "
     "libraries before continue."},
    {kNoLibrariesChosen,
     "You have chosen to use \"User selected library\"\r\nbut the list of the libraies is "
     "empty!\r\nPlease define the libraries you want to use."},
};

// The text of a string-table id (a literal, so its data ends in a NUL); empty for an id the table
// does not hold.
constexpr std::string_view job_string(int id) {
  for (const JobString& entry : kJobStrings)
    if (entry.id == id) return entry.text;
  return {};
}

}  // namespace brenix
