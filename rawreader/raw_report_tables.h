// The fixed page tables of the experiment report: which parameter of an experiment page is printed
// under which label and unit, per instrument model, inlet and autosampler type, and the value
// names.
#pragma once

#include <cstdint>

namespace rawreader {

// Tables end with a row whose label is null; a position (or record) of -1 makes a heading.
struct RawPageRow {
  const char* label;
  const char* units;  // or null
  std::int32_t position;
  std::int32_t decimals;  // not used for output
  std::int32_t blank;     // non-zero: print no value
};
struct RawInletRow {
  const char* label;
  const char* units;
  std::int32_t record;  // experiment record of the page; -1 for a heading
  std::int32_t position;
  std::int32_t decimals;
  float scale;  // the value printed is page value x scale
  std::int32_t blank;
};
struct RawPressureRow {
  const char* label;
  const char* units;
  std::int32_t position;
  std::int32_t decimals;
  float off_threshold;
  float maximum;
  std::int32_t blank;
};

// The tune-page variant of an ion mode: 0 EI/CI, 1 FAB, 2 TSP, 3 ESI, 4 APCI and all others.
int RawSourceVariant(int ion_mode);
const RawPageRow* RawTuneRows(int model, int variant);
const RawPageRow* RawApertureRows();
const RawPageRow* RawAnalyserRows(int model);
const RawPageRow* RawMs2AnalyserRows(int model);
const RawPressureRow* RawPressureRows(int model);
// Inlet types 0..8 and autosampler types 0..6; null for other types.
const RawInletRow* RawInletRows(int type);
const RawInletRow* RawAutosamplerRows(int type);

// Value names: entry `n` of a table, "" for a number the table does not hold.
enum class RawValueTable {
  kAcceptance,   // Low (Discard Noise Peaks), High (Save All Peaks)
  kStorage,      // Standard, Compressed
  kEnhancedTic,  // Sum, BPI
  kOnOff,        // Off, On (threshold pages)
  kOnOffUpper,   // OFF, ON (inlet pages)
  kDetector,     // ON, POS, NEG for 1, 2, 3
  kDpfc,         // MANUAL, FLOW, PRESSURE
  kInjectionPoint,
  kSolvent,
  kAperture,
};
const char* RawValueName(RawValueTable table, int n);

}  // namespace rawreader
