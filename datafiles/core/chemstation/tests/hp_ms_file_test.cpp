// THpMSFile through the library's exports: scans, times, selected ions, header, bad files, and
// the writer's files.
#include "datafiles/core/chemstation/hp_ms_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/chemstation/tests/ms_cut_points.h"
#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::request_from_one;

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

const std::uint8_t* bytes_at(const std::string& text, std::size_t offset) {
  // The pointer is valid as long as `text` lives unchanged, and the offset is not checked, so
  // tests compare the size first where a file could be too short.
  return reinterpret_cast<const std::uint8_t*>(text.data()) + offset;
}

std::uint32_t BE32At(const std::string& bytes, std::size_t offset) {
  return ReadBE32(bytes_at(bytes, offset));
}

void PutBE16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  // Overwrites bytes already in the string and never makes it longer, so the whole field has to
  // lie inside.
  WriteBE16(value, reinterpret_cast<std::uint8_t*>(&bytes[offset]));
}

void PutBE32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  WriteBE32(value, reinterpret_cast<std::uint8_t*>(&bytes[offset]));
}

std::size_t EntryOffset(int scan) {
  // `scan` counts from 0, while the library's scan numbers count from 1. The directory is taken to
  // start right behind the header block, so entry 1 is at 1024 + 12 = 1036; this does not fit a
  // file whose directory has been moved to its end.
  return kMsLibraryHeaderSize + kMsDirectoryEntrySize * static_cast<std::size_t>(scan);
}

std::size_t RecordOffset(const std::string& bytes, int scan) {
  // Follows the entry's word number, so it gives the wrong place once that entry has been damaged.
  // Tests therefore take offsets from the intact bytes.
  return static_cast<std::size_t>(MsWordToOffset(BE32At(bytes, EntryOffset(scan))));
}

// Three scans: 100.0, a zero pair, 50.05 and 50.0 twice (in file order); a single 60.0; no pairs.
MsTestFile ThreeScans() {
  MsTestFile file;
  // Pairs are stored m/z (mass x 20) and packed abundance: 2000 is mass 100.0, 1001 is 50.05, and
  // 0x4001 unpacks to 8.
  file.scans.push_back({120000, {{2000, 300}, {1500, 0}, {1001, 40}, {1000, 100}, {1000, 0x4001}}});
  file.scans.push_back({121500, {{1200, 7}}});
  file.scans.push_back({123000, {}});
  return file;
}

// Works on its own copy of the bytes, so the caller's file stays as it was. Byte 8 of an entry is
// its total ion current. More totals than scans would overwrite what follows the directory.
std::string WithTotals(std::string bytes, std::initializer_list<std::uint32_t> totals) {
  int scan = 0;
  for (std::uint32_t total : totals) PutBE32(bytes, EntryOffset(scan++) + 8, total);
  return bytes;
}

class HpMsFileTest : public ::testing::Test {
 protected:
  std::string Save(const std::string& bytes, const char* name = "RUN1.D/DATA.MS") {
    return temp_.write(name, bytes);
  }
  void Open(const std::string& bytes) {
    // Format 0 is the GC/MS format, the same number the header test expects back in `formatId`.
    // Calling Open again within a test replaces the file and opens it anew.
    ASSERT_EQ(library_.ReadFileOpen(Save(bytes).c_str(), 0), kStatusOk);
  }
  std::int16_t Read(int number, ScanRecord& record) {
    // `number` is the library's scan number, counting from 1, unlike the index that EntryOffset
    // and RecordOffset take.
    ReadRequest request = request_from_one(number);
    return library_.ReadRecord(&record, &request);
  }

  testing_support::TempDir temp_;
  dorax::DataFileLibrary library_;
};

TEST_F(HpMsFileTest, ScanNumbersOutsideTheFileAreOutOfRange) {
  Open(ThreeScans().bytes());
  struct Case {
    int number;
    std::int16_t status;
  } cases[] = {{3, kStatusOk},
               {4, kStatusOutOfRange},
               {0, kStatusOutOfRange},
               {-1, kStatusOutOfRange},
               {1, kStatusOk}};
  // A valid scan is read again after the refused ones, so an error must leave the open file
  // usable.
  for (const Case& c : cases) {
    ScanRecord record{};
    EXPECT_EQ(Read(c.number, record), c.status) << c.number;
  }
  // With no scans at all even number 1 is out of range, though the file itself opens.
  MsTestFile empty;
  Open(empty.bytes());
  ScanRecord record{};
  EXPECT_EQ(Read(1, record), kStatusOutOfRange);
}

TEST_F(HpMsFileTest, ReadsPairsInAscendingOrderWithoutZeros) {
  std::string bytes = WithTotals(ThreeScans().bytes(), {5000, 7, 0});
  // Set in scan 2 alone, so that scan 1 can show the flag clear and scan 2 can show it set.
  PutBE16(bytes, RecordOffset(bytes, 1) + kMsRecordFlagWordOffset, 1);
  // The base peak is put into the record's head as stored numbers: 2000 is mass 100.0, and 300 is
  // below 16384, so it unpacks to itself.
  PutBE16(bytes, RecordOffset(bytes, 0) + kMsRecordBaseMzOffset, 2000);
  PutBE16(bytes, RecordOffset(bytes, 0) + kMsRecordBaseAbundanceOffset, 300);
  Open(bytes);

  ScanRecord record{};
  ASSERT_EQ(Read(1, record), kStatusOk);
  // Five pairs are in the file; the one with abundance 0 is dropped.
  ASSERT_EQ(+record.pointCount, 4);
  // The two pairs at 50.0 stay separate points. They come back in the reverse of their file order:
  // 8, stored last, is now first.
  const double masses[] = {50.0, 50.0, 50.05, 100.0};
  const double abundances[] = {8, 100, 40, 300};  // 0x4001 is 1 x 8
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(record.masses[i], masses[i]) << i;
    EXPECT_DOUBLE_EQ(record.abundances[i], abundances[i]) << i;
  }
  EXPECT_DOUBLE_EQ(+record.lowMass, 50.0);
  EXPECT_DOUBLE_EQ(+record.highMass, 100.0);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 100.0);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 300.0);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 5000.0);
  EXPECT_EQ(+record.scanFlags, 0);
  EXPECT_EQ(+record.spectrumKind, 1);
  EXPECT_DOUBLE_EQ(+record.massPrecision, 0.05);
  // -DBL_MAX marks a value the file does not give, as for the unknown scan rate further down.
  EXPECT_EQ(+record.scanDuration, -DBL_MAX);

  ASSERT_EQ(Read(2, record), kStatusOk);
  EXPECT_EQ(+record.scanFlags, 64) << "the record's offset-10 word is set";

  // The same record has held two scans before, so the zeros show that its fields are reset for a
  // scan without pairs.
  ASSERT_EQ(Read(3, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_EQ(+record.lowMass, 0.0);
  EXPECT_EQ(+record.highMass, 0.0);
  EXPECT_EQ(+record.basePeakMass, 0.0);
}

TEST_F(HpMsFileTest, TimesFollowTheRequestsUnitAndRelativeFlag) {
  Open(ThreeScans().bytes());
  struct Case {
    std::uint16_t unit;
    bool relative;
    double time;
    double absolute;
  } cases[] = {
      {kTimeUnitSeconds, true, 1.5, 121.5},
      {kTimeUnitSeconds, false, 121.5, 121.5},
      {kTimeUnitMinutes, true, 0.025, 2.025},
      {kTimeUnitMilliseconds, true, 1500, 121500},
  };
  // Relative times count from the first scan at 120000 ms: scan 2 is at 121500 - 120000 = 1500 ms,
  // or 1.5 s, or 0.025 min. The absolute time follows the unit but ignores the relative flag.
  for (const Case& c : cases) {
    ReadRequest request = request_from_one(2, c.unit, c.relative);
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
    EXPECT_DOUBLE_EQ(+record.time, c.time) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(+record.absoluteTime, c.absolute) << c.unit << c.relative;
  }
  // The header follows the same rule: the run ends (123000 - 120000) / 60000 = 0.05 min after its
  // start, while the absolute start stays 120000 / 60000 = 2.0 min.
  ReadRequest request = request_from_one(0, kTimeUnitMinutes, true);
  HeaderInfo header{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  EXPECT_DOUBLE_EQ(+header.endTime, 0.05);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 2.0);
}

TEST_F(HpMsFileTest, SelectedIonWindowsSumTheirPairs) {
  Open(WithTotals(ThreeScans().bytes(), {5000, 7, 900}));
  // Low and high limits are parallel lists that end with a low limit of 0, and both limits belong
  // to the window. 50.0 to 50.0 sums 100 + 8 = 108, and 49.9 to 50.1 adds the 40 at 50.05. A
  // window from -1 to 0 asks for the total ion current of the directory. A low limit above the
  // high one, or other negative limits, are refused.
  struct Case {
    int scan;
    std::vector<double> low, high;
    std::int16_t status;
    std::vector<double> values;
  } cases[] = {
      {1, {50.0, 0}, {50.0, 0}, kStatusOk, {108}},
      {1, {49.9, 99.0, -1, 0}, {50.1, 200.0, 0, 0}, kStatusOk, {148, 300, 5000}},
      {3, {-1, 0}, {0, 0}, kStatusOk, {900}},
      {3, {10, 0}, {900, 0}, kStatusOk, {0}},
      {1, {60.5, 0}, {60.4, 0}, kStatusBadMassWindow, {}},
      {1, {-2, 0}, {60.4, 0}, kStatusBadMassWindow, {}},
      {1, {50, 0}, {-3, 0}, kStatusBadMassWindow, {}},
  };
  for (Case& c : cases) {
    ReadRequest request = request_from_one(c.scan);
    request.lowMasses = c.low.data();
    request.highMasses = c.high.data();
    // The values start at -7 so that a window the library left unwritten cannot pass for a sum of
    // 0.
    std::vector<double> values(4, -7);
    SignalPoint point{0, values.data()};
    EXPECT_EQ(library_.ReadSEL(&point, &request), c.status) << c.scan << " " << c.low[0];
    for (std::size_t j = 0; j < c.values.size(); ++j)
      EXPECT_DOUBLE_EQ(values[j], c.values[j]) << c.scan << " window " << j;
  }
}

TEST_F(HpMsFileTest, TheTotalIonSignalComesFromTheDirectory) {
  Open(WithTotals(ThreeScans().bytes(), {5000, 7, 900}));
  // Scan 3 has no pairs, so the 900 can come from nowhere but the directory entry.
  ReadRequest request = request_from_one(3, kTimeUnitSeconds);
  double value = 0;
  SignalPoint point{0, &value};
  ASSERT_EQ(library_.ReadSignal(&point, &request), kStatusOk);
  EXPECT_DOUBLE_EQ(value, 900);
  EXPECT_DOUBLE_EQ(+point.time, 123.0);
}

TEST_F(HpMsFileTest, HeaderGivesTextsCountsAndRate) {
  MsTestFile file = ThreeScans();
  // The blanks at both ends must be gone from the title, while the one inside stays.
  file.sample_name = "  mix ma  ";
  std::string bytes = file.bytes();
  TextToSlot("HP-5MS item text", kMsItemTextMax, reinterpret_cast<std::uint8_t*>(&bytes[228]));
  // The second of the three u16 values at this offset is the one read as the vial number.
  PutBE16(bytes, kMsHeaderCode1Offset + 2, 7);
  PutBE32(bytes, kMsMaxTicOffset, 9000);
  PutBE32(bytes, kMsMinTicOffset, 20);
  Open(bytes);
  ReadRequest request = request_from_one(0, kTimeUnitSeconds);
  HeaderInfo header{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_STREQ(header.title, "mix ma");
  EXPECT_STREQ(header.miscText, "info");
  EXPECT_STREQ(header.instrumentText, "5975");
  EXPECT_STREQ(header.dateText, "18 Dec 2008");
  EXPECT_STREQ(header.channelSource, "HP-5MS item text");
  EXPECT_EQ(*header.channels, 206);
  EXPECT_EQ(+header.vialNumber, 7);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_DOUBLE_EQ(+header.startTime, 120.0);
  EXPECT_DOUBLE_EQ(+header.endTime, 123.0);
  // Three scans span two intervals, 123000 - 120000 = 3000 ms, which gives about 0.67 scans per
  // second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 2 * 1000.0 / 3000.0);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 20);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 9000);
  EXPECT_EQ(+header.formatId, 0);
  EXPECT_EQ(+header.spectraFlag, 1);
  EXPECT_EQ(+header.reservedWord3, -1);
}

TEST_F(HpMsFileTest, TheRateOfOneScanOrOfEqualTimesIsUnknown) {
  struct Case {
    std::vector<std::uint32_t> times;
    double rate;
  } cases[] = {
      {{}, -DBL_MAX}, {{60000}, -DBL_MAX}, {{60000, 60000, 60000}, -DBL_MAX}, {{60000, 60500}, 2}};
  // A rate needs at least two scans and a time span above zero: {60000, 60500} is one interval in
  // 0.5 s, so 2 per second. The other cases would divide by zero or have no interval to count.
  for (const Case& c : cases) {
    MsTestFile file;
    for (std::uint32_t t : c.times) file.scans.push_back({t, {{1000, 5}}});
    Open(file.bytes());
    ReadRequest request = request_from_one(0);
    HeaderInfo header{};
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.scanRate, c.rate) << c.times.size();
  }
}

TEST_F(HpMsFileTest, FilesOfOtherKindsAreNotGcMsFiles) {
  std::string bytes = ThreeScans().bytes();
  PutBE32(bytes, 0, static_cast<std::uint32_t>(kGcBlockKindCode) << 16);
  // The kind is not examined on opening; it shows when the header or a scan is asked for.
  Open(bytes);
  ReadRequest request = request_from_one(1);
  HeaderInfo header{};
  EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusNotImplemented);
  ScanRecord record{};
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusNotImplemented);
}

TEST_F(HpMsFileTest, CutOrInconsistentFilesGiveErrorsNotGarbage) {
  const std::string good = ThreeScans().bytes();
  std::string huge_count = good;
  PutBE32(huge_count, kMsScanCountOffset, 4000000000u);
  std::string record_outside = good;
  // The entry of scan 2 points 100 bytes past the end, while its neighbours stay intact.
  PutBE32(record_outside, EntryOffset(1), MsOffsetToWord(good.size() + 100));
  std::string too_many_pairs = good;
  // The length word is left alone, so the pair count now disagrees with it as well as running past
  // the end of the file.
  PutBE16(too_many_pairs, RecordOffset(good, 1) + kMsRecordPairCountOffset, 60000);
  std::string directory_outside = good;
  // The largest positive 32-bit word number is an offset of 4294967292, which tests that offsets
  // are computed in more than 32 bits.
  PutBE32(directory_outside, kMsDirectoryWordOffset, 0x7FFFFFFF);
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t header;
    int count;
    std::vector<std::int16_t> scans;  // status of scans 1, 2, 3
  } cases[] = {
      {"short header", good.substr(0, 900), kStatusReadFailure, 0, {}},
      {"no directory", good.substr(0, kMsLibraryHeaderSize), kStatusOk, 0, {}},
      // The whole entry names a record that the cut left out: no scan of it is kept.
      {"half a directory", good.substr(0, EntryOffset(1) + 6), kStatusOk, 0, {kStatusOutOfRange}},
      // The entries the count reaches behind the directory are record bytes naming no records.
      {"count beyond the file", huge_count, kStatusOk, 3, {0, 0, 0, kStatusOutOfRange}},
      {"directory beyond the file", directory_outside, kStatusOk, 0, {}},
      {"record beyond the file", record_outside, kStatusOk, 3, {0, kStatusReadFailure, 0}},
      {"pairs beyond the file", too_many_pairs, kStatusOk, 3, {0, kStatusReadFailure, 0}},
  };
  // The statuses in `scans` are for numbers 1 upward and may be fewer than three; 0 stands for
  // kStatusOk. Damage to one record fails that scan and leaves the count and the neighbours alone,
  // whereas a missing directory lowers the count.
  for (const Case& c : cases) {
    Open(c.bytes);
    ReadRequest request = request_from_one(0);
    HeaderInfo header{};
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), c.header) << c.name;
    // Without a header there are no scans to count or read.
    if (c.header != kStatusOk) continue;
    EXPECT_EQ(+header.scanCount, c.count) << c.name;
    for (std::size_t s = 0; s < c.scans.size(); ++s) {
      ScanRecord record{};
      EXPECT_EQ(Read(static_cast<int>(s) + 1, record), c.scans[s]) << c.name << " scan " << s + 1;
    }
  }
}

// A file cut inside its directory, laid out as instruments write it (directory last): the scans of
// the whole entries are read, the header ends with the last of them, and the user is told once.
TEST_F(HpMsFileTest, AFileCutInItsDirectoryEndsWithItsLastWholeScanAndSaysSo) {
  MsTestFile file;
  // The spacing is uneven on purpose: all three scans give 2 / 5 s = 0.4 per second and the first
  // two give 1 per second, so a rate still based on the full file would be noticed.
  for (std::uint32_t time : {60000u, 61000u, 65000u}) file.scans.push_back({time, {{1000, 5}}});
  // With the directory at the end, a cut takes entries away and leaves the records whole.
  const std::string whole = testing_support::with_directory_last(file.bytes());
  struct Case {
    std::size_t cut;  // bytes cut off the end
    int scans;
    double end_time;  // ms
    double rate;      // scans per second
    const char* warning;
  } cases[] = {
      {0, 3, 65000, 2 * 1000.0 / 5000, nullptr},
      {1, 2, 61000, 1000.0 / 1000, "Data file ends after scan 2 of 3"},
      {kMsDirectoryEntrySize, 2, 61000, 1000.0 / 1000, "Data file ends after scan 2 of 3"},
      {kMsDirectoryEntrySize + 1, 1, 60000, -DBL_MAX, "Data file ends after scan 1 of 3"},
      {3 * kMsDirectoryEntrySize, 0, 60000, -DBL_MAX, "Data file ends after scan 0 of 3"},
  };
  // One missing byte already costs the last entry, the same as a cut of all its 12 bytes, and 13
  // bytes cost two. With all 36 gone no scan is left, and the start and end times are both 60000.
  for (const Case& c : cases) {
    // A new recorder for each case, made before the file is opened, keeps the messages of one case
    // out of the next.
    testing_support::RecordingUi ui;
    Open(whole.substr(0, whole.size() - c.cut));
    ReadRequest request = request_from_one(0);
    HeaderInfo header{};
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk) << c.cut;
    EXPECT_EQ(+header.scanCount, c.scans) << c.cut;
    EXPECT_DOUBLE_EQ(+header.startTime, 60000) << c.cut;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end_time) << c.cut;
    EXPECT_DOUBLE_EQ(+header.scanRate, c.rate) << c.cut;
    for (int n = 1; n <= c.scans; ++n) {
      ScanRecord record{};
      EXPECT_EQ(Read(n, record), kStatusOk) << c.cut << " scan " << n;
    }
    // The header is read a second time to show that the warning is not repeated.
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk) << c.cut;
    std::vector<std::string> expected;
    if (c.warning != nullptr) expected.push_back(c.warning);
    EXPECT_EQ(ui->message_texts(), expected) << c.cut;
  }
}

// A directory entry is used only when its record lies past the 512-byte head, inside the file,
// and the record's length word agrees with its pair count; any other makes that scan unreadable.
TEST_F(HpMsFileTest, DamagedDirectoryEntriesMakeTheirScanUnreadable) {
  const std::string good = ThreeScans().bytes();
  struct Case {
    const char* name;
    std::int64_t record;  // the byte offset the entry of scan 2 points at
  } cases[] = {
      {"the start of the file", 0},
      {"into the engine's head", 100},
      {"into the header block", 600},
      {"inside the record of scan 1", static_cast<std::int64_t>(RecordOffset(good, 0)) + 4},
      {"a head that crosses the end", static_cast<std::int64_t>(good.size()) - 10},
      {"past the end", static_cast<std::int64_t>(good.size()) + 2},
  };
  // Offsets 0 and 100 fail the 512-byte limit, and the last two leave less than an 18-byte head.
  // 600 and the place inside scan 1 pass the range test, so the length word has to expose them.
  // Offsets are kept even because a word number cannot express an odd one.
  for (const Case& c : cases) {
    std::string bytes = good;
    PutBE32(bytes, EntryOffset(1), MsOffsetToWord(c.record));
    Open(bytes);
    ScanRecord record{};
    EXPECT_EQ(Read(2, record), kStatusReadFailure) << c.name;
    EXPECT_EQ(Read(1, record), kStatusOk) << c.name;
    EXPECT_EQ(Read(3, record), kStatusOk) << c.name;
  }
  std::string disagreeing = good;
  // Scan 2 has one pair, so its proper length word is 2 x 1 + 14 = 16; writing 17 breaks the
  // agreement and changes nothing else.
  PutBE16(disagreeing, RecordOffset(good, 1), 2 * 1 + 14 + 1);
  Open(disagreeing);
  ScanRecord record{};
  EXPECT_EQ(Read(2, record), kStatusReadFailure) << "length word";
  EXPECT_EQ(Read(1, record), kStatusOk) << "length word";
}

// The scans a writer test writes: ascending points, time 60 s + 1 s per scan.
struct ScanToWrite {
  std::vector<double> masses;
  std::vector<double> abundances;
  // The record points into the two vectors of this same object. A copy of the object would still
  // point at the arrays of the original, so pass the original on while it lives.
  ScanRecord record{};

  ScanToWrite(int n, std::vector<double> m, std::vector<double> a)
      : masses(std::move(m)), abundances(std::move(a)) {
    record.time = 60000 + 1000 * n;
    record.totalIntensity = 1000 + n;
    record.pointCount = static_cast<std::uint16_t>(masses.size());
    // front() and back() are undefined on an empty vector, and a closing scan has no points.
    record.lowMass = masses.empty() ? 0 : masses.front();
    record.highMass = masses.empty() ? 0 : masses.back();
    // The last point is stated as the base peak whether or not it is the largest. A test can so
    // tell that the writer stores the stated peak: 147.1 with 17 is expected, although 73.05 has
    // 2000.
    record.basePeakMass = record.highMass;
    record.basePeakIntensity = abundances.empty() ? 0 : abundances.back();
    record.masses = masses.data();
    record.abundances = abundances.data();
  }
};

class HpMsWriterTest : public HpMsFileTest {
 protected:
  std::string OpenOutput(int announced, HeaderInfo header = HeaderInfo{}) {
    std::string path = temp_.file("OUT.MS");
    EXPECT_EQ(library_.WriteFileOpen(path.c_str(), 0), kStatusOk);
    // `header` is a copy, so the caller's count is untouched, but the texts and lists it points to
    // are still the caller's. EXPECT is used because the function returns a value.
    header.scanCount = announced;
    EXPECT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
    return path;
  }
  std::int16_t WriteScan(int n) {
    // The masses ascend as long as n is at most 23. The arrays are gone when this returns, so
    // tests that read the file later rely on the values being taken during the call.
    ScanToWrite scan(n, {50.0 + n, 73.05, 147.1}, {100, 2000.0 + n, 17});
    return library_.WriteRecord(&scan.record);
  }
  std::string Output() { return temp_.read("OUT.MS"); }
};

TEST_F(HpMsWriterTest, TheFileIsCompletedOnceWhenTheAnnouncedCountIsReached) {
  OpenOutput(5);
  for (int n = 0; n < 4; ++n) ASSERT_EQ(WriteScan(n), kStatusOk) << n;
  // Room for the directory is set aside for the announced count, so the first record starts at
  // 1024 + 5 x 12 = 1084.
  const std::size_t first_record = kMsLibraryHeaderSize + 5 * kMsDirectoryEntrySize;
  ASSERT_EQ(first_record, 1084u);
  ASSERT_EQ(WriteScan(4), kStatusOk);
  // The directory has five places, so a sixth scan is refused, and the file can still be closed
  // normally.
  EXPECT_EQ(WriteScan(5), kStatusWriteFailure) << "more scans than announced";
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);

  const std::string bytes = Output();
  // A record of three pairs takes 18 + 3 x 4 + 10 = 40 bytes.
  ASSERT_GE(bytes.size(), first_record + 28 + 12);
  EXPECT_EQ(BE32At(bytes, 0), 0x01320000u);
  EXPECT_EQ(BE32At(bytes, kMsScanCountOffset), 5u);
  // Word numbers count from 1 in steps of two bytes: 513 is byte 1024, the directory, and 543 is
  // byte 1084, the first record.
  EXPECT_EQ(BE32At(bytes, kMsDirectoryWordOffset), 513u);
  EXPECT_EQ(BE32At(bytes, kMsFirstRecordWordOffset), 543u);
  EXPECT_EQ(BE32At(bytes, kMsFirstTimeOffset), 60000u);
  EXPECT_EQ(BE32At(bytes, kMsLastTimeOffset), 64000u);
  EXPECT_EQ(BE32At(bytes, kMsMaxTicOffset), 1004u);
  EXPECT_EQ(BE32At(bytes, kMsMinTicOffset), 1000u);
  EXPECT_EQ(BE32At(bytes, EntryOffset(0)), 543u);
  // Records follow each other without gaps, 40 bytes or 20 words apart, so the second one is at
  // word 563.
  EXPECT_EQ(BE32At(bytes, EntryOffset(1)), 543u + (28 + 12) / 2);
  EXPECT_EQ(BE32At(bytes, EntryOffset(4) + 4), 64000u);
  EXPECT_EQ(BE32At(bytes, EntryOffset(4) + 8), 1004u);

  // The record: length, time, the stated words, the pairs in reverse, the marker and the total.
  const std::uint8_t* record = bytes_at(bytes, first_record);
  EXPECT_EQ(ReadBE16(record), 2 * 3 + 14);
  EXPECT_EQ(ReadBE32(record + 2), 60000u);
  EXPECT_EQ(ReadBE16(record + 6), 2 * 3 + 6);
  EXPECT_EQ(ReadBE16(record + 8), 1);
  EXPECT_EQ(ReadBE16(record + kMsRecordPairCountOffset), 3);
  EXPECT_EQ(ReadBE16(record + kMsRecordBaseMzOffset), 2942);  // 147.1 x 20, truncated
  // The pairs start at byte 18 with the highest mass: 147.1, then 73.05 as 1461 and 50.0 as 1000,
  // each followed by its packed abundance. Three pairs end at byte 30, where the six marker bytes
  // start, and the total follows at 36.
  EXPECT_EQ(ReadBE16(record + 18), 2942);
  EXPECT_EQ(ReadBE16(record + 22), 1461);
  EXPECT_EQ(ReadBE16(record + 26), 1000);
  EXPECT_EQ(ReadBE16(record + 28), 100);
  EXPECT_EQ(std::memcmp(record + 30, kMsRecordTailMarker, 6), 0);
  EXPECT_EQ(ReadBE32(record + 36), 1000u);
}

TEST_F(HpMsWriterTest, WrittenScansReadBack) {
  HeaderInfo out{};
  // Both texts are longer than their slots of 60 and 18 characters, so the reader must return
  // exactly the part that fits.
  char title[] = "a title longer than sixty characters, which the slot cuts to its size!";
  char item[] = "an item text of more than eighteen";
  std::int16_t item_code = 206;
  out.title = title;
  out.channels = &item_code;
  out.channelSource = item;
  out.headerCode1 = -1;
  out.headerCode3 = 12;
  OpenOutput(3, out);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(WriteScan(n), kStatusOk);
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);

  ASSERT_EQ(library_.ReadFileOpen(temp_.file("OUT.MS").c_str(), 0), kStatusOk);
  ReadRequest request = request_from_one(0);
  HeaderInfo header{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(std::string(header.title), std::string(title, 60));
  EXPECT_STREQ(header.channelSource, "an item text of mo");
  EXPECT_EQ(+header.headerCode1, 0) << "-1 is written as 0";
  EXPECT_EQ(+header.headerCode3, 12);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  // The masses are multiples of 0.05 and so match whole stored numbers, and the abundances are
  // below 16384 and need no exponent. That is why the values read back can be compared without a
  // wider tolerance.
  for (int n = 0; n < 3; ++n) {
    ScanRecord record{};
    ASSERT_EQ(Read(n + 1, record), kStatusOk);
    ASSERT_EQ(+record.pointCount, 3);
    EXPECT_DOUBLE_EQ(record.masses[0], 50.0 + n);
    EXPECT_DOUBLE_EQ(record.masses[1], 73.05);
    EXPECT_DOUBLE_EQ(record.masses[2], 147.1);
    EXPECT_DOUBLE_EQ(record.abundances[1], 2000 + n);
    EXPECT_DOUBLE_EQ(+record.absoluteTime, 60000 + 1000 * n);
    EXPECT_DOUBLE_EQ(+record.totalIntensity, 1000 + n);
  }
}

TEST_F(HpMsWriterTest, AFileClosedEarlyIsCompletedWithTheScansWritten) {
  struct Case {
    const char* name;
    bool closing_scan;
    std::uint32_t count;
  } cases[] = {{"closed after 2 of 5", false, 2}, {"2 of 5, then a closing scan", true, 3}};
  for (const Case& c : cases) {
    OpenOutput(5);
    ASSERT_EQ(WriteScan(0), kStatusOk);
    ASSERT_EQ(WriteScan(1), kStatusOk);
    if (c.closing_scan) {
      // A closing scan has no points and a low mass above its high mass. It is stored as an
      // ordinary third scan, at 62000 ms, and counts in the header.
      ScanToWrite closing(2, {}, {});
      closing.record.lowMass = 1;
      closing.record.highMass = 0;
      ASSERT_EQ(library_.WriteRecord(&closing.record), kStatusOk);
    }
    ASSERT_EQ(library_.WriteFileClose(), kStatusOk) << c.name;
    const std::string bytes = Output();
    EXPECT_EQ(BE32At(bytes, kMsScanCountOffset), c.count) << c.name;
    // The last time belongs to the last scan written and not to the announced one: 61000 ms for
    // two scans, 62000 ms for three.
    EXPECT_EQ(BE32At(bytes, kMsLastTimeOffset), 60000u + 1000 * (c.count - 1)) << c.name;
    // The directory keeps its five places, and the entries that were not used have a record word
    // of 0.
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(BE32At(bytes, EntryOffset(s)) != 0, s < static_cast<int>(c.count))
          << c.name << " entry " << s;
  }
}

TEST_F(HpMsWriterTest, SignalPointsBecomeScansOfChannelMasses) {
  struct Case {
    int channels;
    std::vector<double> header_masses;
    std::vector<double> masses;
  } cases[] = {
      {3, {}, {10, 20, 30}},
      {12, {}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {2, {73.0, 147.0}, {73.0, 147.0}},
  };
  // Without masses from the header the channels get made-up ones from 10 upward: in steps of 10
  // for 3 channels, in steps of 1 for 12. Masses given in the header are used as they are.
  for (const Case& c : cases) {
    HeaderInfo out{};
    std::vector<double> header_masses = c.header_masses;
    // The list of masses ends with 0 and is handed over through the text pointer as raw doubles.
    // The local copy allows the end mark to be added and stays alive through all the writing.
    header_masses.push_back(0);
    if (!c.header_masses.empty()) out.extraText = reinterpret_cast<char*>(header_masses.data());
    OpenOutput(4, out);
    for (int p = 0; p < 4; ++p) {
      std::vector<double> values;
      for (int k = 0; k < c.channels; ++k) values.push_back(100.0 * (k + 1) + p);
      // The end mark tells the writer how many channels the point has.
      values.push_back(DBL_MAX);
      SignalPoint point{1000.0 * p, values.data()};
      ASSERT_EQ(library_.WriteSignal(&point), kStatusOk) << c.channels << " point " << p;
    }
    ASSERT_EQ(library_.WriteFileClose(), kStatusOk);

    ASSERT_EQ(library_.ReadFileOpen(temp_.file("OUT.MS").c_str(), 0), kStatusOk);
    ScanRecord record{};
    // Scan 4 is point p = 3, hence the + 3 in the abundances and the time of 3000 ms.
    ASSERT_EQ(Read(4, record), kStatusOk) << c.channels;
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.channels;
    for (std::size_t k = 0; k < c.masses.size(); ++k) {
      EXPECT_DOUBLE_EQ(record.masses[k], c.masses[k]) << c.channels << " channel " << k;
      EXPECT_DOUBLE_EQ(record.abundances[k], 100.0 * (k + 1) + 3) << c.channels << " " << k;
    }
    EXPECT_DOUBLE_EQ(+record.absoluteTime, 3000);
  }
}

TEST_F(HpMsWriterTest, APointWithFewerValuesThanChannelsIsRefused) {
  OpenOutput(2);
  double three[] = {1, 2, 3, DBL_MAX};
  double two[] = {1, 2, DBL_MAX};
  // The first point settles the number of channels at three; the second brings two and is refused.
  SignalPoint first{0, three};
  SignalPoint second{1000, two};
  EXPECT_EQ(library_.WriteSignal(&first), kStatusOk);
  EXPECT_EQ(library_.WriteSignal(&second), kStatusWriteFailure);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  // Two points were announced, but the header states the one that was stored.
  EXPECT_EQ(BE32At(Output(), kMsScanCountOffset), 1u) << "the scan written is kept";
}

TEST_F(HpMsWriterTest, WritingWithoutAnAnnouncedCountFails) {
  std::string path = temp_.file("OUT.MS");
  // The file is opened without OpenOutput, because that would announce a count.
  ASSERT_EQ(library_.WriteFileOpen(path.c_str(), 0), kStatusOk);
  ScanToWrite scan(0, {50}, {10});
  EXPECT_EQ(library_.WriteRecord(&scan.record), kStatusWriteFailure);
  // The record still states one point but no longer has a mass array behind it.
  scan.record.masses = nullptr;
  EXPECT_EQ(library_.WriteRecord(&scan.record), kStatusWriteFailure);
  // Closing succeeds although no scan was ever accepted.
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
}

}  // namespace
