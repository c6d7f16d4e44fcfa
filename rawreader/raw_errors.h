// The result codes of the RAW reader's file, handle and reading layers.
#pragma once

#include <cstdint>

namespace rawreader {

constexpr std::int32_t kRawOk = 0;
constexpr std::int32_t kRawNotAFolder = 2001;          // the data-set path is no folder
constexpr std::int32_t kRawEmptyIndexBlock = 2002;     // a chromatogram found an empty block
constexpr std::int32_t kRawShortHistory = 2003;        // history shorter than its head says
constexpr std::int32_t kRawScanNotIndexed = 2004;      // the scan is not in the scan index
constexpr std::int32_t kRawBadAnalogChannel = 2005;    // channel out of range or missing
constexpr std::int32_t kRawNoFreeHandle = 4001;        // no free handle, or its block failed
constexpr std::int32_t kRawHandleTooHigh = 4002;       // handle number above 19
constexpr std::int32_t kRawHandleNotInUse = 4003;      // handle entry empty
constexpr std::int32_t kRawSlotTooHigh = 4004;         // component slot above 872
constexpr std::int32_t kRawSlotBusy = 4005;            // component slot already open
constexpr std::int32_t kRawSlotNotOpen = 4006;         // component slot not open
constexpr std::int32_t kRawSlotAllocFailed = 4007;     // the slot's block cannot be had
constexpr std::int32_t kRawPathFailed = 4008;          // a path cannot be composed or copied
constexpr std::int32_t kRawLockFailed = 4009;          // a memory block cannot be locked
constexpr std::int32_t kRawOpenFailed = 4010;          // opening a component file failed
constexpr std::int32_t kRawCloseFailed = 4011;         // closing a component file failed
constexpr std::int32_t kRawSeekFailed = 4014;          // seeking or reading at the position failed
constexpr std::int32_t kRawDeleteFailed = 4015;        // deleting a file of the data set failed
constexpr std::int32_t kRawEraseNotADataSet = 4018;    // the erase path is no data-set folder
constexpr std::int32_t kRawRemoveFolderFailed = 4019;  // removing the folder itself failed
constexpr std::int32_t kRawStateExists = 4021;         // a reading state exists already
constexpr std::int32_t kRawNoState = 4022;             // no reading state (or no such entry)
constexpr std::int32_t kRawStateAllocFailed = 4023;    // a reading state cannot be had
constexpr std::int32_t kRawStateFreeFailed = 4024;     // releasing a reading state failed
constexpr std::int32_t kRawBadOpenMode = 4025;         // invalid open mode

}  // namespace rawreader
