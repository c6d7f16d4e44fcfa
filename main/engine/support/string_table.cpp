// The main program's string table.
#include "main/engine/support/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

// Answers a lookup of a numbered message with a binary search over one constant array. The array
// is fixed at compile time, so a lookup allocates nothing and callers share no changing state. The
// search relies on two rules the table keeps: ids ascend, and no id occurs twice. The ids have
// gaps, such as 22 to 25 and 149 to 57353, so an id cannot serve as an index, and an id that falls
// into a gap has to be told apart from a hit after the search.
struct StringEntry {
  // The search key. A new entry goes to its place in id order: with 23 put behind 57357, the
  // search for 23 would settle on 25 and report no text. A repeated id would hide its second text,
  // since the search stops at the first.
  int id;
  // Points at a string literal, which lives as long as the program, so the table has nothing to
  // free. Long texts are written as adjacent literals, which the language joins without adding
  // anything: a blank or line break needed at a seam must stand inside one of the pieces. Some
  // texts hold several lines, as 119 with three.
  const char* text;
};

// In ascending id order.
constexpr StringEntry kStrings[] = {
    {16, "Cannot find mass spectral library"},
    {17, "Cannot locate GC/MS data file"},
    {18, "Cannot read header record in GC/MS data file"},
    {19, "Cannot read GC/MS data file"},
    {20, "Insufficient memory"},
    {21, "No mass spectral peaks detected"},
    {22, "Fatal software error"},
    {25, "Insufficient memory in model peak routine"},
    {28, "Fatal software error in peak resolution procedure"},
    {30, "Cannot create/open results file"},
    {33, "Cannot reopen results file"},
    {35, "Empty GC/MS Data File"},
    {37, "Insufficient GC/MS scans for processing"},
    {39, "Too many compounds identified. Not all are reported"},
    {40, "Cannot initialize the da-zido compound database."},
    {47, "Application could not read/write sign-on data file \r\nPress OK button"},
    {52, "Application is unable to complete printing of results\r\nPress OK button"},
    {53, "Application cannot start printing\r\nPress OK button"},
    {55, "Prepare printer for printing and press OK button"},
    {56, "NO TARGET CHEMICALS FOUND!"},
    {57, "Application could not open results file. "},
    {58, "Error encountered while reading results file!"},
    {61, "Application could not read data file"},
    {62, "Data file is empty"},
    {63, "Not enough memory to load data file\r\nNot all data was loaded. "},
    {64, "Data file too big for current version of software\r\nNot all data was loaded."},
    {68, "Application not able to  write CID/Names data"},
    {69, "Abort of Analysis by User."},
    {74, "Previous analysis results will be replaced !"},
    {75, "Parameters of analysis have been changed. Reanalyze?"},
    {76, "Previous RI calibration data  will be replaced !"},
    {77, "There is no result to print!"},
    {82, "Error. Cannot get Bruker Scan."},
    {83, "Too many Library Spectra."},
    {84, "Too many Library Peaks."},
    {85, "Error reading Library."},
    {86, "Error. Library Spectra unavailable."},
    {87, "Error. No RI Calib. File found."},
    {88, "Error. Cannot read Library."},
    {89, "Error. Cannot get Library Name."},
    {90, "Error. Cannot get spectrum."},
    {91, "Error. Cannot open Library."},
    {92, "No RI Calibration Compounds identified."},
    {93, "Error. No PathName defined."},
    {94, "Error. Cannot get HP Scan."},
    {95, "No RI Calibration Compounds Found."},
    {96, "RI: Retention index (from observed retention time and prior RI calibration results)."},
    {97, "Width: Full width of peak at half height (given as number of scans)."},
    {98, "Purity: Percent of total signal from component in scan containing component maximum."},
    {99,
     "Model: m/z of principal peak used to represent component shape (or TIC when total signal is "
     "used)."},
    {100, "Min. Abundance: Relative abundance of smallest observable MS peak  (% of base peak)."},
    {101, "Fraction %: Percent of all signal from component."},
    {102, "Expec. RT:Expected Retention Time."},
    {103, "RI-RI(lib): Difference between measured and library retention index."},
    {104, "Net: Principal match factor representing likelihood of correct identification."},
    {106,
     "Weighted: Match factor for mass-weighted similarity of component and reference spectra."},
    {107,
     "Simple: Match factor non-mass weighted spectra similarity of component and reference "
     "spectra."},
    {108,
     "Reverse: Match factor for spectral similarity ignoring unmatched peaks in component "
     "spectrum."},
    {110, "Input GC/MS datafile is not accessible.\r\nPlease load data..."},
    {111, "Mass spectral library is not accessible.\r\nPlease select library..."},
    {112, "RI Calib. Data is not accessible.\r\nSelect RI Calibration Data..."},
    {113, "Internal Standard Library is not accessible.\r\n Select Internal Standard Library..."},
    {114,
     "Calibration/Standards Library is not accessible.\r\n Select Target Library for RI "
     "Calibration ..."},
    {115,
     "Unable to rewrite this Calibration/Standards Library\r\nPlease select "
     "Calibration/Standards Library..."},
    {116, "This Analysis Mode is not supported.\r\nPlease select type of analysis... "},
    {118,
     "Compund Identification library (*.CID file) is not accessible\r\n for selected target "
     "library."},
    {119,
     "Program cannot find Dazido.ini file!\r\nReinstall TARQ software package!\r\nProgram will be "
     "terminated now!"},
    {121,
     "WARNING! Program cannot write into INI file!\r\nKELVO will try to create temporary INI "
     "file.\r\nAll settings of the program will be lost after program termination.\r\nTo prevent "
     "this, reinstall KELVO and check that  INI  file is writable!"},
    {122, "Scan: Sequence number of acquired mass specta."},
    {123, "Peak Tailing: Ratio of peak area after maximum to peak area before maximum."},
    {124, "The S/N of the central point of the TIC of the extracted component."},
    {125, "Are you sure?"},
    {126, "Program cannot find CID file for this library.\r\n\r\nWould you like to build one?"},
    {128, "Error - Compound Editor Dialog cannot start -  bad parameters."},
    {129, "Error - Attempt to edit non- MSL library."},
    {130, "Error - Compound library cannot be edited.\r\nWrong format?"},
    {131, "Error - Compound library cannot be read.\r\nWrong format?"},
    {132, "Error - cannot make changes in MSL file"},
    {133, "Error - cannot write information in Compound Library file"},
    {134,
     "Error -CID Library inconsistent with MSL Library.\r\nCopy this MSL to new one to build new "
     "CID file."},
    {137, "Corrections: Various modifications made to the match factor."},
    {138, "Conc.: Concentration calculated from area relative to internal standard."},
    {139, "S/N (m/z): Signal to noise ratio at specified m/z for a target."},
    {140,
     "The intensity of the base peak in instrument specific units (in prior versions of KELVO this "
     "was reffered to as Total Signal)."},
    {141,
     "The maximum amount attributed to the component. This is only present when the component has "
     "a poorly defined amount using the standard methods."},
    {142,
     "Area of the component in the units of the specific instrument. Note that this calculated "
     "from the   Amount*Total Signal."},
    {144,
     "Program cannot create writeble INI file!\r\nReinstall KELVO software package!\r\n"
     "Program will be terminated now!"},
    {145,
     "Area under the component curve. Note that the Area may be larger than this since additional "
     "scans may be taken into account in the Area that were not used in the extraction of the "
     "spectrum. "},
    {146,
     "The Maximum Area attributed to the component. This is only present when the component has a "
     "poorly defined area using the standard methods. Note that this is calculated from  Max "
     "Amount * Total Signal."},
    {147, "(m/z) for S/N and area calculations."},
    {148, "Fraction of target area due to (m/z)."},
    {149, "Extra width"},
    {57353, "Observed RT - Library RT"},
    {57354, "Models"},
    {57355, "Fraction Good: Fraction of peaks in spectrum that are not uncertain."},
    {57357, "Cannot create/open TIC_out.txt file for writing."},
};

}  // namespace

// Accepts any int: ids below 16, in a gap or above 57357 give null rather than a neighbour's text,
// so a caller has to test the result before using it as a string. The pointer is the table's own.
// It must not be freed or written through, and it stays valid after later calls.
const char* load_program_string(int id) {
  // Finds the first entry whose id is not below the key, in about seven comparisons for the 96
  // entries. lower_bound hands its predicate the element first and the key second, which is why
  // the lambda takes an entry and then a bare int. For 22 it stops at 22, for 23 it passes 22 and
  // stops at 25, and for 60000 it reaches the end.
  auto entry = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                [](const StringEntry& e, int key) { return e.id < key; });
  // The end test has to come first: beyond the last id there is no entry to read, and && then
  // skips the id test. The id test rejects a stop at a neighbour: 23 stopped at 25, which differs,
  // so the result is null. An id below the table, such as 0, stops at 16 and is rejected the same
  // way.
  return entry != std::end(kStrings) && entry->id == id ? entry->text : nullptr;
}
