// The Saturn XMS bindings and record layouts.
#include "datafiles/vendors/varian_saturn/s2k_xms_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/varian_saturn/saturn_functions.h"

namespace dorax {

namespace {

// Translates between the Saturn XMS library's records and the plain values the shared Saturn base
// works with. One library supplies all the calls, bound at construction into a table that the
// objects share. The base drives reading and writing through the overrides, while the large
// acquisition and segment records stay in the object between calls. Reading the acquisition also
// narrows the run's texts for the header and provides the scan range that segments use, so it has
// to come before both. Masses and abundances are stored as doubles and keep their fractions.
constexpr const char* kDataLibrary = "wsdata.dll";
constexpr double kWrittenValue254 = 200.0;  // value a written scan carries at offset 254

struct Functions {
  saturn::XmsOpenAcquSection openAcquSection = nullptr;
  saturn::MsGetAcquInfo getAcquInfo = nullptr;
  saturn::XmsGetSegmentInfo getSegmentInfo = nullptr;
  saturn::MsPutAcquInfo putAcquInfo = nullptr;
  saturn::XmsPutSegmentInfo putSegmentInfo = nullptr;
  saturn::MsGetScan getScan = nullptr;
  saturn::MsPutNextScan putNextScan = nullptr;
  saturn::MsGetVirtualChrom getVirtualChrom = nullptr;
  saturn::CommonFunctions common;  // the calls the shared base makes itself
};
// Private to this file, so the XMS and Saturn 2000 classes bind independently of each other.
Functions g_functions;

// Fixes the library name for the calls below and passes the rest on to the shared Bind.
template <typename Function>
bool Bind(LibraryCache& libraries, const char* name, Function* out) {
  return saturn::Bind(libraries, kDataLibrary, name, out);
}

bool BindFunctions(LibraryCache& libraries) {
  // As with the Saturn 2000 table, a local copy is filled first and replaces g_functions only when
  // every name is bound.
  Functions f;
  const bool bound = Bind(libraries, "DF_OpenAcquSectionEx_D", &f.openAcquSection) &&
                     Bind(libraries, "DF_CloseAcquSection", &f.common.closeAcquSection) &&
                     Bind(libraries, "DF_GetAcquInfoEx_D", &f.getAcquInfo) &&
                     Bind(libraries, "DF_GetSegmentInfoEx_D", &f.getSegmentInfo) &&
                     Bind(libraries, "DF_PutAcquInfoEx_D", &f.putAcquInfo) &&
                     Bind(libraries, "DF_PutSegmentInfoEx_D", &f.putSegmentInfo) &&
                     Bind(libraries, "DF_GetScanEx_D", &f.getScan) &&
                     Bind(libraries, "DF_PutNextScanEx_D", &f.putNextScan) &&
                     Bind(libraries, "DF_GetVirtualChromEx_D", &f.getVirtualChrom) &&
                     Bind(libraries, "DF_FreeChromEx_D", &f.common.freeChrom) &&
                     Bind(libraries, "DF_InitAppHeader", &f.common.initAppHeader) &&
                     Bind(libraries, "DF_OpenAppFile", &f.common.openAppFile) &&
                     Bind(libraries, "DF_CloseAppFile", &f.common.closeAppFile);
  if (bound) g_functions = f;
  return bound;
}

// Fills the caller's record in place, clearing it first, so no field of an earlier run survives.
void NewAcquisitionRecord(saturn::AcquisitionXms& a) {
  a = saturn::AcquisitionXms{};
  a.code0 = 1;
  a.code2 = 23;
  a.code4 = 40;
  a.kind = saturn::kReadableKind;
  // MassPrecision answers this value until a run that is read replaces it.
  a.massPrecision = 1.0;
  a.highestMass = 1;
  a.segmentCount = 1;
  a.firstScan = 1;
  a.lastScan = 1;
  a.topScan = 1;
  a.code218 = 1;
  a.code780 = 1;
  a.code2538 = 10;
}

void NewSegmentRecord(saturn::SegmentXms& s) {
  s = saturn::SegmentXms{};
  s.code0 = 1;
  s.code18 = 1;
  s.firstScan = 1;
  s.topScan = 1;
  s.entries[0].second = 1.0;
  s.entries[1].first = -1.0;
  s.entries[1].second = -1.0;
}

}  // namespace

namespace saturn {

// With a width of 8, "AB  CD" is copied in full, then cut at index 2 to "AB". A text that starts
// with two blanks becomes empty. The width must be at least 1, because the end mark is written
// even for an empty text.
void NarrowRunText(const std::uint16_t* wide, int width, char* out) {
  int length = 0;
  // Stops at the wide text's end mark or after width - 1 characters, which leaves room for the end
  // mark of the output.
  for (; length < width - 1 && wide[length] != 0; ++length)
    out[length] = wide[length] <= 0xFF ? static_cast<char>(wide[length]) : '?';
  out[length] = '\0';
  // Looks only at copied characters, so a pair of blanks is found only if both were kept.
  for (int i = 0; i + 1 < length && i < width - 2; ++i) {
    if (out[i] == ' ' && out[i + 1] == ' ') {
      out[i] = '\0';
      break;
    }
  }
}

}  // namespace saturn

TS2kXMSFile::TS2kXMSFile(LibraryCache& libraries)
    : TSaturnFile("TS2kXMSFile", BindFunctions(libraries), g_functions.common),
      acquisition_(std::make_unique<saturn::AcquisitionXms>()),
      segment_(std::make_unique<saturn::SegmentXms>()) {
  // Both records need their defaults before a write, since PutAcquisition and PutSegment replace
  // only some of the fields.
  NewAcquisitionRecord(*acquisition_);
  NewSegmentRecord(*segment_);
}

std::int16_t TS2kXMSFile::GetFileType() {
  return IndexLoaded() ? std::int16_t{kFormatSaturnXms} : kNotADataFile;
}

std::int32_t TS2kXMSFile::OpenSection(const char* path, std::int32_t mode) {
  // A write has to state these four values. A read passes them as they stand, which is zero in a
  // new object.
  if (mode != 0) {
    version_ = 1;
    dataType_ = 1;
    userTraces_ = 1;
    maxScanChannels_ = 10;
  }
  return g_functions.openAcquSection(path, "MSData", mode, &version_, &dataType_, &userTraces_,
                                     &maxScanChannels_);
}

std::int32_t TS2kXMSFile::GetAcquisition(saturn::AcquisitionValues* values) {
  saturn::AcquisitionXms& a = *acquisition_;
  const std::int32_t answer = g_functions.getAcquInfo(section_, &a);
  *values = saturn::AcquisitionValuesOf(a);
  // Each array's size is the limit in characters, end mark included: miscText_ has 22 bytes and
  // keeps at most 21 characters. The arrays must not outgrow the record's wide fields, or the copy
  // could read past them.
  saturn::NarrowRunText(a.miscText, sizeof miscText_, miscText_);
  saturn::NarrowRunText(a.commentText, sizeof commentText_, commentText_);
  saturn::NarrowRunText(a.operatorText, sizeof operatorText_, operatorText_);
  saturn::NarrowRunText(a.titleText, sizeof titleText_, titleText_);
  return answer;
}

std::int32_t TS2kXMSFile::GetSegment(std::uint32_t number, saturn::SegmentValues* values) {
  const std::int32_t answer =
      g_functions.getSegmentInfo(section_, static_cast<std::int32_t>(number), segment_.get(), 1);
  values->startMinutes = segment_->startMinutes;
  values->endMinutes = segment_->endMinutes;
  // The chromatograms span the whole acquisition.
  values->firstScan = acquisition_->firstScan;
  // Both scan numbers come from the acquisition record, so GetAcquisition must have run first, as
  // it does in LoadIndex.
  values->lastScan = acquisition_->lastScan;
  return answer;
}

// Passes no channel or mass list, where the Saturn 2000 call passes zeroed ones. The buffer
// returned belongs to the base, which frees it.
std::int32_t TS2kXMSFile::GetChromatogram(const saturn::SegmentValues& segment,
                                          const char** chromatogram) {
  saturn::SearchRange range{saturn::kSearchKind, segment.firstScan, segment.lastScan, {}};
  void* made = nullptr;
  const std::int32_t points =
      g_functions.getVirtualChrom(section_, &range, nullptr, nullptr, &made);
  *chromatogram = static_cast<const char*>(made);
  return points;
}

double TS2kXMSFile::ChromatogramMinutes(const char* chromatogram, std::int32_t index) const {
  return vendor::LittleDouble(chromatogram + saturn::kXmsChromTime +
                              saturn::kXmsChromPointSize * index);
}

// Time and total are both doubles here, each with its own starting offset but the same step from
// point to point.
double TS2kXMSFile::ChromatogramTic(const char* chromatogram, std::int32_t index) const {
  return vendor::LittleDouble(chromatogram + saturn::kXmsChromTic +
                              saturn::kXmsChromPointSize * index);
}

std::int32_t TS2kXMSFile::GetScan(std::int32_t number, saturn::ScanValues* values, char* points) {
  // Zeroed and on the heap, for the size of the record.
  auto info = std::make_unique<saturn::ScanInfoXms>();
  const std::int32_t answer = g_functions.getScan(section_, number, info.get(), points);
  *values = saturn::ScanValuesOf(*info);
  return answer;
}

// Stores masses and the total unrounded. Afterwards only the high mass in values is changed, for
// the base's running maximum.
std::int32_t TS2kXMSFile::PutScan(saturn::ScanValues& values, const ScanRecord& record,
                                  char* points) {
  saturn::ScanInfoXms info{};
  info.number = values.number;
  info.minutes = values.minutes;
  info.tic = values.tic;
  // The scan's mass range goes into three pairs of fields, and all three are filled from the same
  // two values.
  info.highMass36 = values.highMass;
  info.lowMass44 = values.lowMass;
  info.highMass = values.highMass;
  info.lowMass = values.lowMass;
  info.baseMass = values.baseMass;
  // The base peak's intensity is a 32-bit whole number, although the total and the point
  // abundances are doubles.
  info.baseIntensity = vendor::TruncatedU32(values.baseIntensity);
  info.code80 = 1;
  info.highMass158 = values.highMass;
  info.lowMass166 = values.lowMass;
  info.value254 = kWrittenValue254;
  // The count has 32 bits here, against 16 in the Saturn 2000 list.
  vendor::PutLittleU32(points, record.pointCount);
  for (std::size_t i = 0; i < record.pointCount; ++i) {
    char* point = points + saturn::kXmsCountSize + saturn::kXmsPointSize * i;
    // Copied as bytes because a point need not start at an address aligned for a double.
    std::memcpy(point, &record.masses[i], sizeof(double));
    std::memcpy(point + 8, &record.abundances[i], sizeof(double));
    // The byte after the two doubles is cleared, since the buffer may still hold an earlier scan's
    // bytes.
    point[16] = 0;
  }
  // The fraction is dropped, not rounded: 149.6 counts as 149 towards the run's highest mass,
  // where the Saturn 2000 class would count 150.
  values.highMass = std::trunc(values.highMass);
  return g_functions.putNextScan(section_, &info, points);
}

saturn::AcquisitionValues TS2kXMSFile::NewAcquisition() const {
  saturn::AcquisitionXms a;
  NewAcquisitionRecord(a);
  return saturn::AcquisitionValuesOf(a);
}

std::int32_t TS2kXMSFile::PutAcquisition(const saturn::AcquisitionValues& values) {
  saturn::AcquisitionXms& a = *acquisition_;
  // The field has 16 bits. Capping turns 70000 into 65535, where a bare cast would wrap it to
  // 4464.
  a.highestMass = static_cast<std::uint16_t>(std::min<std::uint32_t>(values.highestMass, 0xFFFF));
  a.startTime = values.startTime;
  a.endTime = values.endTime;
  a.firstScan = values.firstScan;
  a.lastScan = values.lastScan;
  a.topScan = values.topScan;
  a.topTic = values.topTic;
  return g_functions.putAcquInfo(section_, &a);
}

// Updates the kept record and sends it without a segment number, unlike the Saturn 2000 call.
std::int32_t TS2kXMSFile::PutSegment(const saturn::SegmentValues& values) {
  saturn::SegmentXms& s = *segment_;
  s.startMinutes = values.startMinutes;
  s.endMinutes = values.endMinutes;
  s.firstScan = values.firstScan;
  s.lastScan = values.lastScan;
  s.topScan = values.topScan;
  s.topTic = values.topTic;
  return g_functions.putSegmentInfo(section_, &s);
}

std::size_t TS2kXMSFile::PointListBytes(std::size_t points) const {
  return saturn::kXmsCountSize + saturn::kXmsPointSize * points;
}

std::uint32_t TS2kXMSFile::PointCount(const char* points) const {
  return vendor::LittleU32(points);
}

// Reads back what PutScan lays down: mass at byte 0, intensity at byte 8. The caller keeps the
// index below PointCount.
void TS2kXMSFile::Point(const char* points, std::uint32_t i, double* mass,
                        double* intensity) const {
  const char* point = points + saturn::kXmsCountSize + saturn::kXmsPointSize * std::size_t{i};
  *mass = vendor::LittleDouble(point);
  *intensity = vendor::LittleDouble(point + 8);
}

// Room for as many points as the highest mass, plus 21 bytes; GetScanPoints rejects a list that
// claims more.
std::size_t TS2kXMSFile::ReadRoom(std::uint32_t highest_mass) const {
  return std::size_t{highest_mass} * saturn::kXmsPointSize + 21;
}

// ReadHeaderInfo calls this after LoadIndex, so GetAcquisition has already filled the four texts.
void TS2kXMSFile::FillHeaderTexts(HeaderInfo& header) {
  header.title = titleText_;
  header.operatorName = operatorText_;
  header.miscText = miscText_;
  header.commentText = commentText_;
}

double TS2kXMSFile::MassPrecision() const {
  return acquisition_->massPrecision;
}

}  // namespace dorax
