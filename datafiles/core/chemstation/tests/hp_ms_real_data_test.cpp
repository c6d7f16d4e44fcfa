// THpMSFile on real ChemStation runs: whole runs, a SIM file, a header variant, and the stored
// directory totals against the instrument's own TIC export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/chemstation/tests/ms_cut_points.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

struct RunSummary {
  std::int16_t open = -1;
  std::int16_t header_status = -1;
  int scans = 0;
  int read = 0;
  long long points = 0;
  double low_mass = 1e9;
  double high_mass = 0;
  double first_time = 0;  // minutes
  double last_time = 0;
  double rate = 0;                      // scans per second
  std::vector<double> times;            // of each scan read, minutes
  std::vector<double> distinct_masses;  // of a SIM run
  std::vector<std::uint64_t> digests;   // of each scan's time and pairs
};

std::uint64_t ScanDigest(const ScanRecord& record) {
  std::uint64_t digest = 1469598103934665603u;
  // Times in ms, m/z in twentieths and abundances are whole numbers in the file.
  auto mix = [&digest](double value) {
    digest = (digest ^ static_cast<std::uint64_t>(value + 0.5)) * 1099511628211u;
  };
  mix(record.absoluteTime * 60000.0);
  for (int i = 0; i < record.pointCount; ++i) {
    mix(record.masses[i] * 20.0);
    mix(record.abundances[i]);
  }
  return digest;
}

RunSummary ReadRun(const std::string& path, bool collect_masses = false) {
  RunSummary run;
  dorax::DataFileLibrary library;
  run.open = library.ReadFileOpen(path.c_str(), 0);
  if (run.open != kStatusOk) return run;
  ReadRequest request = testing_support::request_from_one(0, kTimeUnitMinutes);
  HeaderInfo header{};
  run.header_status = library.ReadHeaderInfo(&header, &request);
  if (run.header_status != kStatusOk) return run;
  run.scans = header.scanCount;
  run.first_time = header.startTime;
  run.last_time = header.endTime;
  run.rate = header.scanRate;
  for (int n = 1; n <= run.scans; ++n) {
    request.number = n;
    ScanRecord record{};
    if (library.ReadRecord(&record, &request) != kStatusOk) break;
    ++run.read;
    run.times.push_back(+record.absoluteTime);
    run.digests.push_back(ScanDigest(record));
    run.points += record.pointCount;
    if (record.pointCount == 0) continue;
    run.low_mass = std::min(run.low_mass, +record.lowMass);
    run.high_mass = std::max(run.high_mass, +record.highMass);
    for (int i = 0; collect_masses && i < record.pointCount; ++i)
      if (std::find(run.distinct_masses.begin(), run.distinct_masses.end(), record.masses[i]) ==
          run.distinct_masses.end())
        run.distinct_masses.push_back(record.masses[i]);
  }
  return run;
}

TEST(HpMsRealDataTest, ReadsWholeRuns) {
  struct Case {
    const char* file;
    int scans;
    double first_time, last_time;
    double low_mass, high_mass;
    bool exact_masses;  // the run's lowest and highest m/z, else the acquisition range
  } cases[] = {
      {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", 9865, 5.093, 66.795, 50.0, 599.9, true},
      {"agilent-msd/rainbow-yellow.D/data.ms", 1307, 0.096, 8.494, 100.0, 300.0, false},
      {"agilent-msd/entab-chemstation_MSD.MS", 2534, -1, -1, 100.1, 999.6, true},
  };
  for (const Case& c : cases) {
    auto path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    RunSummary run = ReadRun(*path);
    ASSERT_EQ(run.open, kStatusOk) << c.file;
    EXPECT_EQ(run.scans, c.scans) << c.file;
    EXPECT_EQ(run.read, c.scans) << c.file;
    if (c.first_time >= 0) {
      EXPECT_NEAR(run.first_time, c.first_time, 0.001) << c.file;
      EXPECT_NEAR(run.last_time, c.last_time, 0.001) << c.file;
    }
    if (c.exact_masses) {
      EXPECT_NEAR(run.low_mass, c.low_mass, 0.001) << c.file;
      EXPECT_NEAR(run.high_mass, c.high_mass, 0.001) << c.file;
    } else {
      EXPECT_GE(run.low_mass, c.low_mass) << c.file;
      EXPECT_LE(run.high_mass, c.high_mass) << c.file;
    }
  }
}

TEST(HpMsRealDataTest, ReadsTheSimRunsTwoIons) {
  auto path = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/dataSim.ms");
  if (!path) GTEST_SKIP() << "no test data";
  RunSummary run = ReadRun(*path, true);
  EXPECT_EQ(run.scans, 1309);
  EXPECT_EQ(run.read, 1309);
  std::sort(run.distinct_masses.begin(), run.distinct_masses.end());
  ASSERT_EQ(run.distinct_masses.size(), 2u);
  EXPECT_NEAR(run.distinct_masses[0], 131, 0.5);
  EXPECT_NEAR(run.distinct_masses[1], 202, 0.5);
}

// Ten cut points through the header, the scan records and the directory, which real files keep
// behind the records: a copy cut before the directory has no scans, one cut inside it the scans
// of its whole entries, each as in the whole file. A copy whose header reads ends at its last
// scan read, with the rate of the scans read, and warns once that it is cut.
TEST(HpMsRealDataTest, CutCopiesReadFewerScansOrFailAndSaySo) {
  auto path = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/data.ms");
  if (!path) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*path, bytes));
  const RunSummary whole = ReadRun(*path);
  ASSERT_EQ(whole.read, 1307);
  const testing_support::MsCutPoints cuts = testing_support::ms_cut_points(bytes);
  ASSERT_LT(cuts.directory, bytes.size());
  testing_support::TempDir dir;
  for (std::size_t length : cuts.lengths) {
    testing_support::RecordingUi ui;
    RunSummary run = ReadRun(dir.write("cut.ms", bytes.substr(0, length)));
    const bool opened = run.header_status == kStatusOk;
    ASSERT_NO_FATAL_FAILURE(
        testing_support::expect_cut_copy(run, whole, opened, cuts, length, ui->message_texts()));
    if (!opened) continue;
    // The rate is that of the scans read.
    const double end = run.read > 0 ? whole.times[run.read - 1] : whole.first_time;
    if (run.read > 1)
      EXPECT_NEAR(run.rate, (run.read - 1) / ((end - run.first_time) * 60), 1e-9) << length;
    else
      EXPECT_EQ(run.rate, -DBL_MAX) << length;
  }
}

// A copy whose header states 0xFFFFFFFF scans: the entries the count reaches behind the real
// directory name no records, so the copy keeps the real scans, ends at the last of them and warns.
TEST(HpMsRealDataTest, AStatedCountBeyondTheDirectoryKeepsTheScansOfTheDirectory) {
  auto path = testing_support::test_data_path("agilent-msd/entab-chemstation_MSD.MS");
  if (!path) GTEST_SKIP() << "no test data";
  std::string bytes;
  ASSERT_TRUE(platform::read_whole_file(*path, bytes));
  const RunSummary whole = ReadRun(*path);
  ASSERT_EQ(whole.read, 2534);
  WriteBE32(0xFFFFFFFFu, reinterpret_cast<std::uint8_t*>(bytes.data()) + kMsScanCountOffset);
  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  const RunSummary run = ReadRun(dir.write("inflated.ms", bytes));
  ASSERT_EQ(run.header_status, kStatusOk);
  EXPECT_EQ(run.scans, whole.read);
  EXPECT_EQ(run.read, whole.read);
  EXPECT_EQ(run.digests, whole.digests);
  EXPECT_NEAR(run.last_time, whole.times.back(), 1e-9);
  EXPECT_NEAR(run.rate, (whole.read - 1) / ((run.last_time - run.first_time) * 60), 1e-9);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"Data file ends after scan 2534 of 2147483647"});
}

struct TicRow {
  double minutes;
  double total;
};

// The directory totals of every scan through the total-ion signal read.
std::vector<TicRow> StoredTotals(const std::string& path) {
  std::vector<TicRow> rows;
  dorax::DataFileLibrary library;
  if (library.ReadFileOpen(path.c_str(), 0) != kStatusOk) return rows;
  ReadRequest request = testing_support::request_from_one(0, kTimeUnitMinutes);
  HeaderInfo header{};
  if (library.ReadHeaderInfo(&header, &request) != kStatusOk) return rows;
  for (int n = 1; n <= header.scanCount; ++n) {
    request.number = n;
    double total = 0;
    SignalPoint point{0, &total};
    if (library.ReadSignal(&point, &request) != kStatusOk) break;
    rows.push_back({point.time, total});
  }
  return rows;
}

// The data rows "minutes,total" of the instrument's export; other lines are its heading.
std::vector<TicRow> ExportedTotals(const std::string& text) {
  std::vector<TicRow> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t comma = line.find(',');
    if (line.empty() || line[0] < '0' || line[0] > '9' || comma == std::string::npos) continue;
    rows.push_back({platform::atof_c(line.c_str()), platform::atof_c(line.c_str() + comma + 1)});
  }
  return rows;
}

TEST(HpMsRealDataTest, StoredTotalsOfScanAndSimRunsMakeTheInstrumentsTicExport) {
  auto scan = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/data.ms");
  auto sim = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/dataSim.ms");
  auto csv = testing_support::test_data_path("agilent-msd/rainbow-yellow.D/tic_front.csv");
  if (!scan || !sim || !csv) GTEST_SKIP() << "no test data";
  std::string text;
  ASSERT_TRUE(platform::read_whole_file(*csv, text));
  const std::vector<TicRow> exported = ExportedTotals(text);
  ASSERT_EQ(exported.size(), 2616u);

  std::vector<TicRow> merged = StoredTotals(*scan);
  const std::vector<TicRow> sim_rows = StoredTotals(*sim);
  EXPECT_EQ(merged.size(), 1307u);
  EXPECT_EQ(sim_rows.size(), 1309u);
  merged.insert(merged.end(), sim_rows.begin(), sim_rows.end());
  std::stable_sort(merged.begin(), merged.end(),
                   [](const TicRow& a, const TicRow& b) { return a.minutes < b.minutes; });
  ASSERT_EQ(merged.size(), exported.size());
  for (std::size_t i = 0; i < merged.size(); ++i) {
    EXPECT_NEAR(merged[i].minutes, exported[i].minutes, 0.000005 + 1e-12) << "row " << i;
    EXPECT_EQ(merged[i].total, exported[i].total) << "row " << i;
  }
}

}  // namespace
