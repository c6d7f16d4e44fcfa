// The records the Saturn 2000 and Saturn XMS classes exchange with the Varian workstation
// libraries, packed, with the offsets the libraries use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dorax::saturn {

constexpr std::int32_t kReadableKind = 1;         // acquisition kind a readable run holds
constexpr std::int16_t kWrittenScanCode = 24999;  // value a written scan and segment carry
constexpr std::uint16_t kFileInfoSize = 288;      // size of FInfo, stored in its own field
constexpr int kFileNameSize = 260;                // bytes of the file name at the start of FInfo
constexpr std::int32_t kSearchKind = 2;           // first value of a search range

#pragma pack(push, 1)

// The Saturn 2000 acquisition record.
struct Acquisition2000 {
  std::int16_t code0;
  std::int32_t kind;
  std::int16_t code6;
  std::int16_t unused8;
  std::uint16_t highestMass;
  std::int32_t startTime;  // seconds since 1970
  std::int32_t endTime;
  std::uint16_t segmentCount;
  std::int32_t firstScan;
  std::int32_t lastScan;
  std::int32_t topScan;  // scan of the highest total intensity
  std::uint32_t topTic;
};
static_assert(sizeof(Acquisition2000) == 38);

struct Segment2000 {
  std::int16_t code0;
  double startMinutes;
  double endMinutes;
  std::uint8_t code18;
  std::int32_t firstScan;
  std::int32_t lastScan;
  std::int32_t topScan;
  std::uint32_t topTic;
  std::int16_t codes[10];
};
static_assert(sizeof(Segment2000) == 55);

struct ScanInfo2000 {
  std::int32_t number;
  double minutes;
  std::int16_t code12;
  std::uint32_t tic;
  std::uint16_t highMass;
  std::uint16_t lowMass;
  std::uint16_t baseMass;
  std::uint32_t baseIntensity;
  std::int16_t code28;
  std::uint8_t code30;
};
static_assert(sizeof(ScanInfo2000) == 31);

// The Saturn XMS acquisition record; the texts are 16-bit characters.
struct AcquisitionXms {
  std::int16_t code0;
  std::int16_t code2;
  std::int16_t code4;
  std::int32_t kind;
  double massPrecision;
  double value18;
  std::uint16_t highestMass;
  std::int32_t startTime;  // seconds since 1970
  std::int32_t endTime;
  std::uint16_t segmentCount;
  std::int32_t firstScan;
  std::int32_t lastScan;
  std::int32_t topScan;
  double topTic;
  std::uint8_t unused58[160];
  std::int16_t code218;
  std::uint8_t unused220[560];
  std::int16_t code780;
  std::uint8_t unused782[140];
  std::uint16_t miscText[22];
  std::uint16_t commentText[256];
  std::uint16_t operatorText[42];
  std::uint16_t titleText[102];
  std::uint8_t unused1766[772];
  std::int16_t code2538;
  std::uint8_t unused2540[30];
};
static_assert(sizeof(AcquisitionXms) == 2570);
static_assert(offsetof(AcquisitionXms, miscText) == 922);
static_assert(offsetof(AcquisitionXms, commentText) == 966);
static_assert(offsetof(AcquisitionXms, operatorText) == 1478);
static_assert(offsetof(AcquisitionXms, titleText) == 1562);
static_assert(offsetof(AcquisitionXms, code2538) == 2538);

// One entry of the XMS segment's table.
struct SegmentEntryXms {
  double first;
  double second;
  std::int16_t word16;
  std::int32_t long18;
  std::int16_t words22[3];
  std::uint8_t unused28[214];
};
static_assert(sizeof(SegmentEntryXms) == 242);

constexpr int kXmsSegmentEntries = 300;  // entries of the table that fill the segment record

struct SegmentXms {
  std::int16_t code0;
  double startMinutes;
  double endMinutes;
  std::uint8_t code18;
  std::int32_t firstScan;
  std::int32_t lastScan;
  std::int32_t topScan;
  double topTic;
  std::int16_t code39;
  std::uint8_t unused41[158];
  SegmentEntryXms entries[kXmsSegmentEntries];
};
static_assert(sizeof(SegmentXms) == 72799);
static_assert(offsetof(SegmentXms, entries) == 199);

struct ScanInfoXms {
  std::int32_t number;
  double minutes;
  double tic;
  double value20;
  double value28;
  double highMass36;
  double lowMass44;
  double highMass;  // the high mass a read takes
  double lowMass;   // the low mass a read takes
  double baseMass;
  std::uint32_t baseIntensity;
  std::int16_t code80;
  std::uint8_t code82;
  std::uint8_t unused83[75];
  double highMass158;
  double lowMass166;
  std::uint8_t unused174[80];
  double value254;
  std::uint8_t unused262[168];
};
static_assert(sizeof(ScanInfoXms) == 430);
static_assert(offsetof(ScanInfoXms, baseIntensity) == 76);
static_assert(offsetof(ScanInfoXms, highMass158) == 158);
static_assert(offsetof(ScanInfoXms, value254) == 254);

// The scan range of a virtual chromatogram.
struct SearchRange {
  std::int32_t kind;
  std::int32_t firstScan;
  std::int32_t lastScan;
  std::uint8_t zero[8];
};
static_assert(sizeof(SearchRange) == 20);

// The channel and mass lists of a virtual chromatogram request, passed empty.
struct ChannelList {
  std::int32_t count;
  std::uint8_t unused[82];
};
static_assert(sizeof(ChannelList) == 86);
using MassList = ChannelList;

// The application file header: the file name, then its own size at offset 260.
struct FileInfo {
  char name[kFileNameSize];
  std::uint16_t size;
  std::uint8_t rest[26];
};
static_assert(sizeof(FileInfo) == 288);

#pragma pack(pop)

// Point lists: a count, then per point a mass and an intensity (and, for XMS, a flag byte).
constexpr int k2000PointSize = 6;
constexpr int k2000CountSize = 2;
constexpr int kXmsPointSize = 17;
constexpr int kXmsCountSize = 4;
// Virtual chromatograms: first and last scan, then per scan a time in minutes and a total.
constexpr int k2000ChromFirstPoint = 8;
constexpr int k2000ChromPointSize = 12;
constexpr int kXmsChromTime = 20;
constexpr int kXmsChromTic = 32;
constexpr int kXmsChromPointSize = 28;

}  // namespace dorax::saturn
