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
constexpr int kJobChanged = 5;  // the Build Job File dialog's keep-changes question
constexpr int kJobUndefined = 6;
constexpr int kCannotSaveJob = 11;
constexpr int kCannotOpenJob = 201;

// The column chooser's help text of each report field, by field id.
inline constexpr int ColumnChooserHelpIds[] = {
    99,  100,   101,   102, 103, 104, 105, 106, 115, 116, 117, 122, 123, 124, 139,  57352,
    149, 57354, 57355, 107, 108, 109, 111, 112, 113, 119, 147, 121, 148, 120, 57353};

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
    {kJobChanged, "Job was changed.\r\nDo you want to save it?"},
    {kJobUndefined, "Job is undefined, cannot run the job."},
    {kCannotSaveJob, "Error. Cannot save job file."},
    {kThresholdSummary, "There %s %d %s between %s%s and %s%% of total signal."},
    {99, "Name: Chemical name of compound"},
    {100, "RT: Retention Time."},
    {101, "RI: Retention index (from observed retention time and prior RI calibration results)."},
    {102, "Width: Full width of peak at half height (given as number of scans)."},
    {103, "Purity: Percent of total signal from component in scan containing component maximum."},
    {104,
     "Model: m/z of principal peak used to represent component shape (or TIC when total signal "
     "is used)."},
    {105, "Min. Abundance: Relative abundance of smallest observable MS peak  (% of base peak)."},
    {106, "Amount: Percent of all signal from component."},
    {107, "Expec. RT:Expected Retention Time."},
    {108, "RI-RI(lib): Difference between measured and library retention index."},
    {109, "Net: Principal match factor representing likelihood of correct identification."},
    {111,
     "Weighted: Match factor for mass-weighted similarity of component and reference spectra."},
    {112,
     "Simple: Match factor for non-mass weighted spectra similarity of component and reference "
     "spectra."},
    {113,
     "Reverse: Match factor for spectral similarity ignoring unmatched peaks in component "
     "spectrum."},
    {115, "Scan: Sequence number of acquired mass spectra."},
    {116, "Peak Tailing: Ratio of peak area after maximum to peak area before maximum."},
    {117, "S/N: Signal to Noise."},
    {119, "Corrections: Various modifications made to the match factor."},
    {120, "Conc.: Concentration calculated from area relative to internal standard."},
    {121, "S/N (m/z): Signal to noise ratio at specified m/z for a target."},
    {122, "Total Signal."},
    {123, "Maximum Amount."},
    {124, "Absolute Amount = Total Signal * Amount."},
    {139, "Integrated Signal."},
    {147, "(m/z) for S/N and area calculations."},
    {148, "Fraction of target area due to (m/z)."},
    {149, "Extra width"},
    {kCannotOpenJob, "Error. Cannot open or create batch job file."},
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
    {57352, "Max. Area =  Max Amount * Total Signal.\n"},
    {57353, "Observed RT - Library RT"},
    {57354, "Models"},
    {57355, "Fraction Good: Fraction of peaks in spectrum that are not uncertain."},
};

// The text of a string-table id (a literal, so its data ends in a NUL); empty for an id the table
// does not hold.
constexpr std::string_view job_string(int id) {
  for (const JobString& entry : kJobStrings)
    if (entry.id == id) return entry.text;
  return {};
}

}  // namespace brenix
