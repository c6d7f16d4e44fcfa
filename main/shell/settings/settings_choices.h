// The choice tables of the settings pages: the names a combo box or list shows and the values
// stored in the INI for them.
#pragma once

#include "main/shell/settings/settings_binding.h"

extern const ChoiceTable kAnalysisTypeChoices;      // ANALMODE
extern const ChoiceTable kPenaltyLevelChoices;      // RILEVEL, RTLEVEL
extern const ChoiceTable kThresholdChoices;         // THRESHOLD
extern const ChoiceTable kScanDirectionChoices;     // SCANDIR, DEFSCANDIR
extern const ChoiceTable kInstrumentTypeChoices;    // INSTYPE, DEFINSTYPE
extern const ChoiceTable kDataFileFormatChoices;    // INFILE, DEFINFILE: the DataFileType names
extern const ChoiceTable kSensitivityChoices;       // SENSIT
extern const ChoiceTable kPeakSubtractionChoices;   // DECLEVEL
extern const ChoiceTable kResolutionChoices;        // RESOLUTION
extern const ChoiceTable kShapeRequirementChoices;  // PEAKSHAPE

// The entry of a name in the table, -1 when it holds none.
int choice_entry_of_name(ChoiceTable table, const char* name);
