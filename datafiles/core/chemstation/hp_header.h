// THpHeader: the parsed 1024-byte header block of ChemStation GC/MS and GC files, and its writer.
#pragma once

#include "datafiles/core/records.h"

#include <cstdint>
#include <istream>
#include <ostream>

#include "datafiles/core/chemstation/ms_format.h"

namespace dorax {

constexpr std::int16_t kHpMsFormatId = 0;  // the GC/MS data file
constexpr std::int16_t kHpGcFormatId = 5;  // the GC signal file
constexpr std::int16_t kHpItemCode = 206;  // the code under which the item text is handed out

class THpHeader {
 public:
  // GC/MS defaults for format id 0, GC defaults for id 5.
  explicit THpHeader(std::int16_t format_id);

  // Parses the block once. `file_length` bounds the scan count of a GC/MS file: a count beyond
  // the directory entries the file holds is cut to them, the last time becomes that of the last
  // scan kept and the user is warned that the file ends early. The rate of fewer than two scans,
  // or of scans without time between them, is unknown (-DBL_MAX). Returns (and keeps) the status:
  // 1 when the block cannot be read, 2 when the kind is neither GC/MS nor GC.
  std::int16_t Load(std::istream& input, std::int64_t file_length);

  // The format id the kind stands for: 0 GC/MS, 5 GC, 100 neither.
  std::int16_t FileType() const;
  std::uint16_t KindCode() const { return static_cast<std::uint16_t>(kind >> 16); }

  // Writes the whole block at byte 0 with the fields of its kind; false when the stream fails.
  bool Write(std::ostream& output) const;

  // The header fields both formats give alike: the absolute start time (ms / divisor), the scan or
  // point numbering, rate and count, the texts, the item and the three carried numbers.
  void FillCommonHeader(HeaderInfo& header, double divisor, std::int16_t format_id);

  std::int16_t status = 0;
  bool loaded = false;
  std::uint32_t kind = 0;
  char kindText[kMsKindTextMax + 1] = {};
  char sampleName[kMsSampleNameMax + 1] = {};
  char sampleInfo[kMsSampleInfoMax + 1] = {};
  char operatorName[kMsOperatorMax + 1] = {};
  char dateText[kMsDateMax + 1] = {};
  char instrument[kMsInstrumentMax + 1] = {};
  char inlet[kMsInletMax + 1] = {};
  char itemText[kMsItemTextMax + 1] = {};
  std::uint32_t value248 = 0;
  std::uint16_t numbers[3] = {};
  std::uint16_t value258 = 0;
  std::uint32_t directoryWord = 0;
  std::uint32_t firstRecordWord = 0;
  double firstTime = 0;  // ms
  double lastTime = 0;   // ms
  double largestTotal = 0;
  double smallestTotal = 0;
  std::int32_t count = 0;  // scans (GC/MS) or points (GC)
  bool zeroTail = false;
  double rate = 0;  // scans or points per second; -DBL_MAX when unknown
  std::int16_t itemCode = kHpItemCode;
  std::int16_t formatId;

  // GC fields.
  std::uint16_t firstChannelFlag = 0;
  std::uint16_t secondChannelFlag = 0;
  double statedLow = 0;   // smallest signal value the file states
  double statedHigh = 0;  // largest
  std::uint16_t timeFactor = 1;
  std::uint16_t rateField = 0;  // points per second (kind 568) or rate-table index
  std::uint16_t gcChannelCount = 1;

 private:
  // A GC/MS file that holds fewer scans than it states: the count is cut to the scans kept
  // (MsScansKept), the last time is the directory time of the last of them (the first time when
  // none is), and the user is told.
  void EndWithTheScansKept(std::istream& input, std::int64_t directory, std::int64_t file_length,
                           std::uint32_t stored_count);
  void LoadGcFields(const std::uint8_t* block);
  void WriteGcFields(std::uint8_t* block) const;
};

// Scans or points per second of `count` items from `first_ms` to `last_ms`: 0 when there are
// fewer than two items or no time between them.
double ItemsPerSecond(std::int64_t count, double first_ms, double last_ms);

// The rate-table index that stands for `points_per_second`: the first index i of 1..7 whose
// entry is exceeded by half as much again gives i - 1, else 7.
std::uint16_t GcRateIndex(double points_per_second);

// Points per second of a rate-table index.
double GcRateOfIndex(std::uint16_t index);

}  // namespace dorax
