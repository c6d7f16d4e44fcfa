// The instrument settings that go with a data file: its type from the job library's probes, the
// per-format scan direction and instrument type, and the user's instrument definitions.
#pragma once

#include "main/engine/context/analysis_context.h"

// Scan-direction entries as the settings pages list them.
enum ScanDirectionEntry : int {
  kScanEntryNone = 0,
  kScanEntryLowToHigh = 1,
  kScanEntryHighToLow = 2,
};

// Instrument-type values.
enum InstrumentType : int {
  kInstrumentQuadrupole = 0,
  kInstrumentIonTrap = 1,
  kInstrumentMagneticSector = 2,
};

constexpr int kDefaultIonCount = 50000;

struct InstrumentDefinition {
  int scan_direction = 0;  // the stored value: 0, 1 or -1
  int instrument_type = 0;
  long ion_count = kDefaultIonCount;
};

// Reads "DEFINSTRMNT%03d" of the type: 1 with the parsed definition, -1 (and the defaults) when
// the key is missing or empty.
int get_instrument_definition(const char* ini_file, const char* section, int data_file_type,
                              InstrumentDefinition* definition);

// The scan-direction entry of a type: its definition's direction when that is 0, 1 or -1, else
// "SCANDIR%02d" of the type when present, else the format's default entry.
int scan_direction_for_format(const char* ini_file, int data_file_type);

// The definition's instrument type when there is one, else the format's own.
int instrument_type_for_format(const char* ini_file, int data_file_type);

// The stored scan-direction value (0, 1, -1) of an entry.
int scan_direction_value(int entry);

// Settles the context's data-file type from its data path through the job library's probes.
void detect_data_type(AnalysisContext* context);

// After a new data path: the type, the results (.FIN) path, the scan direction, instrument type
// and ion count; SCANDIR and INFILE are written to the context's INI. Returns the settings.
AnalysisSettings* apply_data_file_instrument(AnalysisContext* context);
