// The experiment report export: header, calibration, instrument and function sections of a data
// set appended to the caller's text buffer.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "mirell_exports.h"
#include "platform/c_locale.h"
#include "raw_errors.h"
#include "raw_experiment.h"
#include "raw_files.h"
#include "raw_handles.h"
#include "raw_report.h"

using namespace rawreader;

namespace {

// These are record numbers in the experiment file. RawReadPage and RawReadExperimentInfo take them
// directly, so changing one makes the report print another record's values under the same labels.
constexpr int kThresholdPage = 18;
constexpr int kThresholdMs2Page = 19;
constexpr int kAperturePage = 24;
constexpr int kGeneralPage = 29;
// The first function's record is 64, because the base is added to a function number that starts at
// 1.
constexpr int kFirstFunctionRecord = 63;  // + function 1..32
// 2048 bytes hold 32 channel entries of 64 bytes. entry_float does no bounds check of its own and
// relies on this room.
constexpr int kFunctionRecordRoom = 2048;
constexpr int kChannelEntrySize = 64;
constexpr int kDiodeArray = 12;
constexpr int kMaldiTof = 17;

// The length search stops at N, so a field filled to its last byte without a terminating zero is
// still read within its array. The view points into that array, which must outlive it.
template <std::size_t N>
std::string_view field(const char (&text)[N]) {
  return {text, strnlen(text, N)};
}

// The word packs two values: the high byte counts the channels or segments, and the low byte is a
// collision energy that function_section reads separately. For example, 0x0314 gives 3 channels
// and energy 20. The cap bounds the loop over per-channel values when the stored count is larger.
int channel_count(const RawFuncInfo& info) {
  int n = info.energy_segments >> 8;
  return n > kMaxFunctionSegments ? kMaxFunctionSegments : n;
}

void header_section(RawReportText& text, const RawHeaderInfo& h) {
  text.append("Header\r\n");
  if (h.encrypted) text.append("File is Encrypted\r\n");
  if (h.resolved) text.append("File is Resolved\r\n");
  // A text of a single character counts as no value here, so the line appears only from two
  // characters on.
  if (field(h.processed).size() > 1)
    text.append("File Processed: " + std::string(field(h.processed)) + "\r\n");
  const std::pair<const char*, std::string_view> lines[] = {
      {"Acquired File Name:", field(h.acquired_name)},
      {"Acquired Date:", field(h.acquired_date)},
      {"Acquired Time:", field(h.acquired_time)},
      {"Job code:", field(h.job_code)},
      {"Task code:", field(h.task_code)},
      {"User Name:", field(h.user_name)},
      {"Laboratory Name:", field(h.laboratory_name)},
      {"Instrument:", field(h.instrument)},
      {"Conditions:", field(h.conditions)},
      {"Submitter:", field(h.submitter)},
      {"SampleID:", field(h.sample_id)},
      {"Bottle Number:", field(h.bottle_number)},
      {"Description:", field(h.sample_description)},
  };
  // The longest label has 19 characters, so padding to 22 lines up all values. An empty field
  // still prints its label, which keeps the set of lines the same for every data set.
  for (const auto& [label, value] : lines)
    text.append(RawReportPadded(22, label) + std::string(value) + "\r\n");
}

// The leading line break lets this tail follow directly on the ion energy line of the three
// parameter texts below.
std::string names_text(const RawParamSet& p) {
  return "\r\nReference File : " + std::string(field(p.reference_file)) +
         "\r\nAcquisition File : " + std::string(field(p.acquisition_file));
}

// "None" stays on the label's own line, while a real value starts with a line break and fills the
// lines below it. The static range is p[2] to p[3], and a zero p[2] alone marks the set as absent.
std::string static_text(const RawParamSet& p) {
  if (p.p[2] == 0) return "None";
  return "\r\nMass " + RawReportNumber(p.p[2]) + " Da to " + RawReportNumber(p.p[3]) +
         " Da.\r\nResolution : " + RawReportNumber(p.p[4]) + "/" + RawReportNumber(p.p[5]) +
         "\r\nIon Energy : " + RawReportNumber(p.p[6]) + names_text(p);
}

// Scanning parameters keep their mass range in p[0] and p[1], unlike the static ones, so the test
// for "None" looks at p[0]. The resolution pair and the ion energy sit in the same places in both.
std::string scanning_text(const RawParamSet& p) {
  if (p.p[0] == 0) return "None";
  return "\r\nMass " + RawReportNumber(p.p[0]) + " Da to " + RawReportNumber(p.p[1]) +
         " Da.\r\nResolution  : " + RawReportNumber(p.p[4]) + "/" + RawReportNumber(p.p[5]) +
         "\r\nIon Energy : " + RawReportNumber(p.p[6]) + names_text(p);
}

std::string scan_speed_text(const RawParamSet& d, const RawParamSet& f) {
  if (f.p[0] == 0) return "None";
  // A zero p[2] in d means there is no lower speed. It becomes 0, which selects the "Scan up to"
  // wording below.
  float speed1 = d.p[2] != 0 ? (d.p[1] - d.p[0]) / (d.p[2] + d.p[3]) : 0;
  float speed2 = (f.p[1] - f.p[0]) / (f.p[2] + f.p[3]);
  std::string text = speed1 == 0
                         ? "\r\nScan up to " + RawReportNumber(speed2)
                         : "\r\nScan " + RawReportNumber(speed1) + " to " + RawReportNumber(speed2);
  return text + " amu/sec.\r\nResolution : " + RawReportNumber(f.p[4]) + "/" +
         RawReportNumber(f.p[5]) + "\r\nIon Energy : " + RawReportNumber(f.p[6]) + names_text(f);
}

// Prints the parameter sets first, then the coefficients, with the MS2 lines of both parts
// depending on show_ms2. The caller decides that flag, since the calibration data alone does not
// settle it here.
void calibration_section(RawReportText& text, const RawCalibInfo& c, bool show_ms2) {
  // The labels carry their own leading line break, and its two characters count towards the 20
  // columns, so values start after 18 visible ones.
  auto piece = [&text](const char* label, const std::string& value) {
    text.append(RawReportPadded(20, label) + value);
  };
  text.append("\r\nInstrument Calibration");
  text.append("\r\nParameters");
  piece("\r\nMS1 Static: ", static_text(c.ms1_static_params));
  piece("\r\nMS1 Scanning: ", scanning_text(c.ms1_dynamic_params));
  piece("\r\nMS1 Scan Speed: ", scan_speed_text(c.ms1_dynamic_params, c.ms1_fast_params));
  if (show_ms2) {
    piece("\r\nMS2 Static: ", static_text(c.ms2_static_params));
    piece("\r\nMS2 Scanning: ", scanning_text(c.ms2_dynamic_params));
    piece("\r\nMS2 Scan Speed: ", scan_speed_text(c.ms2_dynamic_params, c.ms2_fast_params));
  }
  piece("\r\nCalibration Time: ", std::string(field(c.cal_time)));
  piece("\r\nCalibration Date: ", std::string(field(c.cal_date)));
  text.append("\r\nCoefficients");
  piece("\r\nMS1 Static:  ", RawCoeffText(c.ms1_static));
  if (show_ms2) piece("\r\nMS2 Static:  ", RawCoeffText(c.ms2_static));
  // Both stored counts are capped to the size of the arrays they index, so an oversized count
  // cannot run past them. A count of zero or less skips the loop.
  int functions = std::min(c.function_calib_count, kMaxCalibFunctions);
  for (int i = 1; i <= functions; ++i) {
    const RawFuncCalib& f = c.functions[i - 1];
    int segments = std::min(f.segment_count, kMaxCalibSegments);
    for (int j = 1; j <= segments; ++j) {
      // With several segments the label numbers the segment and the function number is not
      // printed; with a single one it numbers the function. A function with three segments gives
      // "Segment 1:" to "Segment 3:".
      std::string label = segments > 1 ? platform::format_c("\r\nSegment %i:", j)
                                       : platform::format_c("\r\nFunction %i:", i);
      piece(label.c_str(), RawCoeffText(f.segments[j - 1]));
    }
    if (f.modified)
      piece(platform::format_c("\r\nModification %i:", i).c_str(), RawCoeffText(f.modification));
  }
  text.append("\r\n");
}

// A "%-27s" label and its "%-7s" value with an optional unit inside the value's format.
void threshold_line(RawReportText& text, const char* label, const std::string& value,
                    const char* unit = "") {
  text.append(RawReportPadded(27, label) + RawReportPadded(7, value) + unit);
}

// data_bits says which kinds of data the functions hold, as collected by instrument_pages: 1 for
// centroid, 2 for SIR or MRM, 4 for profile. It selects the blocks, while the numbers passed to at
// and value are positions of floats in the page.
void threshold_section(RawReportText& text, const char* title, const unsigned char* page,
                       int data_bits, int model) {
  auto at = [page](int position) { return RawPageFloat(page, position); };
  auto value = [&at](int position) { return RawReportNumber(at(position)); };
  auto on_off = [](bool on) { return std::string(RawValueName(RawValueTable::kOnOff, on)); };
  text.append(title);
  if (data_bits & 1) {
    text.append("\r\nCentroid Data");
    threshold_line(text, "\r\nUser Threshold:", value(8));
    threshold_line(text, "\r\nPeak Acceptance:",
                   RawValueName(RawValueTable::kAcceptance, RawIntegerPart(at(9))));
    threshold_line(text, "\r\nMultiplet Threshold:", value(3), " mmu");
    // The comparison is between the formatted texts, not the floats, so two thresholds that print
    // alike count as having no ramp.
    if (value(12) != value(3)) {
      threshold_line(text, "\r\nFinal MT:", value(12), " mmu");
      // The ramp's start is shown as the final threshold once more.
      threshold_line(text, "\r\nRamp Start:", value(12), " Daltons");
    } else {
      text.append("\r\nNo Multiplet Threshold Ramp");
    }
  }
  // The centroid block is independent, but profile and SIR or MRM exclude each other, with profile
  // first. For example, bits 3 print centroid and SIR, while bits 6 print only the profile block.
  if (data_bits & 4) {
    text.append("\r\nProfile Data");
    threshold_line(
        text, "\r\nData Storage:", RawValueName(RawValueTable::kStorage, RawIntegerPart(at(10))));
    threshold_line(text, "\r\nBaseline level:", value(7));
    // Stored 0 and 1 are codes for 8 and 16 points; any other value is printed as the number
    // itself.
    int points = RawIntegerPart(at(13));
    threshold_line(text, "\r\nPoints per Dalton:",
                   points == 0   ? "8"
                   : points == 1 ? "16"
                                 : value(13));
    if (model == 1 || model == 5 || model == 7 || model == 8 || model == 9 || model == 12 ||
        model == 14) {
      // The two spike values are printed only when rejection is on. RawIntegerPart turns NaN into
      // 0, so such a value reads as off.
      bool spikes = RawIntegerPart(at(17)) != 0;
      threshold_line(text, "\r\nSpike Rejection:", on_off(spikes));
      if (spikes) {
        threshold_line(text, "\r\nSpike rejection %:", value(18));
        threshold_line(text, "\r\nMinimum spike intenisty:", value(19));
      }
    }
    // One stored value serves twice: zero switches the enhanced TIC off, and a non-zero value is
    // also the index of its type name.
    int enhanced = RawIntegerPart(at(20));
    threshold_line(text, "\r\nMake enhanced TIC:", on_off(enhanced != 0));
    if (enhanced != 0) {
      threshold_line(text,
                     "\r\nEnhanced TIC type:", RawValueName(RawValueTable::kEnhancedTic, enhanced));
      threshold_line(text, "\r\nStart Mass:", value(23));
      threshold_line(text, "\r\nEnd Mass:", value(24));
      threshold_line(text, "\r\nMinimum enhanced TIC:", value(21));
      threshold_line(text, "\r\nMaximum enhanced TIC:", value(22));
    }
  } else if (data_bits & 2) {
    text.append("\r\nSIR or MRM Data");
    threshold_line(text, "\r\nBaseline level:", value(7));
  }
  text.append("\r\nGeneral");
  threshold_line(text, "\r\nIon count threshold:", value(14));
  text.append("\r\nPrescan Statistics");
  if (data_bits & 1) {
    threshold_line(text, "\r\nSlope threshold:", value(2));
    threshold_line(text, "\r\nMinimum Area:", value(4));
  }
  threshold_line(text, "\r\nZero Level:", value(6));
  threshold_line(text, "\r\nADC zero:", value(15));
  threshold_line(text, "\r\nADC standard deviation:", value(16));
  text.append("\r\n");
}

// The record that holds the pressure page depends on the model: 35 for model 4, 33 for models 8
// and 9, and 34 for the rest. It gives 34 for unknown models too, so tuning_pages asks
// has_pressure_page first.
int pressure_record(int model) {
  if (model == 4) return 35;
  return model == 8 || model == 9 ? 33 : 34;
}

// Models 3, 6, 10 and 11, and numbers outside the list, have no pressure part. A new model needs a
// case here and, if its record is not 34, one in pressure_record as well.
bool has_pressure_page(int model) {
  switch (model) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
      return true;
    default:
      return false;
  }
}

// Prints the tuning of one polarity page p, 0 to 3. The MS1 and MS2 tuning records are each a base
// plus p, so both always belong to the same page. A page that cannot be read ends this polarity's
// part; what was already appended stays, and the caller goes on with the next p.
void tuning_pages(std::int32_t handle, RawReportText& text, int p, int model, int mode) {
  unsigned char page[kExptPageSize];
  if (!RawReadPage(handle, kExptTunePage + p, page)) return;
  char name[8];
  RawGetIonModeDesc(RawIntegerPart(RawPageFloat(page, 0)), name);
  text.append("\r\nTuning Parameters: " + std::string(name) + "\r\n");
  RawInfoPageRows(text, RawTuneRows(model, RawSourceVariant(mode)), page);
  // The aperture record does not depend on p, so its values repeat under each polarity page
  // printed. It is needed only for sliding-slit models in the ion modes that RawIsEICIIonMode
  // accepts.
  if (RawIsSlidingSlitInstrument(model) && RawIsEICIIonMode(mode)) {
    unsigned char aperture[kExptPageSize];
    if (!RawReadPage(handle, kAperturePage, aperture)) return;
    RawInfoPageRows(text, RawApertureRows(), aperture);
  }
  text.append("\r\n");
  RawInfoPageRows(text, RawAnalyserRows(model), page);
  if (RawIsMSMSInstrument(model)) {
    unsigned char ms2[kExptPageSize];
    if (!RawReadPage(handle, kExptMs2TunePage + p, ms2)) return;
    text.append("\r\n");
    RawInfoPageRows(text, RawMs2AnalyserRows(model), ms2);
  }
  if (has_pressure_page(model)) {
    unsigned char pressures[kExptPageSize];
    if (!RawReadPage(handle, pressure_record(model), pressures)) return;
    text.append("\r\n");
    RawInfoPressureRows(text, RawPressureRows(model), pressures, model, mode);
  }
}

// The inlet or autosampler part: the device's own text file when there is one, else its rows.
void device_part(std::int32_t handle, RawReportText& text, int file_code, int type, int highest,
                 const RawInletRow* rows) {
  // The device's own text takes precedence whatever type says. Without it, a type of 0 or above
  // highest prints nothing, not even a blank line.
  if (text.append_file(handle, file_code)) {
    text.append("\r\n");
  } else if (type >= 1 && type <= highest) {
    text.append("\r\n");
    RawInfoInletRows(handle, text, rows);
    text.append("\r\n");
  }
}

// Works in two passes. The loop over the functions first collects the data kinds, the polarity
// pages in use and whether APcI occurs; then the tuning, threshold and general pages are printed
// from those results. A threshold or general page that cannot be read ends the section there, so
// everything after it is left out as well.
void instrument_pages(std::int32_t handle, RawReportText& text, const char* id, int count) {
  int model = RawInstrumentFromId(id);
  int data_bits = 0;
  bool apci = false;
  bool pages[4] = {};
  int mode = 0;
  RawFuncInfo previous{};
  for (int i = 1; i <= count; ++i) {
    RawFuncInfo info{};
    RawReadFuncInfo(handle, static_cast<std::uint16_t>(i), &info, nullptr);
    // A diode-array function carries no mass-spectrometer settings of its own.
    if (function_type(info) == kDiodeArray && i > 1) info = previous;
    // Stored after the substitution, so several diode-array functions in a row all inherit from
    // the last function before them that is not one.
    previous = info;
    // Data types 0 and 1 count as centroid, 2 as SIR or MRM, and 3 to 10 as profile. Higher types
    // set no bit and so add no threshold block.
    int type = data_type(info);
    if (type <= 1)
      data_bits |= 1;
    else if (type == 2)
      data_bits |= 2;
    else if (type <= 10)
      data_bits |= 4;
    mode = ion_mode(info);
    if (RawIsAPcIIonMode(mode)) apci = true;
    // A flag for each page, rather than printing at once, makes functions of the same polarity
    // share one tuning part. The index must stay within 0 to 3.
    pages[RawPolarityPage(mode)] = true;
  }
  for (int p = 0; p < 4; ++p)
    if (pages[p]) tuning_pages(handle, text, p, model, mode);

  // One buffer serves the threshold, MS2 threshold and general pages in turn, so each page must be
  // printed before the next read overwrites it.
  unsigned char page[kExptPageSize];
  if (!RawReadPage(handle, kThresholdPage, page)) return;
  text.append("\r\n");
  threshold_section(text, "Acquisition Threshold", page, data_bits, model);
  if (RawIsMSMSInstrument(model)) {
    if (!RawReadPage(handle, kThresholdMs2Page, page)) return;
    text.append("\r\n");
    threshold_section(text, "Acquisition Threshold MS2", page, data_bits, model);
  }

  if (!RawReadPage(handle, kGeneralPage, page)) return;
  text.append("\r\n");
  // The inlet type is used twice: as the index for its rows and for the range check in
  // device_part, which accepts 1 to 8. The autosampler below works the same way with 1 to 6.
  int inlet = RawIntegerPart(RawPageFloat(page, 22));
  device_part(handle, text, kInlet, inlet, 8, RawInletRows(inlet));
  int autosampler = RawIntegerPart(RawPageFloat(page, 23));
  device_part(handle, text, kAutosampler, autosampler, 6, RawAutosamplerRows(autosampler));
  text.append("Solvent Delay");
  float delay = RawPageFloat(page, 4);
  if (delay == 0)
    text.append("\r\nNone");
  else
    text.append(RawReportPadded(27, "\r\nTime (mins):") + RawReportNumber(delay));
  int probe = RawIntegerPart(RawPageFloat(page, 7));
  // The temperature needs both an APcI function and a stored value above 1. The degree sign is
  // written as an octal escape because that ends after three digits; a hexadecimal one would take
  // the following C as another digit.
  if (apci && probe > 1)
    text.append(RawReportPadded(27, "\r\nAPcI Probe Temp (\370C):") +
                platform::format_c("%i", probe));
  text.append("\r\n");
}

// Types whose text needs a number or a mass are handled before the table is used. Type 6 with its
// set mass gives "Daughters of " and that mass, from index 6 - 5 = 1.
std::string function_type_text(const RawFuncInfo& info) {
  // The position in the table is the function type, so the empty strings at 1 and 5 to 9 hold
  // places for the types handled separately and must not be removed. A type past the end gives an
  // empty text.
  static constexpr const char* kNames[] = {"Scan",
                                           "",
                                           "Delay",
                                           "Concatenated",
                                           "Off",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "Q1F",
                                           "MS2",
                                           "Diode Array",
                                           "TOF",
                                           "TOF PSD",
                                           "TOF Survey",
                                           "TOF Daughter",
                                           "Maldi TOF",
                                           "TOF MS"};
  static constexpr const char* kSetMassNames[] = {"Parents of ", "Daughters of ",
                                                  "Neutral Loss of ", "Neutral Gain of "};
  int type = function_type(info);
  int channels = channel_count(info);
  const char* plural = channels >= 2 ? "s" : "";
  if (type == 1) return platform::format_c("SIR of %i channel%s", channels, plural);
  if (type == 9) return platform::format_c("MRM of %i channel%s", channels, plural);
  if (type >= 5 && type <= 8) return kSetMassNames[type - 5] + RawReportNumber(info.set_mass);
  return type < static_cast<int>(std::size(kNames)) ? kNames[type] : "";
}

// Field `position` of channel entry `entry` of a per-function record.
float entry_float(const unsigned char* record, int entry, int position) {
  // Copying the bytes avoids reading a float through a pointer that may not be aligned. Entry 2,
  // position 3 lies at 64 * 2 + 4 * 3 = 140 bytes.
  float value;
  std::memcpy(&value, record + kChannelEntrySize * entry + 4 * position, sizeof value);
  return value;
}

// Prints one function from its info, with finer values from its experiment record when there is
// one; record may be null, and each use is guarded. Within an entry, position 0 is the collision
// energy and 1 its ramp, 2 the cone voltage and 3 its ramp, and 4 the APcI probe temperature.
// Single values use entry 0, and the channel table uses one entry for each channel.
void function_section(RawReportText& text, const RawFuncInfo& info, const unsigned char* record) {
  auto line = [&text](const char* label, const std::string& value) {
    text.append(RawReportPadded(27, label) + value + "\r\n");
  };
  text.zero_rest();
  text.append(platform::format_c("%-27s%i\r\n", "Scans in function:", info.scan_count));
  int type = function_type(info);
  int mode = ion_mode(info);
  bool monitor = RawIsIonMonitorFunc(type) != 0;
  bool diode = type == kDiodeArray;
  if (!diode) {
    line("Cycle time (secs):", RawReportNumber(info.cycle_time));
    if (monitor) {
      line("Inter Channel delay (secs):", RawReportNumber(info.inter_scan_delay));
    } else if (type != kMaldiTof) {
      // Only a function with exactly one segment prints a scan duration, taken from the first
      // dwell value.
      int segments = channel_count(info);
      if (segments == 1) line("Scan duration (secs):", RawReportNumber(info.dwell[0]));
      // A segmented function keeps its inter-scan delay where a plain range keeps its low mass.
      line("Interscan delay (secs):",
           RawReportNumber(segments == 0 ? info.inter_scan_delay : info.low_mass));
    }
    // Start and end both zero mean that no window was set; a window that merely starts at 0 is
    // still printed as a range.
    line("Retention window (mins): ",
         info.rt_start == 0 && info.rt_end == 0
             ? std::string("Always on")
             : RawReportNumber(info.rt_start) + " to " + RawReportNumber(info.rt_end));
    char name[64] = {};
    RawGetIonModeDesc(mode, name);
    line("Ionization mode:", name);
    // The buffer is reused, so it is emptied first; otherwise the ionization mode could show up
    // again as the data type if nothing were written.
    name[0] = '\0';
    RawGetDataTypeDesc(&info, name);
    line("Data type:", name);
  }
  line("Function type:", function_type_text(info));
  bool msms = RawIsMSMSFunc(type) != 0;
  // Functions that monitor single channels skip this block, because their masses, voltages and
  // energies appear for each channel in the table at the end.
  if (!monitor) {
    float low = 0, high = 0;
    RawReadGetFuncMassRange(&info, -1, &low, &high, nullptr);
    text.append(platform::format_c("%-27s%i to %i\r\n",
                                   diode ? "Wavelength range ( nm ) :" : "Mass range:",
                                   RawIntegerPart(low), RawIntegerPart(high)));
    if (RawIsAPIIonMode(mode) && record != nullptr) {
      // The ramp is stored as a difference, not as an end value: a cone of 20 with a ramp of 15
      // prints "20 to 35".
      float cone = entry_float(record, 0, 2), ramp = entry_float(record, 0, 3);
      line("Cone Voltage:", ramp == 0 ? RawReportNumber(cone)
                                      : platform::format_c("%i to %i", RawIntegerPart(cone),
                                                           RawIntegerPart(cone + ramp)));
    }
    if (msms) {
      // The low byte of the word is the fallback energy. The record's value replaces it when there
      // is one, again with the ramp added to give the end of the range.
      std::string energy = RawReportNumber(info.energy_segments & 0xFF);
      if (record != nullptr) {
        float e = entry_float(record, 0, 0), ramp = entry_float(record, 0, 1);
        energy = ramp == 0 ? RawReportNumber(e)
                           : RawReportNumber(e) + " to " + RawReportNumber(e + ramp);
      }
      line("Collision Energy:", energy);
    }
  }
  if (RawIsAPcIIonMode(mode) && record != nullptr && entry_float(record, 0, 4) != 0) {
    text.append(RawReportPadded(27, "APcI Probe Temp (\370C):") +
                platform::format_c("%i", RawIntegerPart(entry_float(record, 0, 4))));
    // A blank line separates the temperature from the channel table that follows for monitoring
    // functions.
    if (monitor) text.append("\r\n");
  }
  if (!monitor) return;
  bool cone_column = RawIsAPIIonMode(mode) != 0;
  // The optional headings take 11 characters each, the same as a " %10s" cell. The rows below test
  // the same two conditions in the same order, so a new column has to be added in both places.
  text.append(std::string("Chan") +
              (type == 9 ? " Reaction             " : " Mass                 ") + " Dwell(secs)" +
              (cone_column ? " Cone Volt." : "") + (msms ? " Col.Energy" : "") + "\r\n");
  for (int c = 0; c < channel_count(info); ++c) {
    char desc[64] = {};
    RawGetChannelDesc(&info, c, desc);
    text.append(platform::format_c("%-3i: %-18s %11s", c + 1, desc,
                                   RawReportNumber(info.dwell[c]).c_str()));
    // Without a record the cone voltage is "Unknown", as the function info offers no substitute.
    // The collision energy does have one, the low byte of energy_segments, which then repeats for
    // every channel.
    if (cone_column)
      text.append(platform::format_c(
          " %10s",
          record != nullptr ? RawReportNumber(entry_float(record, c, 2)).c_str() : "Unknown"));
    if (msms)
      text.append(platform::format_c(
          " %10s", record != nullptr ? RawReportNumber(entry_float(record, c, 0)).c_str()
                                     : RawReportNumber(info.energy_segments & 0xFF).c_str()));
    text.append("\r\n");
  }
}

}  // namespace

// Builds the report in order: the header and calibration with flag 1, the instrument pages with
// flag 2, and the functions with flag 4. The instrument ID, or the note that there is no
// experiment file, appears whatever the flags are. It returns 0 before touching the buffer when
// there is no buffer or the header cannot be read, and otherwise 1, even when the text was cut to
// fit.
std::int32_t RawExptInformation(std::int32_t handle, char* text, std::int32_t size,
                                std::uint16_t flags) {
  RawHeaderInfo header;
  RawCalibInfo calib;
  std::uint16_t count = 0;
  // Without a buffer there is nothing to write the report into.
  if (text == nullptr || RawReadHeader(handle, &header, &calib, &count, nullptr) != kRawOk)
    return 0;
  RawReportText report(text, size);
  char id[kExptIdRoom + 1] = {};  // a zero behind the longest text
  std::int32_t length = kExptIdRoom;
  std::int32_t id_result = RawReadExperimentInfo(handle, kExptIdRecord, &length, id);
  // Result 1 counts as having the file, so the ID line and the pages are still tried. The
  // calibration section is stricter and takes only result 0 as an identification.
  bool have_file = id_result == 0 || id_result == 1;
  if (flags & 1) {
    header_section(report, header);
    // Without an identification the MS2 parts are shown, as for an MS/MS instrument.
    calibration_section(report, calib,
                        id_result != 0 || RawIsMSMSInstrument(RawInstrumentFromId(id)));
  }
  if (!have_file) {
    report.append("\r\nNo experimental record file.\r\n");
  } else {
    report.append("\r\nInstrument ID: " + std::string(id) + "\r\n");
    if (flags & 2) instrument_pages(handle, report, id, count);
  }
  if (flags & 4) {
    // One block is shared by all functions, and function_section uses its values before the next
    // record is read into it.
    std::vector<unsigned char> block(kFunctionRecordRoom);
    for (int i = 1; i <= count; ++i) {
      report.append(platform::format_c("\r\nFunction %i\r\n", i));
      RawFuncInfo info{};
      RawReadFuncInfo(handle, static_cast<std::uint16_t>(i), &info, nullptr);
      bool have_record = false;
      if (have_file && i <= kMaxFunctions) {
        // The call takes the room available and gives back the length read, so it must be set
        // afresh for each function. An empty record counts as none, which makes function_section
        // use its fallbacks.
        std::int32_t room = kFunctionRecordRoom;
        have_record =
            RawReadExperimentInfo(handle, kFirstFunctionRecord + i, &room, block.data()) == 0 &&
            room > 0;
      }
      function_section(report, info, have_record ? block.data() : nullptr);
    }
  }
  return 1;
}
