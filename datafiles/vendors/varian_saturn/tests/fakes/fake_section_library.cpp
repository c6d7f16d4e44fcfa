// A stand-in of a Varian workstation section library for the Saturn tests. It keeps a run in a
// file of its own simple layout — the acquisition record, the segment records and each scan's
// record and point list as the caller gave them — and answers the section calls from it. Built
// once with the Saturn 2000 names and layouts and once (FAKE_XMS) with the XMS ones. Test calls
// lay out segments, make a named function fail and count calls.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "datafiles/vendors/varian_saturn/saturn_records.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace dorax::saturn;

#ifdef FAKE_XMS
using Acquisition = AcquisitionXms;
using Segment = SegmentXms;
using ScanInfo = ScanInfoXms;
constexpr std::size_t kCountSize = kXmsCountSize;
constexpr std::size_t kPointSize = kXmsPointSize;
constexpr std::size_t kChromHead = kXmsChromTime;
constexpr std::size_t kChromPoint = kXmsChromPointSize;
constexpr std::size_t kReadRoomExtra = 21;
#else
using Acquisition = Acquisition2000;
using Segment = Segment2000;
using ScanInfo = ScanInfo2000;
constexpr std::size_t kCountSize = k2000CountSize;
constexpr std::size_t kPointSize = k2000PointSize;
constexpr std::size_t kChromHead = k2000ChromFirstPoint;
constexpr std::size_t kChromPoint = k2000ChromPointSize;
constexpr std::size_t kReadRoomExtra = 8;
#endif

constexpr char kMagic[4] = {'F', 'S', 'A', 'T'};
constexpr std::int16_t kVarianCode = 28;  // the short the library's file detection looks for
constexpr std::int32_t kSection = 3;      // the one section handle this stand-in gives out

struct Scan {
  ScanInfo info;
  std::vector<char> points;  // the count, then the points
};

struct Run {
  std::string path;
  std::int32_t mode = -1;  // -1: no section open
  bool hasAcquisition = false;
  Acquisition acquisition;
  std::vector<Segment> segments;
  std::vector<Scan> scans;
};

Run g_run;
std::map<std::string, int> g_calls;
std::string g_failing;
std::map<int, std::u16string> g_texts;      // wide texts the next read opens put into the record
std::vector<std::int32_t> g_segmentBounds;  // first and last scans of the segments to lay out
int g_liveChromatograms = 0;

// Counts the call and answers whether the test made this function fail.
bool Fails(const char* name) {
  ++g_calls[name];
  return g_failing == name;
}

std::uint32_t CountOf(const char* points) {
  std::uint32_t count = 0;
  std::memcpy(&count, points, kCountSize);
  return count;
}

template <typename T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
bool Take(const std::string& in, std::size_t& at, T* value) {
  if (in.size() - at < sizeof *value) return false;
  std::memcpy(value, in.data() + at, sizeof *value);
  at += sizeof *value;
  return true;
}

bool WriteRun(const Run& run) {
  std::string out;
  Put(out, kVarianCode);
  out.append(kMagic, sizeof kMagic);
  Put(out, static_cast<std::uint8_t>(run.hasAcquisition));
  Put(out, run.acquisition);
  Put(out, static_cast<std::uint32_t>(run.segments.size()));
  for (const Segment& segment : run.segments) Put(out, segment);
  Put(out, static_cast<std::uint32_t>(run.scans.size()));
  for (const Scan& scan : run.scans) {
    Put(out, scan.info);
    Put(out, static_cast<std::uint32_t>(scan.points.size()));
    out += std::string(scan.points.begin(), scan.points.end());
  }
  std::ofstream file(run.path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return file.good();
}

bool ReadRun(Run& run) {
  std::ifstream file(run.path, std::ios::binary);
  const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  std::int16_t code = 0;
  char magic[4];
  std::uint8_t has = 0;
  std::uint32_t count = 0;
  if (!Take(in, at, &code) || !Take(in, at, &magic) || std::memcmp(magic, kMagic, 4) != 0 ||
      !Take(in, at, &has) || !Take(in, at, &run.acquisition) || !Take(in, at, &count))
    return false;
  run.hasAcquisition = has != 0;
  run.segments.resize(count);
  for (Segment& segment : run.segments)
    if (!Take(in, at, &segment)) return false;
  if (!Take(in, at, &count)) return false;
  run.scans.resize(count);
  for (Scan& scan : run.scans) {
    std::uint32_t bytes = 0;
    if (!Take(in, at, &scan.info) || !Take(in, at, &bytes) || in.size() - at < bytes) return false;
    scan.points.assign(in.data() + at, in.data() + at + bytes);
    at += bytes;
  }
  return true;
}

// Splits the run's scans into the segments the test asked for.
void LayOutSegments(Run& run) {
  if (g_segmentBounds.empty()) return;
  run.segments.assign(g_segmentBounds.size() / 2, Segment{});
  for (std::size_t s = 0; s < run.segments.size(); ++s) {
    Segment& segment = run.segments[s];
    segment.firstScan = g_segmentBounds[2 * s];
    segment.lastScan = g_segmentBounds[2 * s + 1];
    for (const Scan& scan : run.scans) {
      if (scan.info.number == segment.firstScan) segment.startMinutes = scan.info.minutes;
      if (scan.info.number == segment.lastScan) segment.endMinutes = scan.info.minutes;
    }
  }
  run.acquisition.segmentCount = static_cast<std::uint16_t>(run.segments.size());
}

std::int32_t OpenSection(const char* file, const char* section, std::int32_t mode) {
  if (g_run.mode != -1 || std::strcmp(section, "MSData") != 0) return 0;
  Run run;
  run.path = file;
  run.mode = mode;
  if (mode == 0) {
    if (!ReadRun(run)) return 0;
    LayOutSegments(run);
    for (const auto& [offset, text] : g_texts)
      std::memcpy(reinterpret_cast<char*>(&run.acquisition) + offset, text.data(),
                  text.size() * sizeof(char16_t));
  }
  g_run = std::move(run);
  return kSection;
}

bool Open(std::int32_t section) {
  return section == kSection && g_run.mode != -1;
}

const Scan* FindScan(std::int32_t number) {
  for (const Scan& scan : g_run.scans)
    if (scan.info.number == number) return &scan;
  return nullptr;
}

}  // namespace

#ifdef FAKE_XMS
#define SECTION_NAME(saturn2000, xms) xms
#else
#define SECTION_NAME(saturn2000, xms) saturn2000
#endif

#ifdef FAKE_XMS
FAKE_EXPORT std::int32_t DF_OpenAcquSection() {
  return 0;
}
FAKE_EXPORT std::int32_t DF_OpenAcquSectionEx_D(const char* file, const char* section,
                                                std::int32_t mode, std::uint16_t* version,
                                                std::int32_t* data_type, std::uint16_t* user_traces,
                                                std::uint16_t* max_channels) {
  if (Fails("OpenAcquSection")) return 0;
  if (mode == 1 && (*version != 1 || *data_type != 1 || *user_traces != 1 || *max_channels != 10))
    return 0;
  const std::int32_t handle = OpenSection(file, section, mode);
  if (handle != 0 && mode == 0) {
    *version = 1;
    *data_type = 1;
    *user_traces = 1;
    *max_channels = 10;
  }
  return handle;
}
#else
FAKE_EXPORT std::int32_t MS_OpenAcquSection(const char* file, const char* section,
                                            std::int32_t mode) {
  if (Fails("OpenAcquSection")) return 0;
  return OpenSection(file, section, mode);
}
#endif

FAKE_EXPORT std::int32_t SECTION_NAME(MS_CloseAcquSection,
                                      DF_CloseAcquSection)(std::int32_t section) {
  if (Fails("CloseAcquSection") || !Open(section)) return 1;
  const bool written = g_run.mode != 1 || WriteRun(g_run);
  g_run = Run{};
  return written ? 0 : 1;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_GetAcquInfo, DF_GetAcquInfoEx_D)(std::int32_t section,
                                                                          void* acquisition) {
  if (Fails("GetAcquInfo") || !Open(section) || !g_run.hasAcquisition) return 1;
  std::memcpy(acquisition, &g_run.acquisition, sizeof(Acquisition));
  return 0;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_GetSegmentInfo,
                                      DF_GetSegmentInfoEx_D)(std::int32_t section,
                                                             std::int32_t number, void* segment,
                                                             std::int32_t) {
  if (Fails("GetSegmentInfo") || !Open(section) || number < 1 ||
      static_cast<std::size_t>(number) > g_run.segments.size())
    return 1;
  std::memcpy(segment, &g_run.segments[static_cast<std::size_t>(number - 1)], sizeof(Segment));
  return 0;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_PutAcquInfo, DF_PutAcquInfoEx_D)(std::int32_t section,
                                                                          const void* acquisition) {
  if (Fails("PutAcquInfo") || !Open(section) || g_run.mode != 1) return 1;
  std::memcpy(&g_run.acquisition, acquisition, sizeof(Acquisition));
  g_run.hasAcquisition = true;
  return 0;
}

#ifdef FAKE_XMS
FAKE_EXPORT std::int32_t DF_PutSegmentInfoEx_D(std::int32_t section, const void* segment) {
  const std::int32_t number = 1;
#else
FAKE_EXPORT std::int32_t MS_PutSegmentInfo(std::int32_t section, std::int32_t number,
                                           const void* segment) {
#endif
  if (Fails("PutSegmentInfo") || !Open(section) || g_run.mode != 1 || number != 1) return 1;
  g_run.segments.resize(1);
  std::memcpy(&g_run.segments[0], segment, sizeof(Segment));
  return 0;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_GetScan, DF_GetScanEx_D)(std::int32_t section,
                                                                  std::int32_t number, void* info,
                                                                  void* points) {
  if (Fails("GetScan") || !Open(section)) return 1;
  const Scan* scan = FindScan(number);
  if (scan == nullptr) return 1;
  std::memcpy(info, &scan->info, sizeof(ScanInfo));
  // The caller gives room for the run's highest mass; no more than that is filled, while the
  // count says how many points the scan holds.
  const std::size_t room = g_run.acquisition.highestMass * kPointSize + kReadRoomExtra;
  std::memcpy(points, scan->points.data(), std::min(room, scan->points.size()));
  return 0;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_PutNextScan, DF_PutNextScanEx_D)(std::int32_t section,
                                                                          const void* info,
                                                                          const void* points) {
  if (Fails("PutNextScan") || !Open(section) || g_run.mode != 1) return 1;
  Scan scan;
  std::memcpy(&scan.info, info, sizeof(ScanInfo));
  const char* list = static_cast<const char*>(points);
  scan.points.assign(list, list + kCountSize + CountOf(list) * kPointSize);
  g_run.scans.push_back(std::move(scan));
  return 0;
}

FAKE_EXPORT std::int32_t SECTION_NAME(MS_GetVirtualChrom,
                                      DF_GetVirtualChromEx_D)(std::int32_t section,
                                                              const void* wanted, const void*,
                                                              const void*, void** chromatogram) {
  if (Fails("GetVirtualChrom") || !Open(section)) return 0;
  SearchRange range;
  std::memcpy(&range, wanted, sizeof range);
  if (range.kind != kSearchKind || range.lastScan < range.firstScan) return 0;
  const std::int32_t points = range.lastScan - range.firstScan + 1;
  char* bytes = static_cast<char*>(std::calloc(kChromHead + kChromPoint * points + 8, 1));
  std::memcpy(bytes, &range.firstScan, 4);
  std::memcpy(bytes + 4, &range.lastScan, 4);
  for (std::int32_t i = 0; i < points; ++i) {
    const Scan* scan = FindScan(range.firstScan + i);
    if (scan == nullptr) continue;
    char* point = bytes + kChromHead + kChromPoint * i;
    std::memcpy(point, &scan->info.minutes, 8);
#ifdef FAKE_XMS
    std::memcpy(point + 12, &scan->info.tic, 8);
#else
    const std::int32_t tic = static_cast<std::int32_t>(scan->info.tic);
    std::memcpy(point + 8, &tic, 4);
#endif
  }
  *chromatogram = bytes;
  ++g_liveChromatograms;
  return points;
}

FAKE_EXPORT void SECTION_NAME(FreeChrom, DF_FreeChromEx_D)(void* chromatogram) {
  ++g_calls["FreeChrom"];
  if (chromatogram == nullptr) return;
  std::free(chromatogram);
  --g_liveChromatograms;
}

// Test calls.

// Makes the function called `name` (without its MS_ or DF_ prefix and suffix where the two sets
// differ: "CloseAcquSection", "GetScan", ...) fail from now on; null makes none fail.
FAKE_EXPORT void FakeSaturnFail(const char* name) {
  g_failing = name == nullptr ? "" : name;
}

// How often the function called `name` was called.
FAKE_EXPORT int FakeSaturnCalls(const char* name) {
  return g_calls[name];
}

// The next read opens give the run `count` segments, each from bounds[2 i] to bounds[2 i + 1].
FAKE_EXPORT void FakeSaturnSetSegments(int count, const std::int32_t* bounds) {
  g_segmentBounds.assign(bounds, bounds + 2 * count);
}

// The next read opens find the wide text `text` (`length` characters) at byte `offset` of the
// acquisition record.
FAKE_EXPORT void FakeSaturnSetText(int offset, const char16_t* text, int length) {
  g_texts[offset] = std::u16string(text, static_cast<std::size_t>(length));
}

FAKE_EXPORT int FakeSaturnLiveChromatograms() {
  return g_liveChromatograms;
}

// Forgets failures, counts, segment layouts and any open section.
FAKE_EXPORT void FakeSaturnReset() {
  g_failing.clear();
  g_calls.clear();
  g_segmentBounds.clear();
  g_texts.clear();
  g_run = Run{};
}
