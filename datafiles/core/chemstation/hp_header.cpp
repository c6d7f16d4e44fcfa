// Parsing and writing the ChemStation header block.
#include "datafiles/core/chemstation/hp_header.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/notices/short_file_notice.h"
#include "datafiles/core/text_utilities.h"

namespace dorax {

namespace {

constexpr char kMsKindText[] = "GC / MS DATA FILE";
constexpr char kGcKindText[] = "GC DATA FILE";

// The kind code sits in the upper half of the 32-bit field: 568 becomes 0x02380000.
std::uint32_t KindField(std::uint16_t code) {
  return static_cast<std::uint32_t>(code) << 16;
}

}  // namespace

// Sets the defaults for a new file; any format id other than the GC one gets the MS defaults.
THpHeader::THpHeader(std::int16_t format_id) : formatId(format_id) {
  if (format_id == kHpGcFormatId) {
    kind = KindField(kGcBlockKindCode);
    std::strcpy(kindText, kGcKindText);
    value248 = 8;
    firstChannelFlag = 256;
    // Times and range start reversed so that the minimum and maximum taken over the written points
    // begin with the first one.
    firstTime = DBL_MAX;
    lastTime = -DBL_MAX;
    statedLow = DBL_MAX;
    statedHigh = -DBL_MAX;
    return;
  }
  kind = KindField(kMsGcMsKindCode);
  std::strcpy(kindText, kMsKindText);
  value248 = 2;
  value258 = 1;
  directoryWord = MsOffsetToWord(kMsLibraryHeaderSize);
}

// Decides by the kind code. The signed block kind also needs `zeroTail`, which Load reads from the
// block, because that code alone does not settle that the file is a data file of this family.
std::int16_t THpHeader::FileType() const {
  switch (KindCode()) {
    case kMsGcMsKindCode:
      return kHpMsFormatId;
    case kGcBlockKindCode:
    case kGcDifferenceKindCode:
      return kHpGcFormatId;
    case kGcSignedBlockKindCode:
      return zeroTail ? kHpGcFormatId : kNotADataFile;
    default:
      return kNotADataFile;
  }
}

// Reads the header block once; when it is loaded, later calls return the kept status without
// touching the stream. A failure leaves `loaded` false, so the next call tries again.
std::int16_t THpHeader::Load(std::istream& input, std::int64_t file_length) {
  if (loaded) return status;
  std::uint8_t block[kMsLibraryHeaderSize];
  if (file_length < kMsLibraryHeaderSize || !input.seekg(0) ||
      !input.read(reinterpret_cast<char*>(block), sizeof block)) {
    status = kStatusReadFailure;
    return status;
  }
  kind = ReadBE32(block + kMsKindOffset);
  // Both this and `kind` must be set before FileType is asked, since it uses the two together.
  zeroTail = std::all_of(block + kGcZeroTailOffset, block + kGcZeroTailOffset + kGcZeroTailSize,
                         [](std::uint8_t b) { return b == 0; });
  if (FileType() == kNotADataFile) {
    status = kStatusNotImplemented;
    return status;
  }

  struct {
    int offset;
    int max;
    char* text;
    bool trimmed;
  } slots[] = {
      {kMsKindTextOffset, kMsKindTextMax, kindText, false},
      {kMsSampleNameOffset, kMsSampleNameMax, sampleName, true},
      {kMsSampleInfoOffset, kMsSampleInfoMax, sampleInfo, true},
      {kMsOperatorOffset, kMsOperatorMax, operatorName, true},
      {kMsDateOffset, kMsDateMax, dateText, true},
      {kMsInstrumentOffset, kMsInstrumentMax, instrument, false},
      {kMsInletOffset, kMsInletMax, inlet, false},
      {kMsItemTextOffset, kMsItemTextMax, itemText, false},
  };
  // Only the slots marked as trimmed lose their padding; the others keep their text as stored.
  for (const auto& slot : slots) {
    SlotToText(block + slot.offset, slot.max, slot.text);
    if (slot.trimmed) TrimText(slot.text);
  }

  value248 = ReadBE32(block + kMsCarriedValueOffset);
  for (int i = 0; i < 3; ++i) numbers[i] = ReadBE16(block + kMsHeaderCode1Offset + 2 * i);
  value258 = ReadBE16(block + kMsCarriedWordOffset);
  directoryWord = ReadBE32(block + kMsDirectoryWordOffset);
  firstRecordWord = ReadBE32(block + kMsFirstRecordWordOffset);
  const std::uint32_t stored_count = ReadBE32(block + kMsScanCountOffset);

  if (KindCode() == kMsGcMsKindCode) {
    firstTime = ReadBE32AsDouble(block + kMsFirstTimeOffset);
    lastTime = ReadBE32AsDouble(block + kMsLastTimeOffset);
    largestTotal = ReadBE32AsDouble(block + kMsMaxTicOffset);
    smallestTotal = ReadBE32AsDouble(block + kMsMinTicOffset);
    const std::int64_t directory = MsWordToOffset(directoryWord);
    // The stated count is limited to the scans that the file has room for, and then to what
    // `count` can hold.
    count = static_cast<std::int32_t>(
        std::min<std::int64_t>(MsScansInFile(stored_count, directory, file_length), INT32_MAX));
    // Fewer scans than stated means a short file. This may change both `count` and `lastTime`, so
    // the rate has to be worked out afterwards.
    if (std::int64_t{count} < std::int64_t{stored_count})
      EndWithTheScansKept(input, directory, file_length, stored_count);
    rate = ItemsPerSecond(count, firstTime, lastTime);
    if (!(rate > 0)) rate = -DBL_MAX;  // one scan, or no time between the scans: unknown
  } else {
    LoadGcFields(block);
  }
  // Set only here, after all fields are filled, so a header is never taken as loaded halfway.
  loaded = true;
  status = 0;
  return status;
}

// Settles the count and last time of a file that holds fewer scans than it states, using the
// directory entries that can be read, and reports the shortfall.
void THpHeader::EndWithTheScansKept(std::istream& input, std::int64_t directory,
                                    std::int64_t file_length, std::uint32_t stored_count) {
  // The fallback for when no later time is found; the stated last time may belong to a scan that
  // is not there.
  lastTime = firstTime;
  // Entry numbers start at 0, so entry 0 lies at `directory` itself. A failed seek or read gives
  // false.
  const auto read_entry = [&input, directory](std::int64_t k, std::uint8_t* entry) {
    return static_cast<bool>(
        input.seekg(directory + static_cast<std::int64_t>(kMsDirectoryEntrySize) * k) &&
        input.read(reinterpret_cast<char*>(entry), kMsDirectoryEntrySize));
  };
  count = static_cast<std::int32_t>(MsScansKept(count, file_length, read_entry, &lastTime));
  // Reading beyond the end leaves the stream in a failed state, in which later seeks and reads
  // would fail too.
  input.clear();
  data_file_notice::report_short_data_file(
      count, static_cast<int>(std::min<std::uint32_t>(stored_count, INT32_MAX)));
}

// Fills the fields of the GC kinds from the block. The count is only an estimate from the stated
// time and rate: 5000 ms at 20 points per second give 100 + 1 = 101. THpGCFile replaces it with
// the number of points decoded.
void THpHeader::LoadGcFields(const std::uint8_t* block) {
  const bool differences = KindCode() == kGcDifferenceKindCode;
  firstTime = 0;
  lastTime = ReadBE32AsDouble(block + kGcLastTimeOffset);
  firstChannelFlag = ReadBE16(block + kGcFirstChannelFlagOffset);
  secondChannelFlag = ReadBE16(block + kGcSecondChannelFlagOffset);
  statedLow = ReadBE32AsDouble(block + kGcStatedLowOffset) * kGcBlockValueScale;
  statedHigh = ReadBE32AsDouble(block + kGcStatedHighOffset) * kGcBlockValueScale;
  // Only the difference kind has a time factor. A stored 0 is taken as 1, since times are
  // multiplied by it and would all become 0.
  timeFactor = differences ? std::max<std::uint16_t>(ReadBE16(block + kGcTimeFactorOffset), 1) : 1;
  rateField = ReadBE16(block + kGcRateOffset);
  // A zero rate would put every point at an infinite time; it reads as the writer stores it.
  rate = differences ? std::max<std::uint16_t>(rateField, 1) : GcRateOfIndex(rateField);
  // A stated last time and rate that no file could hold would overflow the count; it is cut.
  const double points = std::floor(lastTime * rate / 1000.0) + 1;
  count = static_cast<std::int32_t>(std::min(points, double{INT32_MAX}));
  // Two channels need both flags; any other combination reads as one. THpGCFile checks requested
  // channels against this number.
  gcChannelCount = firstChannelFlag != 0 && secondChannelFlag != 0 ? 2 : 1;
}

// Builds the complete block in memory and writes it at the start of the stream, so it can be
// called again to replace an earlier header. The put position is left behind the block.
bool THpHeader::Write(std::ostream& output) const {
  // Bytes that no field claims are written as zeros.
  std::uint8_t block[kMsLibraryHeaderSize] = {};
  WriteBE32(kind, block + kMsKindOffset);
  struct {
    int offset;
    int max;
    const char* text;
  } slots[] = {
      {kMsKindTextOffset, kMsKindTextMax, kindText},
      {kMsSampleNameOffset, kMsSampleNameMax, sampleName},
      {kMsSampleInfoOffset, kMsSampleInfoMax, sampleInfo},
      {kMsOperatorOffset, kMsOperatorMax, operatorName},
      {kMsDateOffset, kMsDateMax, dateText},
      {kMsInstrumentOffset, kMsInstrumentMax, instrument},
      {kMsInletOffset, kMsInletMax, inlet},
      {kMsItemTextOffset, kMsItemTextMax, itemText},
  };
  for (const auto& slot : slots) TextToSlot(slot.text, slot.max, block + slot.offset);
  WriteBE32(value248, block + kMsCarriedValueOffset);
  for (int i = 0; i < 3; ++i) WriteBE16(numbers[i], block + kMsHeaderCode1Offset + 2 * i);
  WriteBE32(firstRecordWord, block + kMsFirstRecordWordOffset);

  // The kind chooses the rest of the layout, as in Load, so the two must be changed together.
  if (KindCode() == kMsGcMsKindCode) {
    WriteBE16(value258, block + kMsCarriedWordOffset);
    WriteBE32(directoryWord, block + kMsDirectoryWordOffset);
    WriteBE32(static_cast<std::uint32_t>(std::max(count, 0)), block + kMsScanCountOffset);
    WriteDoubleBE32(firstTime, block + kMsFirstTimeOffset);
    WriteDoubleBE32(lastTime, block + kMsLastTimeOffset);
    WriteDoubleBE32(largestTotal, block + kMsMaxTicOffset);
    WriteDoubleBE32(smallestTotal, block + kMsMinTicOffset);
  } else {
    WriteGcFields(block);
  }
  output.seekp(0);
  output.write(reinterpret_cast<const char*>(block), sizeof block);
  return static_cast<bool>(output);
}

// Stores the rate in the form the kind calls for: points per second for the difference kind, a
// table index for the block kinds. No second-channel flag is written, so the file reads back with
// one channel.
void THpHeader::WriteGcFields(std::uint8_t* block) const {
  double rate_per_second = 0;
  std::uint16_t rate_field = 0;
  if (KindCode() == kGcDifferenceKindCode) {
    // A rate that rounds to 0 is stored as 1, so that the file states a usable rate.
    const double rounded = std::floor(rate + 0.5);
    // A rate of 19.98 is stored as 20, and one too large for the 16-bit field as 65535. The 1 also
    // keeps the division below from dividing by zero when a single point gave no rate.
    rate_field = rounded >= 1 ? static_cast<std::uint16_t>(std::min(rounded, 65535.0)) : 1;
    rate_per_second = rate_field;
  } else {
    rate_field = GcRateIndex(rate);
    rate_per_second = GcRateOfIndex(rate_field);
  }
  // The last time follows from the rate as stored, not from the exact one, so that the two agree
  // when read: 100 points stored at 20 per second give 5000 ms.
  WriteDoubleBE32(std::max(count, 0) / rate_per_second * 1000.0, block + kGcLastTimeOffset);
  WriteBE16(firstChannelFlag, block + kGcFirstChannelFlagOffset);
  // The range is stored so that reading (which scales it) gives back the range written.
  WriteDoubleBE32(std::floor(statedLow / kGcBlockValueScale + 0.5), block + kGcStatedLowOffset);
  WriteDoubleBE32(std::floor(statedHigh / kGcBlockValueScale + 0.5), block + kGcStatedHighOffset);
  WriteBE16(timeFactor, block + kGcTimeFactorOffset);
  WriteBE16(rate_field, block + kGcRateOffset);
}

// Counts the intervals, not the items: 5 items from 0 to 2000 ms give 4 * 1000 / 2000 = 2 per
// second. A result of 0 means that no rate can be told; Load turns it into -DBL_MAX, and
// WriteGcFields stores 1 for the difference kind.
double ItemsPerSecond(std::int64_t count, double first_ms, double last_ms) {
  if (count <= 1 || !(last_ms > first_ms)) return 0;
  return static_cast<double>(count - 1) * 1000.0 / (last_ms - first_ms);
}

// Finds the entry nearest to the rate, relying on a table that falls with the index. The border
// lies at 1.5 times the lower entry, so between entries of 20 and 10 it would be 15. Rates below
// every border get the last index, 7.
std::uint16_t GcRateIndex(double points_per_second) {
  for (std::uint16_t i = 1; i < 8; ++i)
    if (points_per_second > 1.5 * kGcRateTable[i]) return static_cast<std::uint16_t>(i - 1);
  return 7;
}

// The index can come straight from a file, so values beyond the table's eight entries get a fixed
// rate instead of reading outside it.
double GcRateOfIndex(std::uint16_t index) {
  return index < 8 ? kGcRateTable[index] : kGcRateBeyondTable;
}

// Fills the fields that do not depend on the kind of file. The texts and the channel code are
// passed as pointers into this header, which must outlive their use.
void THpHeader::FillCommonHeader(HeaderInfo& header, double divisor, std::int16_t format_id) {
  header.absoluteStartTime = firstTime / divisor;
  header.fileFirstScan = 1;
  header.scanRate = rate;
  header.firstScan = 1;
  header.lastScan = count;
  header.scanCount = count;
  header.dateText = dateText;
  header.title = sampleName;
  header.operatorName = operatorName;
  header.instrumentText = instrument;
  header.inletText = inlet;
  header.formatId = format_id;
  // Without an item text both channel fields stay as the caller set them.
  if (itemText[0] != '\0') {
    header.channels = &itemCode;
    header.channelSource = itemText;
  }
  // The numbers are held unsigned and handed out signed, so 65535 appears as -1;
  // THpGCFile::SetHeaderInfo converts back to the same bits.
  header.headerCode1 = static_cast<std::int16_t>(numbers[0]);
  header.vialNumber = static_cast<std::int16_t>(numbers[1]);
  header.headerCode3 = static_cast<std::int16_t>(numbers[2]);
}

}  // namespace dorax
