// The experiment report's page tables. Complete tables: model 0's EI/CI tune page, the aperture
// page, the resolution and ion-energy rows of every analyser and MS2 page, model 0's pressures, the
// DPFC channels and the syringe autosamplers. Every other page keeps its heading only.
#include "raw_report_tables.h"

#include <array>
#include <iterator>

namespace rawreader {
namespace {

// An octal escape takes at most three digits, so the C stays a separate character; after a
// hexadecimal escape it would be read as another digit.
constexpr const char* kDegrees = "\370C";  // the degree sign of the OEM code page, then C

// Position -1 makes RawInfoPageRows print the label and a line end, with neither value nor unit.
constexpr RawPageRow heading(const char* label) {
  return {label, nullptr, -1, 0, 0};
}
// The printers know no table length and stop only at a null label, so each page table must end
// with this row.
constexpr RawPageRow kEndRow{nullptr, nullptr, -1, 0, 0};

// Rows stand in print order, not in page order: the source temperature is at position 8 yet comes
// last.
constexpr RawPageRow kTuneModel0EiCi[] = {
    heading("Source Page (EI/CI)"),
    {"Electron Energy:", "Volts", 9, 0, 0},
    {"Emission Current:", "MicroAmps", 10, 0, 0},
    {"Repeller:", "Volts", 11, 0, 0},
    {"Lens 1:", "Volts", 14, 0, 0},
    {"Lens 2:", "Volts", 15, 0, 0},
    {"Lens 3:", "Volts", 16, 0, 0},
    {"Lens 4:", "Volts", 17, 0, 0},
    {"Source Temp:", kDegrees, 8, 0, 0},
    kEndRow,
};
constexpr RawPageRow kTuneEiCi[] = {heading("Source Page (EI/CI)"), kEndRow};
constexpr RawPageRow kTuneEiCiModel8[] = {heading("Source Page (EICI)"), kEndRow};
constexpr RawPageRow kTuneFab[] = {heading("Source Page (FAB)"), kEndRow};
constexpr RawPageRow kTuneTsp[] = {heading("Source Page (TSP)"), kEndRow};
constexpr RawPageRow kTuneEsi[] = {heading("Source Page (ESI)"), kEndRow};
constexpr RawPageRow kTuneApci[] = {heading("Source Page (APCI)"), kEndRow};
// RawInfoPageRows pads labels to 20 characters, so the trailing blank makes no difference to the
// line it prints.
constexpr RawPageRow kTuneApciBlank[] = {heading("Source Page (APCI) "), kEndRow};

// The label differs from the "Aperture Size:" that RawInfoPageRows looks up by name, so this value
// is printed as a number in mm.
constexpr RawPageRow kAperture[] = {{"Aperture:", "mm", 11, 0, 0}, kEndRow};

// Analyser pages: heading, ion energy, LM and HM resolution at the model's positions.
constexpr std::array<RawPageRow, 5> analyser(const char* title, int energy, int lm, int hm) {
  // The outer braces are for the std::array and the inner ones for the array it wraps. The
  // resolution rows have a null unit, which makes the printer leave out the unit column.
  return {{heading(title),
           {"Ion Energy:", "Volts", energy, 0, 0},
           {"LM Resolution:", nullptr, lm, 0, 0},
           {"HM Resolution:", nullptr, hm, 0, 0},
           kEndRow}};
}
constexpr auto kAnalyserMs1 = analyser("MS1", 18, 20, 21);  // models 0..2
constexpr auto kAnalyserModel9 = analyser("MS", 18, 20, 21);
constexpr auto kAnalyserModels346 = analyser("MS", 13, 10, 15);
constexpr auto kAnalyserModel8 = analyser("MS", 9, 6, 7);
constexpr auto kAnalyserOther = analyser("MS", 17, 19, 20);  // models 5, 7 and other codes
// The same positions as kAnalyserOther, which model 7 gets for its first analyser. The tables name
// no record, so the caller decides which page these positions are read from.
constexpr auto kMs2Model7 = analyser("MS2", 17, 19, 20);

// Positions 0 to 3 are the same for models 0 to 2 and 9; only the multiplier moves, from 9 to 11.
constexpr std::array<RawPageRow, 7> ms2_analyser(int multiplier) {
  return {{heading("MS2"),
           {"Ion Energy:", "Volts", 0, 0, 0},
           {"Ion Energy Ramp:", "Volts", 1, 0, 0},
           {"LM Resolution:", nullptr, 2, 0, 0},
           {"HM Resolution:", nullptr, 3, 0, 0},
           {"Multiplier:", "Volts", multiplier, 0, 0},
           kEndRow}};
}
constexpr auto kMs2Models012 = ms2_analyser(9);
constexpr auto kMs2Model9 = ms2_analyser(11);
constexpr RawPageRow kMs2HeadingOnly[] = {heading("MS2"), kEndRow};

// RawInfoPressureRows stops at this null label.
constexpr RawPressureRow kPressureEnd{nullptr, nullptr, -1, 0, 0, 0, 0};
// The last two numbers before the blank flag are the off threshold and the maximum. Both backing
// rows are also tested against 60 in RawInfoPressureRows, which reads positions 0 and 1 by itself;
// a moved position or a new limit has to be changed there as well.
constexpr RawPressureRow kPressuresModel0[] = {
    {"Pressures", nullptr, -1, 0, 0, 0, 0},
    {"Source Vacuum:", "mBar", 4, 0, 2e-06f, 0.01f, 0},
    {"Inlets:", "mBar", 2, 0, 1e-05f, 10, 0},
    {"Source Backing:", "mBar", 0, 0, 1e-05f, 60, 0},
    {"Analyser Backing:", "mBar", 1, 0, 1e-05f, 60, 0},
    kPressureEnd,
};
constexpr RawPressureRow kPressuresHeading[] = {{"Pressures", nullptr, -1, 0, 0, 0, 0},
                                                kPressureEnd};
// The second row is a heading too, so "Flows" gets a line of its own with no values below it.
constexpr RawPressureRow kPressuresWithFlows[] = {
    {"Pressures", nullptr, -1, 0, 0, 0, 0}, {"Flows", nullptr, -1, 0, 0, 0, 0}, kPressureEnd};

// Record -1 keeps RawInfoInletRows from reading a page for this row and makes it print the label
// without padding.
constexpr RawInletRow inlet_heading(const char* label) {
  return {label, nullptr, -1, -1, 0, 1, 0};
}
constexpr RawInletRow kInletEnd{nullptr, nullptr, -1, -1, 0, 1, 0};

// Must remain one more than the skip that inlet_value sets for a manual channel, or the report
// would lose rows of the next channel or show settings of this one.
constexpr int kDpfcRows = 17;  // the channel row and the 16 it may skip
// Roughly 1/60: a page value of 90 is printed as 1.500300e+00 minutes.
constexpr float kSecondsToMinutes = 0.01667f;

// One DPFC channel in `record`: its mode, then the settings that a manual channel does not have.
constexpr std::array<RawInletRow, kDpfcRows> dpfc_channel(const char* label, int record) {
  // The braces set every row to zero first, which evaluation at compile time needs before the rows
  // are assigned.
  std::array<RawInletRow, kDpfcRows> rows{};
  const char* values[] = {"Value 1:", "Value 2:", "Value 3:", "Value 4:", "Value 5:"};
  const char* times[] = {"Time 1:", "Time 2:", "Time 3:", "Time 4:", "Time 5:"};
  const char* rates[] = {"Rate 1:", "Rate 2:", "Rate 3:", "Rate 4:"};
  int n = 0;
  // n serves as both row index and page position, so the order of rows is the order on the page:
  // the mode is at 0, "Value 1:" at 3, "Time 1:" at 8 and "Rate 1:" at 13. The assignment is
  // complete before the comma lets n advance.
  rows[n] = {label, nullptr, record, n, 0, 1, 0}, ++n;
  rows[n] = {"Standby Time Setting:", nullptr, record, n, 0, 1, 0}, ++n;
  rows[n] = {"Sample Setting:", nullptr, record, n, 0, 1, 0}, ++n;
  for (const char* v : values) rows[n] = {v, nullptr, record, n, 0, 1, 0}, ++n;
  for (const char* t : times) rows[n] = {t, "Mins", record, n, 0, kSecondsToMinutes, 0}, ++n;
  // Ends with n at 17, which is 1 + 2 + 5 + 5 + 4 and fills the array exactly. A further name
  // would write past it, which the compiler rejects because the table is built at compile time.
  for (const char* r : rates) rows[n] = {r, nullptr, record, n, 0, 1, 0}, ++n;
  return rows;
}

// Makes 36 rows: the heading at 0, the left channel at 1 to 17, the right one at 18 to 34 and the
// end row at 35.
constexpr std::array<RawInletRow, 2 + 2 * kDpfcRows> gc_with_dpfc() {
  std::array<RawInletRow, 2 + 2 * kDpfcRows> rows{};
  rows[0] = inlet_heading("GC8000 with DPFC");
  // Each channel has its own record, so the printer loads a new page when it passes from left to
  // right.
  auto left = dpfc_channel("DPFC Left Channel:", 52);
  auto right = dpfc_channel("DPFC Right Channel:", 53);
  for (int i = 0; i < kDpfcRows; ++i) {
    rows[1 + i] = left[i];
    rows[1 + kDpfcRows + i] = right[i];
  }
  rows[1 + 2 * kDpfcRows] = kInletEnd;
  return rows;
}
constexpr auto kGcWithDpfc = gc_with_dpfc();

// For devices whose settings are not listed; the report then shows just the name.
constexpr std::array<RawInletRow, 2> inlet_heading_only(const char* label) {
  return {{inlet_heading(label), kInletEnd}};
}
constexpr auto kNoInlet = inlet_heading_only("No inlet device used");
constexpr auto kGc8000 = inlet_heading_only("GC8000");
constexpr auto kMega = inlet_heading_only("MEGA");
constexpr auto kHp5890 = inlet_heading_only("HP5890");
constexpr auto kHp6890 = inlet_heading_only("HP6890");
constexpr auto kDciProbe = inlet_heading_only("DCI Probe:");
constexpr auto kSolidsProbe = inlet_heading_only("Solids Probe");
constexpr auto kThermosprayProbe = inlet_heading_only("Thermospray Probe");

// The syringe autosamplers: volumes and delays are stored in tenths.
constexpr int kAutosamplerRecord = 55;
// With scale 0.1 a stored 25 prints as 2.500000e+00, while "Number:" is a count and keeps scale 1.
// All value rows share one record, so the page is read once, and the headings between them do not
// disturb it.
constexpr std::array<RawInletRow, 11> syringe_autosampler(const char* label) {
  constexpr int r = kAutosamplerRecord;
  return {{inlet_heading(label),
           inlet_heading("Injection Control"),
           {"Sample Volume:", "Microlitres", r, 0, 0, 0.1f, 0},
           {"Air Volume:", "Microlitres", r, 1, 0, 0.1f, 0},
           {"Injection Delay:", "Seconds", r, 2, 0, 0.1f, 0},
           {"Pull-Out Delay:", "Seconds", r, 3, 0, 0.1f, 0},
           inlet_heading("Pull-Ups"),
           {"Number:", nullptr, r, 4, 0, 1, 0},
           {"Volume:", "Microlitres", r, 5, 0, 0.1f, 0},
           {"Delay:", "Seconds", r, 6, 0, 0.1f, 0},
           kInletEnd}};
}
constexpr auto kA200S = syringe_autosampler("A200S");
constexpr auto kAS800 = syringe_autosampler("AS800");
constexpr auto kLcA200S = syringe_autosampler("LC A200S");
constexpr auto kNoAutosampler = inlet_heading_only("No Autosampler Used");
constexpr auto kHp7673Rs232 = inlet_heading_only("HP7673 with RS232");
constexpr auto kHp7673Dice = inlet_heading_only("HP7673 with DICE");
constexpr auto kZymark = inlet_heading_only("Zymark Robot");

}  // namespace

// Modes 4 to 9 go in pairs. Negative modes and those from 10 up fall through to 4.
int RawSourceVariant(int ion_mode) {
  if (ion_mode >= 0 && ion_mode <= 3) return 0;
  if (ion_mode == 4 || ion_mode == 5) return 1;
  if (ion_mode == 6 || ion_mode == 7) return 2;
  if (ion_mode == 8 || ion_mode == 9) return 3;
  return 4;
}

const RawPageRow* RawTuneRows(int model, int variant) {
  // Unknown models are treated as model 5, which matters only for the choice of the APCI heading.
  if (model < 0 || model > 9) model = 5;
  switch (variant) {
    case 0:
      // Has to come before the general return, since only this model has a table with values.
      if (model == 0) return kTuneModel0EiCi;
      return model == 8 ? kTuneEiCiModel8 : kTuneEiCi;
    case 1:
      return kTuneFab;
    case 2:
      return kTuneTsp;
    case 3:
      return kTuneEsi;
    default:
      return model == 5 || model == 7 || model == 8 ? kTuneApciBlank : kTuneApci;
  }
}

const RawPageRow* RawApertureRows() {
  return kAperture;
}

// The pointers returned here and by the functions below refer to constant tables that last as long
// as the program; callers do not free them.
const RawPageRow* RawAnalyserRows(int model) {
  switch (model) {
    case 0:
    case 1:
    case 2:
      return kAnalyserMs1.data();
    case 9:
      return kAnalyserModel9.data();
    case 3:
    case 4:
    case 6:
      return kAnalyserModels346.data();
    case 8:
      return kAnalyserModel8.data();
    // Takes in models 5 and 7 and any number outside 0 to 9.
    default:
      return kAnalyserOther.data();
  }
}

const RawPageRow* RawMs2AnalyserRows(int model) {
  switch (model) {
    case 0:
    case 1:
    case 2:
      return kMs2Models012.data();
    case 9:
      return kMs2Model9.data();
    case 7:
      return kMs2Model7.data();
    // Models 3, 4, 5, 6, 8 and unknown ones still get the line "MS2", not a null pointer.
    default:
      return kMs2HeadingOnly;
  }
}

// Never null: unknown models get the bare "Pressures" heading.
const RawPressureRow* RawPressureRows(int model) {
  if (model == 0) return kPressuresModel0;
  if (model == 8 || model == 9) return kPressuresWithFlows;
  return kPressuresHeading;
}

// Type 0 is a valid type with a line of its own, "No inlet device used". Null is kept for unknown
// types, and RawInfoInletRows accepts it.
const RawInletRow* RawInletRows(int type) {
  switch (type) {
    case 0:
      return kNoInlet.data();
    case 1:
      return kGc8000.data();
    case 2:
      return kGcWithDpfc.data();
    case 3:
      return kMega.data();
    case 4:
      return kHp5890.data();
    case 5:
      return kHp6890.data();
    case 6:
      return kDciProbe.data();
    case 7:
      return kSolidsProbe.data();
    case 8:
      return kThermosprayProbe.data();
    default:
      return nullptr;
  }
}

// Types 1, 2 and 6 share one row layout and differ in the heading alone.
const RawInletRow* RawAutosamplerRows(int type) {
  switch (type) {
    case 0:
      return kNoAutosampler.data();
    case 1:
      return kA200S.data();
    case 2:
      return kAS800.data();
    case 3:
      return kHp7673Rs232.data();
    case 4:
      return kHp7673Dice.data();
    case 5:
      return kZymark.data();
    case 6:
      return kLcA200S.data();
    default:
      return nullptr;
  }
}

const char* RawValueName(RawValueTable table, int n) {
  // In each of these arrays the index is the code stored in the data, so entries must not be
  // reordered and new ones belong at the end.
  static constexpr const char* kAcceptance[] = {"Low (Discard Noise Peaks)",
                                                "High (Save All Peaks)"};
  static constexpr const char* kStorage[] = {"Standard (Save all intensities)",
                                             "Compressed (Discard zero intensities)"};
  static constexpr const char* kEnhancedTic[] = {"Sum", "BPI"};
  static constexpr const char* kOnOff[] = {"Off", "On"};
  static constexpr const char* kOnOffUpper[] = {"OFF", "ON"};
  // The empty first entry moves the names to codes 1 to 3. inlet_value deals with code 0 before it
  // asks this table.
  static constexpr const char* kDetector[] = {"", "ON", "POS", "NEG"};
  static constexpr const char* kDpfc[] = {"MANUAL", "FLOW", "PRESSURE"};
  static constexpr const char* kInjectionPoint[] = {"OUTER", "INNER"};
  static constexpr const char* kSolvent[] = {"A", "B", "C"};
  static constexpr const char* kAperture[] = {"LARGE", "SMALL"};
  // Taking the array by reference keeps its length, so each table is checked against its own size:
  // a solvent code of 3 or -1 gives "" and not a read outside the array.
  auto pick = [n](const auto& names) -> const char* {
    return n >= 0 && n < static_cast<int>(std::size(names)) ? names[n] : "";
  };
  // Without a default case, compilers that check switches over enumerations can report an
  // enumerator that has no case.
  switch (table) {
    case RawValueTable::kAcceptance:
      return pick(kAcceptance);
    case RawValueTable::kStorage:
      return pick(kStorage);
    case RawValueTable::kEnhancedTic:
      return pick(kEnhancedTic);
    case RawValueTable::kOnOff:
      return pick(kOnOff);
    case RawValueTable::kOnOffUpper:
      return pick(kOnOffUpper);
    case RawValueTable::kDetector:
      return pick(kDetector);
    case RawValueTable::kDpfc:
      return pick(kDpfc);
    case RawValueTable::kInjectionPoint:
      return pick(kInjectionPoint);
    case RawValueTable::kSolvent:
      return pick(kSolvent);
    case RawValueTable::kAperture:
      return pick(kAperture);
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

}  // namespace rawreader
