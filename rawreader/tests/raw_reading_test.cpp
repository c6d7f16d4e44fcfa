// Reading functions: the state's lifecycle, the index and data caches, spectra with their masses
// and calibration, and the scan nearest to a time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"
#include "rawreader/locked_block.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_files.h"
#include "rawreader/raw_handles.h"
#include "rawreader/raw_reading.h"
#include "rawreader/tests/open_data_set.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

using testing::func_info_bytes;
using testing::index_entry_bytes;
using testing::put_float;
using testing::put_u16;
using testing::put_u32;
using testing::write_file;

// Marks a scan whose stored masses are already calibrated. The bit shares a word of the index
// entry with the point count, which takes the low 22 bits.
constexpr std::uint32_t kCalibratedBit = 1u << 30;

// One record of data type 10: float intensity and float mass.
std::string float_record(float intensity, float mass) {
  std::string bytes(8, '\0');
  put_float(bytes, 0, intensity);
  put_float(bytes, 4, mass);
  return bytes;
}

// A scan of a function's files: its points as records, its index entry flags.
struct Scan {
  std::string records;
  // Given apart from the records, because the last record may be only partly used.
  std::uint32_t points;
  // Combined with `points` into one word by write_scans, so it may only use bits above the count.
  std::uint32_t flags = 0;
  float rt = 0;
};

// The base class supplies the data set's folder and its open handle. A test writes a function's
// files first and then calls RawReadFuncInit, which opens them and keeps them open until
// RawReadFuncEnd or RawReadClose.
class RawReadingTest : public testing::OpenDataSetTest {
 protected:
  RawReadingTest() : OpenDataSetTest("$$ Acquired Name: R\r\n") {}

  // Writes function `f`'s data and index files from its scans.
  void write_scans(int f, const std::vector<Scan>& scans) {
    std::string data, index;
    for (const Scan& s : scans) {
      // The entry is built before the scan's records are appended, so the current data size is the
      // offset where the scan starts. With 8-byte records, scan 3 starts at 16.
      index +=
          index_entry_bytes(static_cast<std::uint32_t>(data.size()), s.points | s.flags, 1, s.rt);
      data += s.records;
    }
    char name[16];
    std::snprintf(name, sizeof name, "_FUNC%03d.DAT", f);
    write_file(dir_.path(), name, data);
    std::snprintf(name, sizeof name, "_FUNC%03d.IDX", f);
    write_file(dir_.path(), name, index);
  }
  // `count` one-point scans of data type 10, scan i at i minutes with intensity i.
  void write_sequence(int f, int count) {
    // The intensity equals the scan number, so a test can tell from a value which scan was read:
    // scan 7 has intensity 7 and mass 107.
    std::vector<Scan> scans;
    for (int i = 1; i <= count; ++i)
      scans.push_back({float_record(static_cast<float>(i), 100.0f + i), 1, 0, 1.0f * i});
    write_scans(f, scans);
  }
  // Builds a descriptor with the mass range at byte offsets 28 and 32. Its other fields keep what
  // func_info_bytes gives them, so tests set the scan count and times themselves where they need
  // them.
  static RawFuncInfo descriptor(int type, int data_type, float low = 0, float high = 0) {
    std::string bytes = func_info_bytes(type, data_type);
    put_float(bytes, 28, low);
    put_float(bytes, 32, high);
    return RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
  }
  // Gives access to a function's reading state. The pointer is valid only while locked_ holds the
  // block, that is until the next call or a reset, so tests reset locked_ before they go on
  // reading or end the function.
  RawFuncState* state(int f) {
    HGLOBAL block = nullptr;
    EXPECT_EQ(RawStateGet(handle_, f, 0, &block), kRawOk);
    locked_ = std::make_unique<LockedBlock<RawFuncState>>(block);
    return locked_->get();
  }
  // Keeps the block locked for the pointer that state() returned last.
  std::unique_ptr<LockedBlock<RawFuncState>> locked_;
};

// Counts the process's open files through Linux's /proc. The directory being listed adds a
// descriptor of its own, in each call alike, so only differences between two counts mean
// something.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(RawReadingTest, StateLifecycleOpensTheFilesOnceAndCloseEndsEveryFunction) {
  write_sequence(1, 3);
  write_sequence(32, 3);
  RawFuncInfo info = descriptor(0, 10);
  // Taken with the data set already open, so that only files opened by the reading states add to
  // it.
  int before = open_descriptors();
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  ASSERT_EQ(RawReadFuncInit(handle_, 32, 0, &info, nullptr), kRawOk);
  // A function and slot already in use are refused, and the count below shows that this attempt
  // leaves no extra file open.
  EXPECT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawSlotBusy);
  // Two functions with a data file and an index file each.
  EXPECT_EQ(open_descriptors(), before + 4);
  // While function 1 is being read its scan count is 0.
  RawFuncInfo read{};
  ASSERT_EQ(RawReadFuncInfo(handle_, 1, &read, nullptr), kRawOk);
  EXPECT_EQ(+read.scan_count, 0);
  // Neither function was ended with RawReadFuncEnd, so the close has to end both and release their
  // four files.
  ASSERT_EQ(RawReadClose(handle_), kRawOk);
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(RawFileErase(dir_.path().c_str()), kRawOk);
  EXPECT_FALSE(std::filesystem::exists(dir_.path()));
}

TEST_F(RawReadingTest, EndWithoutStateAndReadingWithoutStateFail) {
  std::int32_t count = 1;
  float y = 0;
  // There is no state for function 3, which the two calls report with different codes.
  EXPECT_EQ(RawReadFuncEnd(handle_, 3, 0), kRawSlotNotOpen);
  EXPECT_EQ(RawReadSpectrum(handle_, 3, 0, 1, 1, &count, nullptr, nullptr, &y), kRawNoState);
  write_sequence(1, 2);
  RawFuncInfo info = descriptor(0, 10);
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  // The index has two entries, so scan 3 has its own code, apart from the one for a missing state.
  EXPECT_EQ(RawReadSpectrum(handle_, 1, 0, 3, 1, &count, nullptr, nullptr, &y), kRawScanNotIndexed);
  EXPECT_EQ(RawReadFuncEnd(handle_, 1, 0), kRawOk);
  // Data type 5 makes the start answer 1, but a state remains: RawReadFuncEnd succeeds afterwards,
  // and is needed before the function can be started again.
  RawFuncInfo unreadable = descriptor(0, 5);
  EXPECT_EQ(RawReadFuncInit(handle_, 1, 0, &unreadable, nullptr), 1);
  EXPECT_EQ(RawReadFuncEnd(handle_, 1, 0), kRawOk);
}

// Reads of the component files are counted to show that neighbouring scans are served from memory.
// The counters run on across functions' starts and ends, so each check uses the difference from a
// value taken before.
TEST_F(RawReadingTest, IndexWindowAndDataBlockAreReadOncePerThousandScansAndPerBlock) {
  write_sequence(1, 2500);
  RawFuncInfo info = descriptor(0, 10);
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  const std::uint64_t index0 = RawCompFileReads(RawCompSlot(kFuncIndex, 1));
  const std::uint64_t data0 = RawCompFileReads(RawCompSlot(kFuncData, 1));
  // As the intensity is the scan number, a window or block at the wrong place shows up as a wrong
  // value and not just as a wrong count.
  auto read = [&](int scan) {
    std::int32_t count = 1;
    float y = 0;
    EXPECT_EQ(RawReadSpectrum(handle_, 1, 0, scan, 1, &count, nullptr, nullptr, &y), kRawOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(y, static_cast<float>(scan));
  };
  // The first and the last scan of one 1000-entry window, which together cost one index read.
  read(1);
  read(1000);
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncIndex, 1)) - index0, 1u);
  read(1001);
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncIndex, 1)) - index0, 2u);
  // A new window starts 100 scans before the one asked for: 1001 - 100 = 901. Going back a little
  // thus needs no further read.
  EXPECT_EQ(+state(1)->index_first, 901);
  // Releases the lock before the state is ended.
  locked_.reset();
  ASSERT_EQ(RawReadFuncEnd(handle_, 1, 0), kRawOk);

  // Every scan in order: 3 windows and 3 blocks of 1200 one-record scans.
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  const std::uint64_t index1 = RawCompFileReads(RawCompSlot(kFuncIndex, 1));
  const std::uint64_t data1 = RawCompFileReads(RawCompSlot(kFuncData, 1));
  for (int s = 1; s <= 2500; ++s) read(s);
  // The windows start at scans 1, 901 and 1801. The last one reaches past 2500, so no fourth is
  // needed.
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncIndex, 1)) - index1, 3u);
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncData, 1)) - data1, 3u);
  // The counter has grown since the start of the test, so the first part did read the data file as
  // well.
  EXPECT_GT(data1, data0);
}

// A record of data type 1: two points of intensity word and 24-bit mass (1/1024 units).
std::string centroid_record(int y0, double m0, int y1, double m1) {
  // Layout of the 10 bytes: the two intensity words at 0 and 2, then the two masses at 4 and 7.
  std::string bytes(10, '\0');
  // The low three bits of the word are the exponent. The shift leaves them 0, so 10 is stored as
  // 80 and reads back as exactly 10.
  put_u16(bytes, 0, static_cast<std::uint16_t>(y0 << 3));
  put_u16(bytes, 2, static_cast<std::uint16_t>(y1 << 3));
  std::uint32_t a = static_cast<std::uint32_t>(m0 * 1024),
                b = static_cast<std::uint32_t>(m1 * 1024);
  // Writes the masses with the low byte first. Mass 100 becomes 102400, or 0x019000, and is stored
  // as 00 90 01.
  for (int i = 0; i < 3; ++i) {
    bytes[4 + i] = static_cast<char>((a >> (8 * i)) & 0xFF);
    bytes[7 + i] = static_cast<char>((b >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// Points count from 1 and each record holds two. Point 4 has the zero-based index 3, so it is in
// the second record at position 1, and point 5 opens the third. Scan 2 lies right behind in the
// file, so reading past the end of scan 1 would bring in its 60 and 70.
TEST_F(RawReadingTest, SpectrumStartsAtTheRecordAndPositionOfTheFirstPoint) {
  // Scan 1 of five points, its last record half used; scan 2 follows it in the data file.
  write_scans(1, {{centroid_record(10, 100, 20, 200) + centroid_record(30, 300, 40, 400) +
                       centroid_record(50, 500, 0, 0),
                   5},
                  {centroid_record(60, 600, 70, 700), 2}});
  RawFuncInfo info = descriptor(0, 1);
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  struct Case {
    const char* name;
    std::int32_t first, count;
    std::vector<float> intensities, masses;
  } cases[] = {
      {"point 4, count 2: record 2 position 1, record 3 position 0", 4, 2, {40, 50}, {400, 500}},
      {"all five", 1, 5, {10, 20, 30, 40, 50}, {100, 200, 300, 400, 500}},
      {"a count past the scan's points gives only its own", 4, 9, {40, 50}, {400, 500}},
      {"a first point past the scan's points gives nothing", 6, 2, {}, {}},
      {"first point 0 delivers nothing", 0, 2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count goes in as the number of points wanted and comes back as the number delivered, so
    // each case works on a copy.
    std::int32_t count = c.count;
    // Eight elements are enough even for the case that asks for 9, because the scan has only two
    // points left from there.
    std::vector<float> y(8, -1), m(8, -1);
    ASSERT_EQ(RawReadSpectrum(handle_, 1, 0, 1, c.first, &count, nullptr, m.data(), y.data()),
              kRawOk);
    ASSERT_EQ(count, static_cast<std::int32_t>(c.intensities.size()));
    for (std::size_t i = 0; i < c.intensities.size(); ++i) {
      EXPECT_EQ(y[i], c.intensities[i]);
      EXPECT_NEAR(m[i], c.masses[i], 1e-3);
    }
  }
  // Leaving out the intensity array isn't an error, but nothing is delivered, and the count says
  // so.
  std::int32_t count = 3;
  EXPECT_EQ(RawReadSpectrum(handle_, 1, 0, 1, 1, &count, nullptr, nullptr, nullptr), kRawOk);
  EXPECT_EQ(count, 0);  // no intensity array
}

TEST_F(RawReadingTest, ProfileAndChannelMassesComeFromTheFunction) {
  // Data type 3: one intensity word a point, the masses spread over the function's range.
  std::string word(2, '\0');
  // Intensity 8 with exponent 0.
  put_u16(word, 0, 8 << 3);
  write_scans(1, {{word + word + word, 3}, {word, 1}});
  RawFuncInfo info = descriptor(0, 3, 100, 200);
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  struct Case {
    std::int32_t scan, count;
    // The points are spread evenly from the low to the high mass: three points over 100 to 200 are
    // (200 - 100) / (3 - 1) = 50 apart. A single point has no such distance, as the divisor would
    // be 0, and gets the low mass.
    std::vector<float> masses;
  } cases[] = {{1, 3, {100, 150, 200}}, {2, 1, {100}}};
  for (const Case& c : cases) {
    std::int32_t count = c.count;
    std::vector<float> y(3), m(3);
    RawScanStats stats{};
    ASSERT_EQ(RawReadSpectrum(handle_, 1, 0, c.scan, 1, &count, &stats, m.data(), y.data()), 0);
    ASSERT_EQ(count, c.count);
    EXPECT_EQ(std::vector<float>(m.begin(), m.begin() + count), c.masses) << c.scan;
    EXPECT_EQ(y[0], 8.0f);
    EXPECT_EQ(stats.continuum, 1);
  }
  ASSERT_EQ(RawReadFuncEnd(handle_, 1, 0), kRawOk);

  // SIR data (type 2) of 40 announced channels, read as 32; the base peak's point 0 gets 0.
  std::string bytes = func_info_bytes(1, 2);
  // The channel count sits in the high byte of the word at offset 22.
  put_u16(bytes, 22, 40 << 8);
  // The channel masses start at offset 160, four bytes each. They fall from 300 to 269, so reading
  // in ascending order has to turn them round.
  for (int i = 0; i < 32; ++i) put_float(bytes, 160 + 4 * i, 300.0f - i);
  RawFuncInfo sir = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
  // Channel c holds intensity c; the channels' masses fall from 300 on, channel 33 has none.
  std::string points;
  // Writes one point more than there are channel masses, to see what mass the extra point gets.
  for (int c = 1; c <= 33; ++c) {
    put_u16(word, 0, static_cast<std::uint16_t>(c << 3));
    points += word;
  }
  write_scans(2, {{points, 33}});
  ASSERT_EQ(RawReadFuncInit(handle_, 2, 0, &sir, nullptr), kRawOk);
  // The announced 40 is cut to the 32 channels that have masses. The mass range comes from the
  // channels too: 300 - 31 = 269 up to 300.
  EXPECT_EQ(+state(2)->channel_count, 32);
  EXPECT_EQ(+state(2)->low_mass, 269.0f);
  EXPECT_EQ(+state(2)->high_mass, 300.0f);
  locked_.reset();
  std::int32_t count = 3;
  std::vector<float> y(3), m(3);
  RawScanStats stats{};
  // Asks for points 31 to 33. Channels 31 and 32 have masses 270 and 269, and point 33 has none
  // and gets 0. Sorting by mass therefore reverses them, and the intensities must move along with
  // their masses.
  ASSERT_EQ(RawReadSpectrum(handle_, 2, 0, 1, 31, &count, &stats, m.data(), y.data()), 0);
  ASSERT_EQ(count, 3);
  // In ascending mass order, each intensity with its own channel's mass.
  EXPECT_EQ(m, (std::vector<float>{0.0f, 269.0f, 270.0f}));
  EXPECT_EQ(y, (std::vector<float>{33.0f, 32.0f, 31.0f}));
  EXPECT_EQ(stats.base_peak_mass, 0.0f);
}

// The calibration maps a mass m to 0.5 + 1.0 * m, so 100 becomes 100.5 if it is applied. Both
// scans store the same record and differ only in the flag, which must keep the second at 100.
TEST_F(RawReadingTest, StoredCalibratedMassesAreNotCalibratedAgain) {
  write_scans(1, {{float_record(5, 100), 1}, {float_record(5, 100), 1, kCalibratedBit}});
  RawCalibInfo calib{};
  calib.function_calib_count = 1;
  calib.functions[0].segment_count = 1;
  calib.functions[0].segments[0].degree = 1;
  calib.functions[0].segments[0].coefficients[0] = 0.5;
  calib.functions[0].segments[0].coefficients[1] = 1.0;
  struct Case {
    const RawCalibInfo* calib;
    std::int32_t scan;
    float mass;
    // The low bit of the flags says that the delivered masses are calibrated, whether in this read
    // or before they were stored. Only an unflagged scan read without a calibration gives 0.
    std::uint32_t flag;
  } cases[] = {{&calib, 1, 100.5f, 1},
               {&calib, 2, 100.0f, 1},
               {nullptr, 1, 100.0f, 0},
               {nullptr, 2, 100.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan);
    RawFuncInfo info = descriptor(0, 10);
    ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, c.calib), kRawOk);
    std::int32_t count = 1;
    float y = 0, m = 0;
    RawScanStats stats{};
    ASSERT_EQ(RawReadSpectrum(handle_, 1, 0, c.scan, 1, &count, &stats, &m, &y), kRawOk);
    EXPECT_EQ(m, c.mass);
    EXPECT_EQ(stats.flags & 1u, c.flag);
    // The calibration is handed over at the start of reading, so each case needs its own start,
    // which would be refused if the function were still in use.
    ASSERT_EQ(RawReadFuncEnd(handle_, 1, 0), kRawOk);
  }
}

TEST_F(RawReadingTest, TimeGivesTheNearestScanTheEarlierOnATie) {
  write_sequence(1, 2500);
  RawFuncInfo info = descriptor(0, 10);
  // The search takes the scan count and the time range from the descriptor, and the one built here
  // doesn't get them from the files.
  info.scan_count = 2500;
  info.rt_start = 0.5f;
  ASSERT_EQ(RawReadFuncInit(handle_, 1, 0, &info, nullptr), kRawOk);
  struct Case {
    // An end time of 0 sets no limit. Scan i is at i minutes, so 1.5 is a tie and gives scan 1,
    // while 1.6 gives 2. Times before the first or after the last scan give that scan. With an end
    // time of 2400, asking for 2400 gives the last scan, 2500, although scan 2400 is at exactly
    // that time.
    float time, rt_end;
    std::int32_t scan;
  } cases[] = {
      {1.5f, 0, 1},       {1.6f, 0, 2},       {0.2f, 0, 1},       {3000, 0, 2500},
      {1999.5f, 0, 1999}, {1999.7f, 0, 2000}, {2400, 2400, 2500}, {1200.2f, 0, 1200},
  };
  for (const Case& c : cases) {
    info.rt_end = c.rt_end;
    std::int32_t scan = -1;
    ASSERT_EQ(RawReadTimeScan(handle_, 1, 0, &info, c.time, &scan), kRawOk);
    EXPECT_EQ(scan, c.scan) << c.time;
  }
}

}  // namespace
}  // namespace rawreader

namespace rawreader {
namespace {

TEST(RawReadingRealData, SpectrumAskedForMorePointsThanTheScanHoldsGivesOnlyItsOwn) {
  auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
  if (!path) GTEST_SKIP() << "no test data";
  // These tests use no fixture, so they prepare the handles themselves before opening.
  RawHandlesInit();
  std::int32_t handle = -1;
  ASSERT_EQ(RawReadOpen(path->c_str(), &handle), kRawOk);
  RawFuncInfo info{};
  ASSERT_EQ(RawReadFuncInfo(handle, 1, &info, nullptr), kRawOk);
  ASSERT_EQ(RawReadFuncInit(handle, 1, 0, &info, nullptr), kRawOk);
  std::int32_t count = 1;
  float own = 0, mass = 0;
  // A first read with a count of 1 gives the reference for the larger request below.
  ASSERT_EQ(RawReadSpectrum(handle, 1, 0, 1, 1, &count, nullptr, &mass, &own), kRawOk);
  ASSERT_EQ(count, 1);
  // Scan 1 holds one point: asked for 64, it gives that one and leaves the rest untouched.
  count = 64;
  // Filled with -1, so that a write behind the delivered point can be seen.
  std::vector<float> masses(64, -1), intensities(64, -1);
  RawScanStats stats{};
  ASSERT_EQ(RawReadSpectrum(handle, 1, 0, 1, 1, &count, &stats, masses.data(), intensities.data()),
            kRawOk);
  // The count shares its word with the flags, so the mask keeps only the low 22 bits.
  EXPECT_EQ(count, static_cast<std::int32_t>(stats.points & 0x3FFFFF));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(intensities[0], own);
  EXPECT_EQ(masses[0], 534.0f);
  EXPECT_EQ(intensities[1], -1.0f);
  EXPECT_EQ(masses[1], -1.0f);
  EXPECT_EQ(RawReadClose(handle), kRawOk);
}

TEST(RawReadingRealData, SirFunctionReadsEveryScanAndFindsTimes) {
  auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
  if (!path) GTEST_SKIP() << "no test data";
  RawHandlesInit();
  std::int32_t handle = -1;
  ASSERT_EQ(RawReadOpen(path->c_str(), &handle), kRawOk);
  // The descriptor is read before the function's files are held open by the reading state.
  RawFuncInfo info{};
  ASSERT_EQ(RawReadFuncInfo(handle, 1, &info, nullptr), kRawOk);
  EXPECT_EQ(function_type(info), 1);
  EXPECT_EQ(ion_mode(info), 8);
  EXPECT_EQ(data_type(info), 2);
  // The high byte is the channel count: one channel, whose mass is the 534 below.
  EXPECT_EQ(info.energy_segments >> 8, 1);
  EXPECT_EQ(+info.start_mass[0], 534.0f);
  EXPECT_EQ(+info.rt_start, 0.0f);
  EXPECT_EQ(+info.rt_end, 13.0f);
  EXPECT_NEAR(+info.cycle_time, 0.2f, 1e-6);
  ASSERT_EQ(+info.scan_count, 3865);
  char text[64];
  RawGetIonModeDesc(ion_mode(info), text);
  EXPECT_STREQ(text, "ES+");
  EXPECT_EQ(RawGetDataTypeDesc(&info, text), 0);
  EXPECT_STREQ(text, "SIR or MRM data");
  EXPECT_EQ(RawGetChannelDesc(&info, 0, text), 1);
  EXPECT_STREQ(text, "5.340000e+02");
  EXPECT_EQ(RawExptGetInstrument(handle), -1);
  RawHeaderInfo header;
  RawCalibInfo calib;
  ASSERT_EQ(RawReadHeader(handle, &header, &calib, nullptr, nullptr), kRawOk);
  // The header's calibration is used for the read. It is the identity for this set, so the channel
  // mass must come out as exactly 534 in the loop.
  ASSERT_EQ(RawReadFuncInit(handle, 1, 0, &info, &calib), kRawOk);
  const std::uint64_t index0 = RawCompFileReads(RawCompSlot(kFuncIndex, 1));
  const std::uint64_t data0 = RawCompFileReads(RawCompSlot(kFuncData, 1));
  // Goes through the scans in ascending order. The read counts checked after the loop hold only
  // for this order.
  for (std::int32_t scan = 1; scan <= 3865; ++scan) {
    RawScanStats stats{};
    float mass = 0, intensity = 0;
    std::int32_t count = 1;
    ASSERT_EQ(RawReadSpectrum(handle, 1, 0, scan, 1, &count, &stats, &mass, &intensity), kRawOk);
    ASSERT_EQ(stats.points & 0x3FFFFF, 1u) << scan;
    ASSERT_EQ(count, 1) << scan;
    EXPECT_EQ(mass, 534.0f) << scan;
    // With one point in a scan, that point is also the base peak.
    EXPECT_EQ(stats.base_peak_intensity, intensity) << scan;
    // The point keeps a 13-bit mantissa times 4^e: within half a step of the stored TIC.
    HGLOBAL block = nullptr;
    // The block is locked only until the end of this pass, so it is free again before the next
    // read. The scan has just been read, so its entry is in the index window held by the state.
    ASSERT_EQ(RawStateGet(handle, 1, 0, &block), kRawOk);
    LockedBlock<RawFuncState> state(block);
    double step = std::ldexp(1.0, 2 * (RawIndexEntryOf(state.get(), scan).base_peak[0] & 7));
    EXPECT_LE(std::fabs(intensity - stats.tic), step / 2) << scan;
  }
  // 3865 scans in windows from scans 1, 901, 1801, 2701 and 3601; a block holds the scans of
  // one window, so each window reads its block once.
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncIndex, 1)) - index0, 5u);
  EXPECT_EQ(RawCompFileReads(RawCompSlot(kFuncData, 1)) - data0, 5u);
  struct Case {
    float time;
    // The run lasts 13 minutes, so 6.5 is its middle and gives the middle scan, (3865 + 1) / 2 =
    // 1933. A time of 20 is past the end and gives the last scan.
    std::int32_t scan;
  } cases[] = {{6.5f, 1933}, {0, 1}, {20, 3865}};
  for (const Case& c : cases) {
    std::int32_t scan = -1;
    ASSERT_EQ(RawReadTimeScan(handle, 1, 0, &info, c.time, &scan), kRawOk);
    EXPECT_EQ(scan, c.scan) << c.time;
  }
  // Chromatograms: the stored TICs, the point intensities, and a trace around the channel.
  std::vector<float> tic(3865), base(3865), trace(3865), point(3865), stored(3865);
  for (std::int32_t scan = 1; scan <= 3865; ++scan) {
    std::int32_t count = 1;
    float mass = 0;
    RawScanStats stats{};
    // Writes straight into the element for this scan. Scans count from 1 and the vector from 0.
    ASSERT_EQ(RawReadSpectrum(handle, 1, 0, scan, 1, &count, &stats, &mass, &point[scan - 1]),
              kRawOk);
    stored[scan - 1] = stats.tic;
  }
  // Kind 1 gives the stored TICs and kind 2 the base peak intensities, which equal the single
  // points here.
  ASSERT_EQ(RawReadChrom(handle, 1, 0, 1, 3865, tic.data(), nullptr, 1), kRawOk);
  ASSERT_EQ(RawReadChrom(handle, 1, 0, 1, 3865, base.data(), nullptr, 2), kRawOk);
  // The window includes the only channel at 534, so the trace must match the point intensities
  // exactly.
  RawMassWindow window{533.5f, 534.5f, 0, 0};
  RawTraceSpec windows{0, 1, &window};
  // The call takes an array of output pointers, one for each trace. With a single trace, the
  // address of this one pointer serves as the array.
  float* values = trace.data();
  ASSERT_EQ(RawReadChromTraces(handle, 1, 0, 1, 3865, 1, &windows, &values, nullptr), kRawOk);
  EXPECT_EQ(tic, stored);
  EXPECT_EQ(base, point);
  EXPECT_EQ(trace, point);
  EXPECT_EQ(windows.converted, 1);
  RawAnalogInfo analog[32];
  // The set has no analog channels, so there is no file to open for them.
  EXPECT_EQ(RawReadAnalogInfo(handle, 0, analog), kRawOpenFailed);
  RawHistoryHead head{};
  ASSERT_EQ(RawReadProcInfo(handle, &head, nullptr), kRawOk);
  EXPECT_EQ(+head.word0, 32);
  EXPECT_EQ(RawReadClose(handle), kRawOk);
}

}  // namespace
}  // namespace rawreader
