// The ChemStation GC/MS data file: its byte layout and the big-endian and packed-number codec that
// every reader and writer of the format shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Header fields, byte offsets from the start of the file.
constexpr int kMsKindOffset = 0;               // u32: kind code in the high 16 bits
constexpr int kMsKindTextOffset = 4;           // counted text, at most 18
constexpr int kMsSampleNameOffset = 24;        // counted text, at most 60
constexpr int kMsSampleInfoOffset = 86;        // counted text, at most 60
constexpr int kMsOperatorOffset = 148;         // counted text, at most 28
constexpr int kMsDateOffset = 178;             // counted text, at most 28
constexpr int kMsInstrumentOffset = 208;       // counted text, at most 8
constexpr int kMsInletOffset = 218;            // counted text, at most 8
constexpr int kMsItemTextOffset = 228;         // counted text, at most 18
constexpr int kMsCarriedValueOffset = 248;     // u32 carried through
constexpr int kMsHeaderCode1Offset = 252;      // three u16 values
constexpr int kMsCarriedWordOffset = 258;      // u16 carried through
constexpr int kMsDirectoryWordOffset = 260;    // u32: word number of the directory
constexpr int kMsFirstRecordWordOffset = 264;  // u32: word number of the first scan record
constexpr int kMsScanCountOffset = 278;        // u32
constexpr int kMsFirstTimeOffset = 282;        // u32 ms
constexpr int kMsLastTimeOffset = 286;         // u32 ms
constexpr int kMsMaxTicOffset = 290;           // u32
constexpr int kMsMinTicOffset = 294;           // u32

constexpr int kMsKindTextMax = 18;
constexpr int kMsSampleNameMax = 60;
constexpr int kMsSampleInfoMax = 60;
constexpr int kMsOperatorMax = 28;
constexpr int kMsDateMax = 28;
constexpr int kMsInstrumentMax = 8;
constexpr int kMsInletMax = 8;
constexpr int kMsItemTextMax = 18;

constexpr std::uint16_t kMsGcMsKindCode = 306;  // GC/MS data
constexpr int kMsEngineHeaderSize = 512;        // the head the engine's reader takes
constexpr int kMsLibraryHeaderSize = 1024;      // the header block the library reads and writes

// Directory entry: record word, time (ms), total ion current.
constexpr int kMsDirectoryEntrySize = 12;

// Scan record: an 18-byte head, n pairs of 4 bytes, six fixed bytes and the total ion current.
constexpr int kMsRecordHeadSize = 18;
constexpr int kMsRecordTimeOffset = 2;            // u32 ms
constexpr int kMsRecordFlagWordOffset = 10;       // u16: non-zero sets a scan flag in the library
constexpr int kMsRecordPairCountOffset = 12;      // u16
constexpr int kMsRecordBaseMzOffset = 14;         // u16 m/z x 20
constexpr int kMsRecordBaseAbundanceOffset = 16;  // u16 packed
constexpr int kMsPairSize = 4;
constexpr std::uint16_t kMsRecordWordsBeyondPairs = 14;  // length word = 2n + 14 for n pairs
constexpr int kMsRecordTailSize = 10;
constexpr std::uint8_t kMsRecordTailMarker[6] = {0x00, 0x05, 0x00, 0x04, 0x00, 0x00};

constexpr double kMsMzUnitsPerMass = 20.0;  // stored m/z = mass x 20
constexpr double kMsMillisecondsPerMinute = 60000.0;
constexpr double kMsLargestAbundance = 16383.0 * 512.0;  // mantissa 16383 at exponent 3

// The GC layout: the same header block with GC kind codes and signal fields, data from byte 1024.
constexpr std::uint16_t kGcBlockKindCode = 312;        // signal in blocks, values unsigned
constexpr std::uint16_t kGcSignedBlockKindCode = 563;  // blocks, values signed; needs a zero tail
constexpr std::uint16_t kGcDifferenceKindCode = 568;   // second differences, one channel
constexpr int kGcLastTimeOffset = 286;                 // u32 ms; the first point is at 0
constexpr int kGcFirstChannelFlagOffset = 512;         // u16
constexpr int kGcStatedLowOffset = 522;                // u32 smallest signal value, unscaled
constexpr int kGcStatedHighOffset = 526;               // u32 largest signal value, unscaled
constexpr int kGcTimeFactorOffset = 530;               // u16, kind 568 only
constexpr int kGcRateOffset = 532;                     // u16 points/s (568) or rate-table index
constexpr int kGcSecondChannelFlagOffset = 546;        // u16
constexpr int kGcZeroTailOffset = 1008;                // 16 bytes zero in kind-563 GC files
constexpr int kGcZeroTailSize = 16;
constexpr double kGcBlockValueScale = 1.34;            // block values and the stated range
constexpr double kGcDifferenceUnitsPerValue = 7680.0;  // kind-568 integers per signal unit
constexpr std::uint8_t kGcBlockAbsoluteMarker[2] = {0x80, 0x00};  // then a 32-bit value
constexpr std::uint8_t kGcDifferenceAbsoluteMarker[4] = {0x7F, 0xFF, 0x00, 0x00};  // then u32
// Points per second by rate index; an index above the table means 10.
constexpr double kGcRateTable[8] = {20, 10, 5, 2.5, 1.25, 0.625, 0.313, 0.156};
constexpr double kGcRateBeyondTable = 10.0;

// A word number counted from 1 as a byte offset, and back.
constexpr std::int64_t MsWordToOffset(std::uint32_t word) {
  return 2 * (static_cast<std::int64_t>(word) - 1);
}
constexpr std::uint32_t MsOffsetToWord(std::int64_t offset) {
  return static_cast<std::uint32_t>(offset / 2 + 1);
}

// The scans of a file of `file_length` bytes whose directory starts at byte `directory`: the
// stated count, cut to the entries that lie whole inside the file (0 when the directory does not).
std::int64_t MsScansInFile(std::uint32_t stated_count, std::int64_t directory,
                           std::int64_t file_length);

// Whether a directory entry's record offset can be used: past the engine's 512-byte head and with
// the record's head inside a file of `file_length` bytes. An offset into the header or beyond the
// end comes from a damaged directory.
bool MsRecordOffsetUsable(std::int64_t offset, std::int64_t file_length);

// The scans kept of a file that states more than it holds: of the `in_file` directory entries that
// lie inside the file, those before the first one that names no record inside it (a stated count
// beyond the real directory reaches bytes that are no entries). `read_entry(k, bytes)` reads entry
// k into kMsDirectoryEntrySize bytes and answers false when it cannot. The time (ms) of the last
// scan kept goes into `last_time`, which keeps its value when none is kept.
std::int64_t MsScansKept(std::int64_t in_file, std::int64_t file_length,
                         const std::function<bool(std::int64_t, std::uint8_t*)>& read_entry,
                         double* last_time);

// Whether a record head's length word agrees with its pair count (2n + 14 words, as 16 bits): a
// directory entry off the chain of records lands on bytes where the two disagree.
bool MsRecordLengthAgrees(const std::uint8_t* head);

std::uint16_t ReadBE16(const std::uint8_t* bytes);
std::uint32_t ReadBE32(const std::uint8_t* bytes);
float ReadBE32AsFloat(const std::uint8_t* bytes);
double ReadBE32AsDouble(const std::uint8_t* bytes);
void WriteBE16(std::uint16_t value, std::uint8_t* bytes);
void WriteBE32(std::uint32_t value, std::uint8_t* bytes);
// The value truncated toward zero when below 65535, else 0xFFFF.
void WriteMzBE16(double value, std::uint8_t* bytes);
// A time or total as the file stores it: 0 for a value of 0 or less (or not a number), else the
// value truncated toward zero, at most 0xFFFFFFFF.
std::uint32_t StoredU32(double value);
// 0 for a value of 0 or less, else the value truncated to an unsigned integer.
void WriteFloatBE32(float value, std::uint8_t* bytes);
void WriteDoubleBE32(double value, std::uint8_t* bytes);

// Packed abundance: bits 15-14 an exponent e, bits 13-0 a mantissa m; the value is m x 8^e.
double UnpackAbundance(std::uint16_t packed);
std::uint16_t PackAbundance(double value);
double DecodeAbundance(const std::uint8_t* bytes);
void EncodeAbundance(double value, std::uint8_t* bytes);

// Turns a six-byte group of a 16-bit and a 32-bit value around between the two byte orders.
void SwapWordDword(std::uint8_t* group);

// A counted-text slot (length byte, characters) as a terminated text of at most `max` characters;
// `text` holds max + 1 bytes.
void SlotToText(const std::uint8_t* slot, int max, char* text);
// A terminated text into a counted-text slot of at most `max` characters.
void TextToSlot(const char* text, int max, std::uint8_t* slot);
// Copies `text` into `buffer` of `size` bytes, always terminated; null text or size 0 gives "".
void CopyTextLimited(const char* text, char* buffer, std::size_t size);
