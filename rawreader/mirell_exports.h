// The exports of the RAW reader library, with the export list that keeps each one's decorated
// Windows name and the part of the reader it belongs to.
//
// Export list (name; decorated Windows name; part), as far as built:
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
// Closes every file and frees every block of the handle.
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
