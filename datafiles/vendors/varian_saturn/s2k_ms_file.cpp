// The Saturn 2000 bindings and record layouts.
#include "datafiles/vendors/varian_saturn/s2k_ms_file.h"

#include <algorithm>
#include <cstring>

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/varian_saturn/saturn_functions.h"

namespace dorax {

namespace {

// Translates between the Saturn 2000 library's records and the plain values the shared Saturn base
// works with. Constructing an object binds the library calls into one table that all its objects
// share; the base then runs opening, reading and writing and reaches the library through the
// overrides here. The acquisition and segment records stay in the object between calls, so fields
// the base does not handle keep their values when a record is written. Scan points travel as
// packed bytes in a buffer the base owns: a 16-bit count, then a 16-bit mass and a 32-bit
// abundance for each point.
constexpr const char* kCommonLibrary = "wscomm32.dll";
constexpr const char* kDataLibrary = "wsmsdata.dll";

// The addresses every Saturn 2000 object uses, bound again at each construction.
struct Functions {
  saturn::MsOpenAcquSection openAcquSection = nullptr;
  saturn::MsGetAcquInfo getAcquInfo = nullptr;
  saturn::MsGetSegmentInfo getSegmentInfo = nullptr;
  saturn::MsPutAcquInfo putAcquInfo = nullptr;
  saturn::MsPutSegmentInfo putSegmentInfo = nullptr;
  saturn::MsGetScan getScan = nullptr;
  saturn::MsPutNextScan putNextScan = nullptr;
  saturn::MsGetVirtualChrom getVirtualChrom = nullptr;
  saturn::CommonFunctions common;  // the calls the shared base makes itself
};
Functions g_functions;

using saturn::Bind;

// All 13 or none: a table with a gap is never kept.
bool BindFunctions(LibraryCache& libraries) {
  // Filled as a local copy, so a binding that stops halfway leaves g_functions and the objects
  // already using it untouched.
  Functions f;
  // The chain stops at the first name that cannot be bound.
  const bool bound =
      Bind(libraries, kDataLibrary, "MS_OpenAcquSection", &f.openAcquSection) &&
      Bind(libraries, kDataLibrary, "MS_CloseAcquSection", &f.common.closeAcquSection) &&
      Bind(libraries, kDataLibrary, "MS_GetAcquInfo", &f.getAcquInfo) &&
      Bind(libraries, kDataLibrary, "MS_GetSegmentInfo", &f.getSegmentInfo) &&
      Bind(libraries, kDataLibrary, "MS_PutAcquInfo", &f.putAcquInfo) &&
      Bind(libraries, kDataLibrary, "MS_PutSegmentInfo", &f.putSegmentInfo) &&
      Bind(libraries, kDataLibrary, "MS_GetScan", &f.getScan) &&
      Bind(libraries, kDataLibrary, "MS_PutNextScan", &f.putNextScan) &&
      Bind(libraries, kDataLibrary, "MS_GetVirtualChrom", &f.getVirtualChrom) &&
      Bind(libraries, kDataLibrary, "FreeChrom", &f.common.freeChrom) &&
      Bind(libraries, kCommonLibrary, "InitAppHeader", &f.common.initAppHeader) &&
      Bind(libraries, kCommonLibrary, "OpenAppFile", &f.common.openAppFile) &&
      Bind(libraries, kCommonLibrary, "CloseAppFile", &f.common.closeAppFile);
  if (bound) g_functions = f;
  return bound;
}

// A new object's acquisition and segment records.
saturn::Acquisition2000 NewAcquisitionRecord() {
  saturn::Acquisition2000 a{};
  // LoadIndex in the base refuses a run of any other kind, so a new record must carry this one to
  // be readable later.
  a.kind = saturn::kReadableKind;
  a.code6 = 1;
  a.highestMass = 1;
  a.segmentCount = 1;
  a.firstScan = 1;
  a.lastScan = 1;
  a.topScan = 1;
  a.topTic = 1;
  return a;
}

// lastScan is left at zero here; PutSegment sets it with the real range before the record is
// written.
saturn::Segment2000 NewSegmentRecord() {
  saturn::Segment2000 s{};
  s.code0 = 1;
  s.code18 = 1;
  s.firstScan = 1;
  s.topScan = 1;
  s.codes[0] = saturn::kWrittenScanCode;
  return s;
}

// Masses are whole numbers in the file: the integer part of mass + 0.5, within 16 bits.
std::uint16_t WholeMass(double mass) {
  return static_cast<std::uint16_t>(
      std::min<std::uint32_t>(vendor::TruncatedU32(mass + 0.5), 0xFFFF));
}

}  // namespace

// The common functions go to the base by reference and are read inside its constructor, after
// BindFunctions has run, so the order in which the two arguments are evaluated does not matter.
TS2kMSFile::TS2kMSFile(LibraryCache& libraries)
    : TSaturnFile("TS2kMSFile", BindFunctions(libraries), g_functions.common),
      acquisition_(NewAcquisitionRecord()),
      segment_(NewSegmentRecord()) {}

std::int16_t TS2kMSFile::GetFileType() {
  return IndexLoaded() ? std::int16_t{kFormatSaturn2000} : kNotADataFile;
}

std::int32_t TS2kMSFile::OpenSection(const char* path, std::int32_t mode) {
  return g_functions.openAcquSection(path, "MSData", mode);
}

// Fills the object's own record and then copies out the values the base needs. They are copied
// whatever the answer, so the caller must test for 0 before using them.
std::int32_t TS2kMSFile::GetAcquisition(saturn::AcquisitionValues* values) {
  const std::int32_t answer = g_functions.getAcquInfo(section_, &acquisition_);
  *values = saturn::AcquisitionValuesOf(acquisition_);
  return answer;
}

// Segment numbers start at 1. The scan range returned is the segment's own, and GetChromatogram
// uses it next.
std::int32_t TS2kMSFile::GetSegment(std::uint32_t number, saturn::SegmentValues* values) {
  const std::int32_t answer =
      g_functions.getSegmentInfo(section_, static_cast<std::int32_t>(number), &segment_, 1);
  values->startMinutes = segment_.startMinutes;
  values->endMinutes = segment_.endMinutes;
  values->firstScan = segment_.firstScan;
  values->lastScan = segment_.lastScan;
  return answer;
}

// Asks for the segment's scans with zeroed channel and mass lists and returns the number of
// points. The library makes the buffer; the base keeps it and gives it back through freeChrom.
std::int32_t TS2kMSFile::GetChromatogram(const saturn::SegmentValues& segment,
                                         const char** chromatogram) {
  saturn::SearchRange range{saturn::kSearchKind, segment.firstScan, segment.lastScan, {}};
  saturn::ChannelList channels{};
  saturn::MassList masses{};
  void* made = nullptr;
  const std::int32_t points =
      g_functions.getVirtualChrom(section_, &range, &channels, &masses, &made);
  *chromatogram = static_cast<const char*>(made);
  return points;
}

double TS2kMSFile::ChromatogramMinutes(const char* chromatogram, std::int32_t index) const {
  return vendor::LittleDouble(chromatogram + saturn::k2000ChromFirstPoint +
                              saturn::k2000ChromPointSize * index);
}

// The total sits 8 bytes into the point, right after the time. Its 32 bits are taken as signed, so
// FFFFFFFF reads as -1.
double TS2kMSFile::ChromatogramTic(const char* chromatogram, std::int32_t index) const {
  return static_cast<std::int32_t>(vendor::LittleU32(chromatogram + saturn::k2000ChromFirstPoint +
                                                     saturn::k2000ChromPointSize * index + 8));
}

std::int32_t TS2kMSFile::GetScan(std::int32_t number, saturn::ScanValues* values, char* points) {
  saturn::ScanInfo2000 info{};
  const std::int32_t answer = g_functions.getScan(section_, number, &info, points);
  *values = saturn::ScanValuesOf(info);
  return answer;
}

// Packs the scan into the library's record and point list, and writes the stored high mass and
// total back into values. WriteRecord builds the run's maxima from those, so they agree with the
// file: a high mass of 149.6 is stored as 150 and counted as 150.
std::int32_t TS2kMSFile::PutScan(saturn::ScanValues& values, const ScanRecord& record,
                                 char* points) {
  saturn::ScanInfo2000 info{};
  info.number = values.number;
  info.minutes = values.minutes;
  info.code12 = saturn::kWrittenScanCode;
  info.tic = vendor::TruncatedU32(values.tic);
  info.highMass = WholeMass(values.highMass);
  info.lowMass = WholeMass(values.lowMass);
  info.baseMass = WholeMass(values.baseMass);
  info.baseIntensity = vendor::TruncatedU32(values.baseIntensity);
  info.code28 = 1;
  // The count comes first and has 16 bits, the width PointCount reads back.
  vendor::PutLittleU16(points, record.pointCount);
  for (std::size_t i = 0; i < record.pointCount; ++i) {
    // Mass takes bytes 0 and 1 of the point and abundance bytes 2 to 5; Point reads the same
    // offsets, so the two must change together.
    char* point = points + saturn::k2000CountSize + saturn::k2000PointSize * i;
    vendor::PutLittleU16(point, WholeMass(record.masses[i]));
    vendor::PutLittleU32(point + 2, vendor::TruncatedU32(record.abundances[i]));
  }
  values.highMass = info.highMass;
  values.tic = info.tic;
  return g_functions.putNextScan(section_, &info, points);
}

// Built from a fresh record, not from acquisition_, so a second run written through the same
// object does not inherit the maxima of the first.
saturn::AcquisitionValues TS2kMSFile::NewAcquisition() const {
  return saturn::AcquisitionValuesOf(NewAcquisitionRecord());
}

std::int32_t TS2kMSFile::PutAcquisition(const saturn::AcquisitionValues& values) {
  // The cast loses nothing for written scans: PutScan has already held each high mass within 16
  // bits.
  acquisition_.highestMass = static_cast<std::uint16_t>(values.highestMass);
  acquisition_.startTime = values.startTime;
  acquisition_.endTime = values.endTime;
  acquisition_.firstScan = values.firstScan;
  acquisition_.lastScan = values.lastScan;
  acquisition_.topScan = values.topScan;
  acquisition_.topTic = vendor::TruncatedU32(values.topTic);
  return g_functions.putAcquInfo(section_, &acquisition_);
}

// Receives one segment that spans the whole run, with the same top scan and total as the
// acquisition record.
std::int32_t TS2kMSFile::PutSegment(const saturn::SegmentValues& values) {
  segment_.startMinutes = values.startMinutes;
  segment_.endMinutes = values.endMinutes;
  segment_.firstScan = values.firstScan;
  segment_.lastScan = values.lastScan;
  segment_.topScan = values.topScan;
  segment_.topTic = vendor::TruncatedU32(values.topTic);
  return g_functions.putSegmentInfo(section_, 1, &segment_);
}

// WriteRecord sizes its buffer with this, and GetScanPoints uses it to test whether a list read
// back fits its room.
std::size_t TS2kMSFile::PointListBytes(std::size_t points) const {
  return saturn::k2000CountSize + saturn::k2000PointSize * points;
}

std::uint32_t TS2kMSFile::PointCount(const char* points) const {
  return vendor::LittleU16(points);
}

// The index is not checked here; callers keep it below PointCount, after GetScanPoints has tested
// that count against the buffer.
void TS2kMSFile::Point(const char* points, std::uint32_t i, double* mass, double* intensity) const {
  const char* point = points + saturn::k2000CountSize + saturn::k2000PointSize * std::size_t{i};
  *mass = vendor::LittleU16(point);
  *intensity = vendor::LittleU32(point + 2);
}

// Room for one point per whole mass up to the highest, plus 8 bytes. A highest mass of 650 gives
// 650 points and 8 bytes.
std::size_t TS2kMSFile::ReadRoom(std::uint32_t highest_mass) const {
  return std::size_t{highest_mass} * saturn::k2000PointSize + 8;
}

}  // namespace dorax
