// The engine's ChemStation reader: header, directory, scan decoding and merging, bad files, real
// runs.
#include "main/engine/input/ms_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/tests/ms_cut_points.h"
#include "datafiles/core/chemstation/tests/ms_file_builder.h"
#include "main/engine/input/data_file_access.h"
#include "platform/files.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::TempDir;

struct MsFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A context over an open file, as the run prepares it.
struct OpenMsFile {
  explicit OpenMsFile(const std::string& path) : file(open_own_data_file(path.c_str())) {
    data = std::make_unique<DataFileContext>();
    data->file = file.get();
    data->mass_defect_offset = 0.351;
  }
  std::unique_ptr<std::FILE, MsFileCloser> file;
  std::unique_ptr<DataFileContext> data;
};

MsTestFile two_scan_file() {
  MsTestFile file;
  file.scans.push_back({300000, {{1013, 100}, {1001, 200}, {2000, 0}, {2001, 300}, {2002, 500}}});
  file.scans.push_back({306000, {{4000, 0x4800}}});
  return file;
}

TEST(MsReaderTest, ReadsHeaderDescriptionAndTimes) {
  TempDir dir;
  MsTestFile file = two_scan_file();
  file.sample_name = "  mix ma  ";
  std::string path = dir.write("RUN1.D/DATA.MS", file.bytes());
  OpenMsFile ms(path);
  char description[200];
  ASSERT_EQ(read_ms_header(ms.data.get(), description, sizeof description), 1);
  EXPECT_STREQ(description, "mix ma::info::5975::18 Dec 2008");
  EXPECT_EQ(ms.data->scan_count, 2);
  EXPECT_EQ(ms.data->index_position, kMsLibraryHeaderSize);
  EXPECT_DOUBLE_EQ(ms.data->first_time, 5.0);
  EXPECT_DOUBLE_EQ(ms.data->last_time, 5.1);

  char small[8];
  ASSERT_EQ(read_ms_header(ms.data.get(), small, sizeof small), 1);
  EXPECT_STREQ(small, "mix ma:");

  file.instrument = "";
  dir.write("b.ms", file.bytes());
  OpenMsFile without(dir.file("b.ms"));
  ASSERT_EQ(read_ms_header(without.data.get(), description, sizeof description), 1);
  EXPECT_STREQ(description, "mix ma::info::18 Dec 2008");
}

TEST(MsReaderTest, DecodesMergesAndCountsDefects) {
  TempDir dir;
  std::string path = dir.write("a.ms", two_scan_file().bytes());
  OpenMsFile ms(path);
  ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1);
  ASSERT_EQ(read_ms_scan_number(ms.data.get(), 0), 3);
  DataFileContext& d = *ms.data;
  // 1013 -> 51.001 (m/z 51), 1001 -> 50.401 (50), 2000 dropped (zero), 2001 and 2002 -> 100.401 and
  // 100.451 (both 100, the larger kept).
  EXPECT_EQ(d.mz_list[0], 51);
  EXPECT_EQ(d.mz_list[1], 50);
  EXPECT_EQ(d.mz_list[2], 100);
  EXPECT_FLOAT_EQ(d.abundance_list[0], 100);
  EXPECT_FLOAT_EQ(d.abundance_list[2], 500);
  EXPECT_EQ(d.merged_points, 1);
  EXPECT_EQ(d.high_mass_defects, 0);
  EXPECT_DOUBLE_EQ(d.scan_time, 5.0);

  ASSERT_EQ(read_ms_scan_number(ms.data.get(), 1), 1);
  EXPECT_FLOAT_EQ(d.abundance_list[0], 16384);
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), 2), -1);
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), -1), -1);
}

TEST(MsReaderTest, CountsHighMassDefects) {
  struct Case {
    std::uint16_t stored;
    int mz;
    int defects;
  } cases[] = {{1013, 51, 0}, {1001, 50, 0}, {1005, 50, 1}, {1008, 50, 1}, {1003, 50, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    MsTestFile file;
    file.scans.push_back({60000, {{c.stored, 10}}});
    OpenMsFile ms(dir.write("d.ms", file.bytes()));
    ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1);
    ASSERT_EQ(read_ms_scan_number(ms.data.get(), 0), 1) << c.stored;
    EXPECT_EQ(ms.data->mz_list[0], c.mz) << c.stored;
    EXPECT_EQ(ms.data->high_mass_defects, c.defects) << c.stored;
  }
}

TEST(MsReaderTest, KeepsTheFirstPointsUpToTheCapacity) {
  TempDir dir;
  MsTestFile file;
  MsTestScan scan{60000, {}};
  for (int i = 0; i < 2500; ++i)
    scan.pairs.push_back({static_cast<std::uint16_t>(40 * 20 + 20 * i), 7});
  file.scans.push_back(scan);
  OpenMsFile ms(dir.write("big.ms", file.bytes()));
  ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1);
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), 0), kMaxScanPoints);
  EXPECT_EQ(ms.data->mz_list[kMaxScanPoints - 1], 40 + kMaxScanPoints - 1);
  ms.data->capacity = 10;
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), 0), 10);
}

TEST(MsReaderTest, CachesRecordPositionsInTheScanTable) {
  TempDir dir;
  OpenMsFile ms(dir.write("a.ms", two_scan_file().bytes()));
  ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1);
  std::vector<std::int32_t> table(2, 0);
  ms.data->scan_positions = table.data();
  ms.data->table_length = 2;
  ASSERT_EQ(read_ms_scan_number(ms.data.get(), 1), 1);
  EXPECT_GT(table[1], kMsLibraryHeaderSize);
  EXPECT_EQ(table[0], 0);
}

TEST(MsReaderTest, BadFilesGiveErrorsNotGarbage) {
  TempDir dir;
  std::string good = two_scan_file().bytes();
  struct Case {
    const char* name;
    std::string bytes;
    int header;
    int scans;
  } cases[] = {
      {"short head", good.substr(0, 300), 0, 0},
      {"no directory", good.substr(0, kMsLibraryHeaderSize), 1, 0},
      // Its whole entry names a record that the cut left out: no scan of it is kept.
      {"half directory", good.substr(0, kMsLibraryHeaderSize + 18), 1, 0},
  };
  for (const Case& c : cases) {
    OpenMsFile ms(dir.write("bad.ms", c.bytes));
    EXPECT_EQ(read_ms_header(ms.data.get(), nullptr, 0), c.header) << c.name;
    if (c.header == 1) {
      EXPECT_EQ(ms.data->scan_count, c.scans) << c.name;
    }
  }
  MsTestFile claims_more = two_scan_file();
  claims_more.directory_count_override = 4000000000u;
  OpenMsFile huge(dir.write("huge.ms", claims_more.bytes()));
  ASSERT_EQ(read_ms_header(huge.data.get(), nullptr, 0), 1);
  EXPECT_LE(huge.data->scan_count, 100);

  // The record of scan 1 is cut inside its pairs.
  OpenMsFile cut(dir.write("cut.ms", good.substr(0, good.size() - kMsRecordTailSize - 3)));
  ASSERT_EQ(read_ms_header(cut.data.get(), nullptr, 0), 1);
  EXPECT_EQ(read_ms_scan_number(cut.data.get(), 0), 3);
  EXPECT_LT(read_ms_scan_number(cut.data.get(), 1), 0);
}

// A directory entry is used only when its record lies past the 512-byte head, inside the file,
// and the record's length word agrees with its pair count; any other makes that scan unreadable.
TEST(MsReaderTest, DamagedDirectoryEntriesMakeTheirScanUnreadable) {
  MsTestFile file = two_scan_file();
  file.scans.push_back({312000, {{1200, 7}}});
  const std::string good = file.bytes();
  auto record_of = [&good](int scan) {
    return MsWordToOffset(ReadBE32(reinterpret_cast<const std::uint8_t*>(good.data()) +
                                   kMsLibraryHeaderSize + kMsDirectoryEntrySize * scan));
  };
  struct Case {
    const char* name;
    std::int64_t record;  // the byte offset the entry of scan 1 points at
    int code;
  } cases[] = {
      {"the start of the file", 0, -1},
      {"into the head", 100, -1},
      {"into the header block", 600, -2},
      {"inside the record of scan 0", record_of(0) + 4, -2},
      {"a head that crosses the end", static_cast<std::int64_t>(good.size()) - 10, -1},
      {"past the end", static_cast<std::int64_t>(good.size()) + 2, -1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string bytes = good;
    WriteBE32(MsOffsetToWord(c.record), reinterpret_cast<std::uint8_t*>(
                                            &bytes[kMsLibraryHeaderSize + kMsDirectoryEntrySize]));
    OpenMsFile ms(dir.write("damaged.ms", bytes));
    ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1) << c.name;
    EXPECT_EQ(read_ms_scan_number(ms.data.get(), 1), c.code) << c.name;
    EXPECT_EQ(read_ms_scan_number(ms.data.get(), 0), 3) << c.name;
    EXPECT_EQ(read_ms_scan_number(ms.data.get(), 2), 1) << c.name;
  }
  std::string disagreeing = good;
  WriteBE16(2 * 1 + 14 + 1, reinterpret_cast<std::uint8_t*>(&disagreeing[record_of(1)]));
  OpenMsFile ms(dir.write("disagreeing.ms", disagreeing));
  ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1);
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), 1), -2);
  EXPECT_EQ(read_ms_scan_number(ms.data.get(), 0), 3);
}

// A file cut inside its directory, laid out as instruments write it (directory last): the scans of
// the whole entries are read, the run ends with the last of them, and the user is told.
TEST(MsReaderTest, AFileCutInItsDirectoryEndsWithItsLastWholeScanAndSaysSo) {
  MsTestFile file;
  for (std::uint32_t time : {60000u, 61000u, 66000u}) file.scans.push_back({time, {{1000, 5}}});
  const std::string whole = testing_support::with_directory_last(file.bytes());
  struct Case {
    std::size_t cut;  // bytes cut off the end
    int scans;
    double last_time;  // minutes
    const char* warning;
  } cases[] = {
      {0, 3, 1.1, nullptr},
      {1, 2, 61000 / 60000.0, "Data file ends after scan 2 of 3"},
      {kMsDirectoryEntrySize + 1, 1, 1.0, "Data file ends after scan 1 of 3"},
      {3 * kMsDirectoryEntrySize, 0, 1.0, "Data file ends after scan 0 of 3"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    testing_support::RecordingUi ui;
    OpenMsFile ms(dir.write("RUN1.D/DATA.MS", whole.substr(0, whole.size() - c.cut)));
    ASSERT_EQ(read_ms_header(ms.data.get(), nullptr, 0), 1) << c.cut;
    EXPECT_EQ(ms.data->scan_count, c.scans) << c.cut;
    EXPECT_DOUBLE_EQ(ms.data->first_time, 1.0) << c.cut;
    EXPECT_DOUBLE_EQ(ms.data->last_time, c.last_time) << c.cut;
    for (int s = 0; s < c.scans; ++s) EXPECT_EQ(read_ms_scan_number(ms.data.get(), s), 1) << c.cut;
    std::vector<std::string> expected;
    if (c.warning != nullptr) expected.push_back(c.warning);
    EXPECT_EQ(ui->message_texts(), expected) << c.cut;
  }
}

TEST(MsReaderTest, DecodesPackedAbundances) {
  EXPECT_EQ(decode_abundance(0x4800), 16384);
  EXPECT_EQ(decode_abundance(0xFFFF), 8388096);
  EXPECT_EQ(decode_abundance(0x3FFF), 16383);
}

// Reads every scan up to the first that fails: the m/z range, and a digest of each scan read.
struct RunSummary {
  bool opened = false;
  int scans = 0;
  int read = 0;
  int low_mz = 1 << 30;
  int high_mz = 0;
  int mz_600 = 0;
  double first_time = 0, last_time = 0;
  std::vector<double> times;           // of each scan read, minutes
  std::vector<std::uint64_t> digests;  // of each scan's time and points
};

std::uint64_t scan_digest(const DataFileContext& data, int points) {
  std::uint64_t digest = 1469598103934665603u;
  auto mix = [&digest](std::uint64_t value) { digest = (digest ^ value) * 1099511628211u; };
  mix(static_cast<std::uint64_t>(data.scan_time * kMsMillisecondsPerMinute + 0.5));
  for (int i = 0; i < points; ++i) {
    mix(data.mz_list[i]);
    mix(static_cast<std::uint64_t>(data.abundance_list[i]));
  }
  return digest;
}

RunSummary read_whole_run(const std::string& path) {
  RunSummary summary;
  OpenMsFile ms(path);
  if (!ms.file || read_ms_header(ms.data.get(), nullptr, 0) != 1) return summary;
  summary.opened = true;
  summary.scans = ms.data->scan_count;
  summary.first_time = ms.data->first_time;
  summary.last_time = ms.data->last_time;
  for (int s = 0; s < summary.scans; ++s) {
    int points = read_ms_scan_number(ms.data.get(), s);
    if (points < 0) break;
    ++summary.read;
    summary.times.push_back(ms.data->scan_time);
    summary.digests.push_back(scan_digest(*ms.data, points));
    for (int i = 0; i < points; ++i) {
      summary.low_mz = std::min<int>(summary.low_mz, ms.data->mz_list[i]);
      summary.high_mz = std::max<int>(summary.high_mz, ms.data->mz_list[i]);
      if (ms.data->mz_list[i] == 600) ++summary.mz_600;
    }
  }
  return summary;
}

TEST(MsReaderRealDataTest, ReadsTheWholeAgilentRun) {
  auto path = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!path) GTEST_SKIP() << "no test data";
  RunSummary run = read_whole_run(*path);
  EXPECT_EQ(run.scans, 9865);
  EXPECT_EQ(run.read, 9865);
  EXPECT_NEAR(run.first_time, 5.093, 0.001);
  EXPECT_NEAR(run.last_time, 66.795, 0.001);
  EXPECT_EQ(run.low_mz, 50);
  EXPECT_EQ(run.high_mz, 600);
  EXPECT_EQ(run.mz_600,
            26);  // 27 points of 599.7 and above lift to 600; two share one scan and merge
}

TEST(MsReaderRealDataTest, ReadsScanSimAndHeaderVariantFiles) {
  struct Case {
    const char* file;
    int scans;
  } cases[] = {
      {"agilent-msd/rainbow-yellow.D/data.ms", 1307},
      {"agilent-msd/rainbow-yellow.D/dataSim.ms", 1309},
      {"agilent-msd/entab-chemstation_MSD.MS", 2534},
  };
  for (const Case& c : cases) {
    auto path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    RunSummary run = read_whole_run(*path);
    EXPECT_EQ(run.scans, c.scans) << c.file;
    EXPECT_EQ(run.read, c.scans) << c.file;
  }
}

// A copy whose header states 0xFFFFFFFF scans reads the scans of its real directory, ends with the
// last of them and warns: the entries behind the directory name no records.
TEST(MsReaderRealDataTest, AStatedCountBeyondTheDirectoryKeepsTheScansOfTheDirectory) {
  auto path = testing_support::test_data_path("agilent-msd/entab-chemstation_MSD.MS");
  if (!path) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*path, bytes));
  const RunSummary whole = read_whole_run(*path);
  ASSERT_EQ(whole.read, 2534);
  WriteBE32(0xFFFFFFFFu, reinterpret_cast<std::uint8_t*>(bytes.data()) + kMsScanCountOffset);
  TempDir dir;
  testing_support::RecordingUi ui;
  const RunSummary run = read_whole_run(dir.write("inflated.ms", bytes));
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(run.scans, whole.read);
  EXPECT_EQ(run.read, whole.read);
  EXPECT_EQ(run.digests, whole.digests);
  EXPECT_DOUBLE_EQ(run.last_time, whole.times.back());
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"Data file ends after scan 2534 of 2147483647"});
}

// Ten cut points through the header, the scan records and the directory, which real files keep
// behind the records: a copy cut before the directory does not open, one cut inside it reads the
// scans of its whole entries, each as in the whole file, ends with the last of them and warns.
TEST(MsReaderRealDataTest, TruncatedCopiesGiveErrorsOrFewerScansAndSaySo) {
  auto path = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/data.ms");
  if (!path) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*path, bytes));
  const RunSummary whole = read_whole_run(*path);
  ASSERT_EQ(whole.read, 1307);
  const testing_support::MsCutPoints cuts = testing_support::ms_cut_points(bytes);
  ASSERT_LT(cuts.directory, bytes.size());
  TempDir dir;
  for (std::size_t length : cuts.lengths) {
    testing_support::RecordingUi ui;
    RunSummary run = read_whole_run(dir.write("cut.ms", bytes.substr(0, length)));
    EXPECT_EQ(run.opened, length >= cuts.directory) << length;
    ASSERT_NO_FATAL_FAILURE(testing_support::expect_cut_copy(run, whole, run.opened, cuts, length,
                                                             ui->message_texts()));
  }
}

}  // namespace
