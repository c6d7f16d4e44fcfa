// The records that the data-file exports exchange with their callers, in their packed layout.
//
// The records cross the library boundary packed (no gaps), in the field order callers in other
// deliverables declare. The stated sizes are those of a build with 32-bit pointers; here every
// pointer adds four bytes, which the size checks below account for. Texts and arrays a record
// points to are owned by the library (until the next call on the same context) unless a field says
// the caller owns them. Where a format cannot supply a double it gives -DBL_MAX, for a 16-bit field
// -1.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes each pointer adds to a record against the 32-bit layout.
inline constexpr std::size_t kPointerGrowth = sizeof(void*) - 4;

#pragma pack(push, 1)

// The second argument of every read export.
struct ReadRequest {
  std::int32_t relativeTime;   // non-zero: times relative to the first scan or point
  std::int32_t numberFromOne;  // non-zero: `number` counts from 1; zero: the file's own numbers
  std::int32_t number;         // scan, point or peak to read
  double* lowMasses;   // caller's: low bounds of the selected-ion windows, ended by 0; -1 = total
  double* highMasses;  // caller's: high bounds of the same windows
  std::int16_t*
      channels;  // caller's: signal channels (1 = first signal after the time), ended by 0
  std::uint16_t timeUnit;   // TimeUnit; the read exports turn any other value into milliseconds
  std::uint16_t operation;  // ReadOperation, written by the library before dispatch
};
static_assert(sizeof(ReadRequest) == 28 + 3 * kPointerGrowth);

// One point of a signal or of a selected-ion trace.
struct SignalPoint {
  double time;     // reads: the request's unit; writes: milliseconds
  double* values;  // caller's array: one value per channel or window; writes end it by DBL_MAX
};
static_assert(sizeof(SignalPoint) == 12 + kPointerGrowth);

// The description of a run; cleared by ReadHeaderInfo, read by FillHeaderInfo.
struct HeaderInfo {
  double startTime;  // request's unit; 0 with the relative-time flag
  double endTime;    // relative: end minus start
  double rangeLow;   // lowest mass (spectra) or signal value (signals), or the range a format names
  double rangeHigh;
  double absoluteStartTime;    // never relative
  std::int32_t fileFirstScan;  // the file's own number of its first scan or point
  double scanRate;             // scans or points per second, unless the format says otherwise
  std::int32_t firstScan;      // as the caller counts
  std::int32_t lastScan;
  std::int32_t scanCount;
  char* dateText;
  char* title;
  char* operatorName;
  char* instrumentText;  // instrument name or model
  char* inletText;       // inlet, ionisation mode or a second description
  char* reservedText1;
  char* reservedText2;
  char* xUnitsText;  // label of the time axis
  char* yUnitsText;  // label of the signal axis (Varian Star: the channel name)
  char* reservedText3;
  char* miscText;  // origin of the data or free text of the run
  char* commentText;
  std::int16_t formatId;      // ReaderFileType of the format that filled the header
  std::int16_t* channels;     // the format's signal-channel numbers, ended by 0 (or one item code)
  char* channelSource;        // where the channels come from: a method name or a companion's path
  std::int16_t headerCode1;   // format-specific, -1 when none
  std::int16_t vialNumber;    // -1 when none
  std::int16_t headerCode3;   // format-specific, -1 when none
  char* extraText;            // format-specific text
  std::int16_t channelCount;  // 1 for single-signal and mass-spectral formats
  std::int16_t extraCount;    // format-specific, 0 when none
  double displayStart;        // most formats repeat startTime, endTime, rangeLow and rangeHigh
  double displayEnd;
  double displayLow;
  double displayHigh;
  double massLow;  // lowest and highest m/z of the acquisition where recorded, else -DBL_MAX
  double massHigh;
  std::int16_t reservedWord1;  // 0
  std::int16_t reservedWord2;  // 0
  std::int16_t reservedWord3;  // -1
  std::int32_t spectraFlag;    // 1 for mass-spectral formats
  std::int32_t option1;        // format-specific (ASCII: 1)
  std::int32_t option2;        // format-specific, 0
};
static_assert(sizeof(HeaderInfo) == 202 + 15 * kPointerGrowth);

// One scan; cleared and filled by ReadRecord, read by WriteRecord (times in milliseconds).
struct ScanRecord {
  std::int32_t scanFlags;       // format-specific, 0 for most formats
  double time;                  // request's unit, relative to the first scan when asked
  double absoluteTime;          // never relative
  std::int32_t scanNumber;      // as the caller asked for it
  std::int32_t fileScanNumber;  // as the file stores it
  double totalIntensity;
  std::uint16_t pointCount;
  double lowMass;
  double highMass;
  double basePeakMass;
  double basePeakIntensity;
  double* masses;             // pointCount masses, ascending as stored
  double* abundances;         // pointCount abundances
  std::int32_t reserved1;     // 0
  std::uint16_t flagCount;    // number of point flags, 0 when none
  std::uint16_t* flags;       // point flags, null when none
  double reservedValue;       // -DBL_MAX
  std::int32_t reserved2;     // 0
  std::int16_t spectrumKind;  // -1 when unknown
  double scanDuration;        // milliseconds; -DBL_MAX when the format has none
  double massPrecision;       // smallest m/z step: 1 unit masses, 0.05, 0.1, FLT_MIN full precision
};
static_assert(sizeof(ScanRecord) == 118 + 3 * kPointerGrowth);

// One peak of a peak table or quantitation report; cleared and filled by ReadPeakInfo.
struct PeakInfo {
  double retentionTime;  // request's unit; the middle of start and end when the file gives none
  char* name;
  char* dateText;          // format-specific second text (quantitation reports: the peak's date)
  std::int16_t reserved1;  // 0
  double reservedValue1;   // -DBL_MAX
  std::int16_t timeUnit;   // copy of the request's
  std::int16_t kind;       // 1 chromatographic peak tables, 0 quantitation reports
  std::int16_t reserved2;  // 0
  double startTime;
  double endTime;
  double width;
  double reservedValue2;  // -DBL_MAX
  double area;
  double height;
  double reservedValue3;  // -DBL_MAX
  double baselineStartTime;
  double baselineStartValue;
  double baselineStopTime;
  double baselineStopValue;
  double reservedValue4;  // 0
  double reservedValue5;  // -DBL_MAX
  double reservedValue6;  // -DBL_MAX
  double reservedValue7;  // 0
  std::int16_t peakWord;  // format-specific peak or compound number
  std::uint8_t reserved3[14];
  void* items[3];  // format-specific: texts, or (quantitation reports) values B and C and the peak
                   // text
  std::uint8_t reserved4[8];
  double retentionShift;  // quantitation reports: retention minus reference retention, milliseconds
  std::int32_t reserved5;
  std::int32_t numbers[3];  // format-specific, -1 when none
  std::int16_t words[3];    // format-specific, -1 when none
  std::int32_t reserved6[2];
  std::uint8_t reserved7[12];
};
static_assert(sizeof(PeakInfo) == 238 + 5 * kPointerGrowth);

// What a file holds for quantitation; cleared and filled by ReadQuantInfo, read before the peaks.
struct QuantInfo {
  char* sampleText;        // method or sample text
  std::int16_t kind;       // 1 netCDF and EzChrom peak tables, 203 Finnigan QD reports
  std::int16_t peakCount;  // peaks ReadPeakInfo can deliver
  std::int32_t reserved1;
  std::int16_t code;  // 8 netCDF and EzChrom, 16 Finnigan QD
  std::uint8_t reserved2[16];
};
static_assert(sizeof(QuantInfo) == 30 + kPointerGrowth);

// What a format stores, filled by GetFormatInfo; no program of the system reads it.
struct FormatInfo {
  std::int32_t
      textCapacities[6];  // title, operator, date, time, fifth text, free text (0 none, -1 any)
  std::int32_t available[22];  // 1 where the format gives an optional header or scan value
  std::int16_t limit1;         // 1 for most formats, 100 for ASCII
  double massPrecision;        // as in ScanRecord; 0 for signal formats
  std::int32_t flags[2];
  std::int32_t values[3];    // format-specific, 0
  std::int16_t limitWord;    // format-specific, 0
  const double* limitValue;  // format-specific limit, null when none
  std::int32_t readable;     // 1 for most formats
  std::int32_t spectra;      // 1 for mass-spectral formats
  std::int32_t reserved;
  std::int16_t limit2;  // 100 for Agilent MS and ASCII, 1 for most others
  std::int16_t limit3;  // 100 for ASCII, 1 for most others
};
static_assert(sizeof(FormatInfo) == 164 + kPointerGrowth);

#pragma pack(pop)
