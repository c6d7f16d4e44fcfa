// The exports of the RAW reader library, with the export list that keeps each one's decorated
// Windows name and the part of the reader it belongs to.
//
// Export list (name; decorated Windows name; part), all 49:
//   data-set handles:
//     RawHandlesInit (_RawHandlesInit@0)
//     RawReadOpen (_RawReadOpen@8)
//     RawReadClose (_RawReadClose@4)
//     RawHandleGetClusterName (_RawHandleGetClusterName@8)
//     RawFileExists (_RawFileExists@4)
//     RawFileErase (_RawFileErase@4)
//   header and calibration:
//     RawReadHeader (_RawReadHeader@20)
//     RawGetHeaderTag (_RawGetHeaderTag@8)
//     RawParseCaliCoeffs (_RawParseCaliCoeffs@8)
//     RawGetFuncCalib (_RawGetFuncCalib@12)
//     RawSetFuncCalib (_RawSetFuncCalib@12)
//     RawGetFuncSegCoeffs (_RawGetFuncSegCoeffs@12)
//     RawSetFuncSegCoeffs (_RawSetFuncSegCoeffs@12)
//     RawFuncDefaultCalib (_RawFuncDefaultCalib@12)
//     RawUseRootMassCali (_RawUseRootMassCali@4)
//     RawIsRootMassCalibration (_RawIsRootMassCalibration@4)
//   function descriptors:
//     RawReadFuncInfo (_RawReadFuncInfo@16)
//     RawReadGetFuncMassRange (_RawReadGetFuncMassRange@20)
//     RawReadSetFuncMassRange (_RawReadSetFuncMassRange@16)
//     RawReadGetFuncCalibNum (_RawReadGetFuncCalibNum@4)
//     RawReadGetStaticParams (_RawReadGetStaticParams@12)
//     RawReadGetDynamicParams (_RawReadGetDynamicParams@12)
//   reading functions:
//     RawReadFuncInit (_RawReadFuncInit@20)
//     RawReadFuncEnd (_RawReadFuncEnd@12)
//     RawReadSpectrum (_RawReadSpectrum@36)
//     RawReadTimeScan (_RawReadTimeScan@24)
//     RawReadChrom (_RawReadChrom@32)
//     RawReadChromTraces (_RawReadChromTraces@36)
//   analog channels and history:
//     RawReadAnalogInfo (_RawReadAnalogInfo@12)
//     RawReadAnalogSize (_RawReadAnalogSize@12)
//     RawReadAnalogChrom (_RawReadAnalogChrom@28)
//     RawReadAnalogTimeScan (_RawReadAnalogTimeScan@16)
//     RawReadProcInfo (_RawReadProcInfo@12)
//   experiment records:
//     RawReadExperimentInfo (_RawReadExperimentInfo@16)
//     RawExptGetInstrument (_RawExptGetInstrument@4)
//     RawExptGetResolution (_RawExptGetResolution@20)
//     RawIsMSMSInstrument (_RawIsMSMSInstrument@4)
//     RawIsSlidingSlitInstrument (_RawIsSlidingSlitInstrument@4)
//     RawIsMSMSFunc (_RawIsMSMSFunc@4)
//     RawIsMaldiFunc (_RawIsMaldiFunc@4)
//     RawFuncIsTOF (_RawFuncIsTOF@4)
//     RawIsIonMonitorFunc (_RawIsIonMonitorFunc@4)
//     RawIsAPIIonMode (_RawIsAPIIonMode@4)
//     RawIsAPcIIonMode (_RawIsAPcIIonMode@4)
//     RawIsEICIIonMode (_RawIsEICIIonMode@4)
//     RawGetIonModeDesc (_RawGetIonModeDesc@8)
//     RawGetDataTypeDesc (_RawGetDataTypeDesc@8)
//     RawGetChannelDesc (_RawGetChannelDesc@12)
//   experiment report:
//     RawExptInformation (_RawExptInformation@16)
#pragma once

#include <cstdint>

#include "mirell_export.h"
#include "raw_calib.h"
#include "raw_formats.h"
#include "raw_header.h"

constexpr int kRawPathRoom = 129;  // the caller's buffer of RawHandleGetClusterName

// Marks all 20 handle entries empty; frees nothing. Called once before any other export.
MIRELL_API void RawHandlesInit();
// Opens the data-set folder into the first free handle: 2001 when it is no folder, 4001 when no
// handle can be had.
MIRELL_API std::int32_t RawReadOpen(const char* folder, std::int32_t* handle);
// Ends the reading of functions 1..32, then closes every file and frees every block of the
// handle.
MIRELL_API std::int32_t RawReadClose(std::int32_t handle);
// Copies the folder path as it was passed into `text` (room for 129 bytes); a longer path answers
// 4008 with an empty text, never a cut path.
MIRELL_API std::int32_t RawHandleGetClusterName(std::int32_t handle, char* text);
// 16 for a folder, 0 for a plain file or nothing.
MIRELL_API std::int32_t RawFileExists(const char* path);
// Deletes the data-set folder: its files and links (never what a link names), then the folder.
// 4018 when the path is no folder or holds no header or function file; 4015 at the first file
// that cannot be deleted; 4019 when the folder cannot be removed (a subfolder stays in it).
MIRELL_API std::int32_t RawFileErase(const char* path);

// Header and calibration, declared by their units.
using rawreader::RawFuncInfo;
MIRELL_API std::int32_t RawReadHeader(std::int32_t handle, RawHeaderInfo* header,
                                      RawCalibInfo* calib, std::uint16_t* function_count,
                                      std::uint16_t* analog_count);
MIRELL_API std::int32_t RawGetHeaderTag(std::int32_t index, char* text);
MIRELL_API RawSegCoeffs* RawParseCaliCoeffs(RawSegCoeffs* coeffs, const char* text);
MIRELL_API std::int32_t RawGetFuncCalib(const RawCalibInfo* calib, std::int32_t function,
                                        RawFuncCalib* out);
MIRELL_API std::int32_t RawSetFuncCalib(RawCalibInfo* calib, std::int32_t function,
                                        const RawFuncCalib* in);
MIRELL_API std::int32_t RawGetFuncSegCoeffs(const RawFuncCalib* calib, std::int32_t segment,
                                            RawSegCoeffs* out);
MIRELL_API std::int32_t RawSetFuncSegCoeffs(RawFuncCalib* calib, std::int32_t segment,
                                            const RawSegCoeffs* in);
MIRELL_API std::int32_t RawFuncDefaultCalib(const RawCalibInfo* calib, const RawFuncInfo* info,
                                            RawFuncCalib* out);
MIRELL_API std::int32_t RawUseRootMassCali(std::int32_t flag);
MIRELL_API std::int32_t RawIsRootMassCalibration(const RawFuncInfo* info);

#pragma pack(push, 1)
// The scan-time and mass summary of a function with its resolution values.
struct RawStaticParams {
  float scan_time;   // of the plain range; 0 for a segmented function
  float first_span;  // high - low mass of the first segment
  float low_mass;    // of the whole function
  float high_mass;
  float lm_resolution;
  float hm_resolution;
  float ion_energy;
};
// The first segment of a function with its resolution values.
struct RawDynamicParams {
  float first_low;
  float first_high;
  float first_scan_time;
  float offset28;  // inter-scan delay of a segmented function, low mass of a plain range
  float lm_resolution;
  float hm_resolution;
  float ion_energy;
};
#pragma pack(pop)
static_assert(sizeof(RawStaticParams) == 28);
static_assert(sizeof(RawDynamicParams) == 28);

// Function descriptors. With function 0 every complete descriptor is read into consecutive
// records (and flags); the scan count of each is the usable one.
MIRELL_API std::int32_t RawReadFuncInfo(std::int32_t handle, std::uint16_t function,
                                        RawFuncInfo* info, std::int16_t* flags);
// Segment `segment` (or -1: the whole function): 1 when the function type has a range.
MIRELL_API std::int32_t RawReadGetFuncMassRange(const RawFuncInfo* info, std::int32_t segment,
                                                float* low, float* high, float* scan_time);
MIRELL_API std::int32_t RawReadSetFuncMassRange(RawFuncInfo* info, std::int32_t segment, float low,
                                                float high);
// 2 for the function types calibrated as MS2 (6..9 and 11), else 1.
MIRELL_API std::int32_t RawReadGetFuncCalibNum(std::int32_t function_type);
// 0 when the function has no descriptor; else 1 when the resolution values were found.
MIRELL_API std::int32_t RawReadGetStaticParams(std::int32_t handle, std::int32_t function,
                                               RawStaticParams* params);
MIRELL_API std::int32_t RawReadGetDynamicParams(std::int32_t handle, std::int32_t function,
                                                RawDynamicParams* params);

// Experiment records. Record `record` (or the whole file for a negative number) into `buffer`
// (room `length`, replaced by the count copied): 0 for a record copied, 1 for the whole file or
// a missing record, or a file-layer code; without a buffer a negative number gives the size.
MIRELL_API std::int32_t RawReadExperimentInfo(std::int32_t handle, std::int32_t record,
                                              std::int32_t* length, void* buffer);
// The model code of the identification text; -1 without "_EXPMENT.INF".
MIRELL_API std::int32_t RawExptGetInstrument(std::int32_t handle);
// 1 when the function's resolution page was read; 0 without experiment file, descriptor or page.
MIRELL_API std::int32_t RawExptGetResolution(std::int32_t handle, std::int32_t function,
                                             float* lm_resolution, float* hm_resolution,
                                             float* ion_energy);
MIRELL_API std::int32_t RawIsMSMSInstrument(std::int32_t model);
MIRELL_API std::int32_t RawIsSlidingSlitInstrument(std::int32_t model);
MIRELL_API std::int32_t RawIsMSMSFunc(std::int32_t function_type);
MIRELL_API std::int32_t RawIsMaldiFunc(std::int32_t function_type);
MIRELL_API std::int32_t RawFuncIsTOF(std::int32_t function_type);
MIRELL_API std::int32_t RawIsIonMonitorFunc(std::int32_t function_type);
MIRELL_API std::int32_t RawIsAPIIonMode(std::int32_t ion_mode);
MIRELL_API std::int32_t RawIsAPcIIonMode(std::int32_t ion_mode);
MIRELL_API std::int32_t RawIsEICIIonMode(std::int32_t ion_mode);

#pragma pack(push, 1)
// The statistics of one scan.
struct RawScanStats {
  std::uint32_t points;  // bits 0-21 point count; bit 31 the index entry's bit 29
  std::uint32_t flags;   // bit 0 masses calibrated, bit 1 the index entry's bit 31
  float tic;
  float retention_time;  // min
  float base_peak_mass;
  float base_peak_intensity;
  float low_mass;  // of the function
  float high_mass;
  std::int32_t continuum;
  std::int32_t calibration_segment;
};
#pragma pack(pop)
static_assert(sizeof(RawScanStats) == 40);

// Reading functions (process 0) or processed sets (1..255). Init opens the files and makes the
// reading state: 0, 1 for a data type that cannot be read, or the first failing code (4005 when
// the function is being read already).
MIRELL_API std::int32_t RawReadFuncInit(std::int32_t handle, std::int32_t function,
                                        std::int32_t process, const RawFuncInfo* info,
                                        const RawCalibInfo* calib);
MIRELL_API std::int32_t RawReadFuncEnd(std::int32_t handle, std::int32_t function,
                                       std::int32_t process);
// Points first.. of a scan, at most `count` (replaced by the count delivered), with calibrated
// masses when `masses` is given: 0, 4022 without state, 2004 for a scan not indexed.
MIRELL_API std::int32_t RawReadSpectrum(std::int32_t handle, std::int32_t function,
                                        std::int32_t process, std::int32_t scan, std::int32_t first,
                                        std::int32_t* count, RawScanStats* stats, float* masses,
                                        float* intensities);
// The scan nearest to `time` (min), the earlier on a tie.
MIRELL_API std::int32_t RawReadTimeScan(std::int32_t handle, std::int32_t function,
                                        std::int32_t process, const RawFuncInfo* info, float time,
                                        std::int32_t* scan);

#pragma pack(push, 1)
// A mass window of an ion trace; for SIR or MRM data the reader turns its masses into channel
// numbers once.
struct RawMassWindow {
  float low;              // low mass, or the first channel
  float high;             // high mass (excluded), or the last channel (included)
  std::int32_t subtract;  // non-zero: the window's sum is taken off the trace
  std::int32_t hint;      // the point the window began at in the previous scan
};
// One trace: its windows, summed per scan.
struct RawTraceSpec {
  std::int32_t converted;  // 1 once the windows hold channel numbers
  std::uint16_t window_count;
  RawMassWindow* windows;
};
#pragma pack(pop)
static_assert(sizeof(RawMassWindow) == 16);
static_assert(sizeof(RawTraceSpec) == 14);

// The TIC (or with mode 2 the base-peak intensity) and the time of `count` scans from `first`.
MIRELL_API std::int32_t RawReadChrom(std::int32_t handle, std::int32_t function,
                                     std::int32_t process, std::int32_t first, std::int32_t count,
                                     float* values, float* times, std::uint16_t mode);
// One value (never below 0) and one time per scan and trace; null outputs are skipped.
MIRELL_API std::int32_t RawReadChromTraces(std::int32_t handle, std::int32_t function,
                                           std::int32_t process, std::int32_t first,
                                           std::int32_t count, std::uint16_t traces,
                                           RawTraceSpec* trace_windows, float** values,
                                           float** times);

#pragma pack(push, 1)
// One analog channel's descriptor as "_ANALOGS.INF" stores it, passed through unchanged.
struct RawAnalogInfo {
  unsigned char bytes[85];
};
// The head of "_HISTORY.INF".
struct RawHistoryHead {
  std::uint16_t word0;
  std::uint16_t last_record;  // the number of history records minus one
  std::uint16_t lists[2][32];
};
// One history record, passed through unchanged.
struct RawHistoryRecord {
  unsigned char bytes[123];
};
#pragma pack(pop)
static_assert(sizeof(RawAnalogInfo) == 85);
static_assert(sizeof(RawHistoryHead) == 132);
static_assert(sizeof(RawHistoryRecord) == 123);

// Channel 0..31 (or a negative number: all, up to 32) of "_ANALOGS.INF": 2005 for a channel of 32
// or more or one the file does not hold whole.
MIRELL_API std::int32_t RawReadAnalogInfo(std::int32_t handle, std::int32_t channel,
                                          RawAnalogInfo* info);
// The analog readers answer 2005 for more than 32 channels.
MIRELL_API std::int32_t RawReadAnalogSize(std::int32_t handle, std::int32_t channels,
                                          std::int32_t* samples);
// Samples first.. (1-based) of channel `channel` (0-based); a record that comes back short ends
// the call with 2005 and the samples delivered before it.
MIRELL_API std::int32_t RawReadAnalogChrom(std::int32_t handle, std::int32_t channel,
                                           std::int32_t channels, std::int32_t first,
                                           std::int32_t count, float* values, float* times);
// The sample nearest to `time`; 0 for an empty file.
MIRELL_API std::int32_t RawReadAnalogTimeScan(std::int32_t handle, std::int32_t channels,
                                              float time, std::int32_t* sample);
// The history head and records; without "_HISTORY.INF" the default head (word 0 = 32) and 0, or
// 4006 when records are asked for.
MIRELL_API std::int32_t RawReadProcInfo(std::int32_t handle, RawHistoryHead* head,
                                        RawHistoryRecord* records);

// The name of ion mode 0..13 (else an empty text); 0.
MIRELL_API std::int32_t RawGetIonModeDesc(std::int32_t ion_mode, char* text);
// The name of the descriptor's data type (types 10..15 leave the text); 1 for profile data.
MIRELL_API std::int32_t RawGetDataTypeDesc(const RawFuncInfo* info, char* text);
// The mass of an SIR channel, or "parent > daughter" of an MRM one, written with "%e"; 1, or 0
// with an empty text for other function types or a channel outside 0..count - 1.
MIRELL_API std::int32_t RawGetChannelDesc(const RawFuncInfo* info, std::int32_t channel,
                                          char* text);

// The experiment report into `text` (room for `size` characters and the terminating zero): flag
// bit 0 the header and calibration, bit 1 the instrument pages, bit 2 one section per function;
// the instrument identification always. 0 when the header cannot be read (nothing written), else 1.
MIRELL_API std::int32_t RawExptInformation(std::int32_t handle, char* text, std::int32_t size,
                                           std::uint16_t flags);
