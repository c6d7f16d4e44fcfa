// The choice tables of the settings pages.
#include "main/shell/settings/settings_choices.h"

#include <string_view>

namespace {

// Holds the fixed lists behind the settings pages' combo boxes and lists. Each array has the
// display names in its first half and the stored values in its second, in the same order, so with
// n names the value of entry i stands at n + i. table_of wraps an array as a ChoiceTable and takes
// n from the array's length. The binding functions then show the names and read or write the
// values.
const char* const kAnalysisTypes[] = {"Simple",
                                      "Use Retention Index Data",
                                      "Use Internal Standards for RI",
                                      "Use RI Calibr.Data + Internal Std.",
                                      "RI Calibration/Performance",
                                      "Performance Check for RI",
                                      "Use Retention Time",
                                      "0",
                                      "1",
                                      "2",
                                      "3",
                                      "4",
                                      "5",
                                      "6"};
// The stored values are not entry numbers: "Very Strong" is entry 4, and its value at 6 + 4 is
// "20".
const char* const kPenaltyLevels[] = {"Very Low",    "Low",      "Average", "Strong",
                                      "Very Strong", "Infinite", "1",       "2",
                                      "5",           "10",       "20",      "1000"};
const char* const kThresholds[] = {"Off", "Low", "Medium", "High", "0", "1", "2", "3"};
// "High to Low" is entry 2 but is stored as "-1", so code that reads the key must not take it for
// an entry number.
const char* const kScanDirections[] = {"None", "Low to High", "High to Low", "0", "1", "-1"};
const char* const kInstrumentTypes[] = {
    "Quadrupole", "Ion Trap", "Magnetic Sector", "SIM", "0", "1", "2", "3"};
// The values run from 0 to 19 in step with the names. A new format belongs at the end of both
// halves; one put in the middle with the values renumbered would change the meaning of settings
// already saved.
const char* const kDataFileFormats[] = {"Agilent Files",
                                        "Bruker Files",
                                        "NetCDF Files",
                                        "Finnigan ITDS Files",
                                        "Finnigan GCQ Files",
                                        "Finnigan INCOS Files",
                                        "Shimadzu MS Files",
                                        "Varian MS Files",
                                        "PerkinElmer Files",
                                        "Micromass Files",
                                        "Agilent MS Engine Files",
                                        "MassLynx NT File",
                                        "Xcalibur Raw File",
                                        "INFICON Files",
                                        "Varian SMS File",
                                        "Shrader/GCMate File",
                                        "JEOL/Shrader File",
                                        "Kratos Mach3 File",
                                        "Varian XMS file",
                                        "mzXML/mzData",
                                        "0",
                                        "1",
                                        "2",
                                        "3",
                                        "4",
                                        "5",
                                        "6",
                                        "7",
                                        "8",
                                        "9",
                                        "10",
                                        "11",
                                        "12",
                                        "13",
                                        "14",
                                        "15",
                                        "16",
                                        "17",
                                        "18",
                                        "19"};
// The values fall as the sensitivity falls, from "60" for "Very High" to "1" for "Very Low";
// "Medium", entry 2, is stored as "10".
const char* const kSensitivities[] = {"Very High", "High", "Medium", "Low", "Very Low",
                                      "60",        "30",   "10",     "3",   "1"};
// The stored number is not the number the name speaks of: "Two" is stored as "0" and "None" as
// "2".
const char* const kPeakSubtractions[] = {"Two", "One", "None", "0", "1", "2"};
const char* const kResolutions[] = {"High", "Medium", "Low", "0", "1", "2"};
// Same names as the resolutions but with the values reversed: "High" is "2" here and "0" there, so
// the two arrays cannot be merged.
const char* const kShapeRequirements[] = {"High", "Medium", "Low", "2", "1", "0"};

// Taking the array by reference lets the compiler deduce N; a plain pointer would not be accepted,
// as its length is lost.
template <int N>
constexpr ChoiceTable table_of(const char* const (&texts)[N]) {
  // Only an odd count is caught here. Names and values in different orders still compile, so both
  // halves have to be edited together.
  static_assert(N % 2 == 0, "a choice table holds names and values in pairs");
  return {texts, N / 2};
}

}  // namespace

// These tables hold only a pointer and a count, so passing one by value is cheap, and the arrays
// they point to live as long as the program.
const ChoiceTable kAnalysisTypeChoices = table_of(kAnalysisTypes);
const ChoiceTable kPenaltyLevelChoices = table_of(kPenaltyLevels);
const ChoiceTable kThresholdChoices = table_of(kThresholds);
const ChoiceTable kScanDirectionChoices = table_of(kScanDirections);
const ChoiceTable kInstrumentTypeChoices = table_of(kInstrumentTypes);
const ChoiceTable kDataFileFormatChoices = table_of(kDataFileFormats);
const ChoiceTable kSensitivityChoices = table_of(kSensitivities);
const ChoiceTable kPeakSubtractionChoices = table_of(kPeakSubtractions);
const ChoiceTable kResolutionChoices = table_of(kResolutions);
const ChoiceTable kShapeRequirementChoices = table_of(kShapeRequirements);

// The match is exact, including case, and covers the names half only: "High" is found among the
// thresholds, its stored "3" is not. The name must not be null, since a string_view is built from
// it.
int choice_entry_of_name(ChoiceTable table, const char* name) {
  for (int i = 0; i < table.n; ++i)
    if (std::string_view(name) == table.name(i)) return i;
  return -1;
}
