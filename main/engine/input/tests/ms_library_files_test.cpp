// The data-file library's ChemStation files and the engine's own reader agree: a file the library
// writes reads back in the engine with the same integer spectra, and real runs read the same
// through both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/core/exports.h"
#include "datafiles/core/tests/read_request.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::request_from_one;

// Compares two readers of the same ChemStation file: the data-file library, which gives fractional
// masses, and the engine's own reader, which gives integer m/z. One test writes a file with the
// library and checks the engine's spectra against values worked out by hand. The other reads real
// runs through both and converts the library's scans by the engine's rules before comparing. The
// library's calls take no file handle, so a file is closed before the next one is opened.
constexpr std::int16_t kChemStationMs = 0;  // the library's format id of DATA.MS
// Used both in the engine's context and in the conversion of the library's scans; the two must
// agree or points near a boundary land on different m/z.
constexpr double kMassDefectOffset = 0.351;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Opens a file for the engine and reads its header at once, since the scan count and times come
// from there. The stream belongs to `file`; the context only borrows it. Check `header_ok` before
// reading scans.
struct EngineFile {
  explicit EngineFile(const std::string& path) : file(open_own_data_file(path.c_str())) {
    data = std::make_unique<DataFileContext>();
    data->file = file.get();
    data->mass_defect_offset = kMassDefectOffset;
    header_ok = file != nullptr && read_ms_header(data.get(), nullptr, 0) == 1;
  }
  std::unique_ptr<std::FILE, FileCloser> file;
  std::unique_ptr<DataFileContext> data;
  bool header_ok = false;
};

struct IntegerPoint {
  int mz;
  float abundance;
  bool operator==(const IntegerPoint&) const = default;
};

// Copies the points out of the context's lists, whose contents change with the next scan read.
std::vector<IntegerPoint> EngineSpectrum(const DataFileContext& data, int points) {
  std::vector<IntegerPoint> spectrum;
  for (int i = 0; i < points; ++i) spectrum.push_back({data.mz_list[i], data.abundance_list[i]});
  return spectrum;
}

// The library's scan in file order, made integer as the engine's reader does: m/z plus the
// mass-defect offset, truncated; neighbours of one m/z merged keeping the larger abundance.
std::vector<IntegerPoint> LibrarySpectrumAsEngine(const ScanRecord& record) {
  std::vector<IntegerPoint> spectrum;
  // Runs from the last point to the first because the engine's list has the highest m/z first.
  for (int i = record.pointCount - 1; i >= 0; --i) {
    const int mz = static_cast<int>(record.masses[i] + kMassDefectOffset);
    const float abundance = static_cast<float>(record.abundances[i]);
    // Only the entry added last is compared, so equal m/z merge only when they are neighbours.
    if (!spectrum.empty() && spectrum.back().mz == mz) {
      spectrum.back().abundance = std::max(spectrum.back().abundance, abundance);
      continue;
    }
    spectrum.push_back({mz, abundance});
  }
  return spectrum;
}

TEST(MsLibraryFilesTest, TheLibrarysFileReadsBackInTheEngineWithTheSameSpectra) {
  testing_support::TempDir dir;
  const std::string path = dir.file("DATA.MS");
  const std::vector<std::vector<double>> masses = {
      {51.0, 73.0, 147.25, 207.5}, {50.0, 50.5, 50.75, 600.0}, {}, {99.9, 100.0}};
  const std::vector<std::vector<double>> abundances = {
      {120, 16383, 7, 900}, {10, 30, 20, 1}, {}, {5, 6}};
  // Highest m/z first, after the offset. In scan 1, 50.75 becomes 51.101 and stays alone at 51,
  // while 50.5 and 50.0 both fall on 50 and keep the larger abundance, 30. In scan 3, 99.9 becomes
  // 100.251 and merges with 100.0, keeping 6.
  const std::vector<std::vector<IntegerPoint>> expected = {
      {{207, 900}, {147, 7}, {73, 16383}, {51, 120}},
      {{600, 1}, {51, 20}, {50, 30}},
      {},
      {{100, 6}}};

  ASSERT_EQ(WriteFileOpen(path.c_str(), kChemStationMs), kStatusOk);
  HeaderInfo header{};
  char title[] = "round trip";
  header.title = title;
  header.scanCount = static_cast<std::int32_t>(masses.size());
  ASSERT_EQ(FillHeaderInfo(&header), kStatusOk);
  for (std::size_t s = 0; s < masses.size(); ++s) {
    ScanRecord record{};
    // Milliseconds: 600 per scan is 0.01 minutes, so the four scans run from 5.00 to 5.03.
    record.time = 300000 + 600.0 * s;
    record.pointCount = static_cast<std::uint16_t>(masses[s].size());
    // The record's pointers are not const, hence the casts; the vectors are, so nothing may write
    // through them.
    record.masses = const_cast<double*>(masses[s].data());
    record.abundances = const_cast<double*>(abundances[s].data());
    // The third scan is empty, and front() or back() of an empty vector is undefined.
    record.lowMass = masses[s].empty() ? 0 : masses[s].front();
    record.highMass = masses[s].empty() ? 0 : masses[s].back();
    ASSERT_EQ(WriteRecord(&record), kStatusOk) << s;
  }
  ASSERT_EQ(WriteFileClose(), kStatusOk);

  // Opened only after the writer has closed the file, so that it is complete on disk.
  EngineFile engine(path);
  ASSERT_TRUE(engine.header_ok);
  ASSERT_EQ(engine.data->scan_count, 4);
  EXPECT_DOUBLE_EQ(engine.data->first_time, 5.0);
  EXPECT_DOUBLE_EQ(engine.data->last_time, 5.03);
  for (int s = 0; s < 4; ++s) {
    const int points = read_ms_scan_number(engine.data.get(), s);
    // Zero points is a valid result, as for the empty scan; only a negative code is a failure.
    ASSERT_GE(points, 0) << s;
    EXPECT_EQ(EngineSpectrum(*engine.data, points), expected[s]) << "scan " << s;
    EXPECT_DOUBLE_EQ(engine.data->scan_time, 5.0 + 0.01 * s) << s;
  }
}

TEST(MsLibraryFilesTest, RealRunsReadTheSameThroughTheLibraryAndTheEngine) {
  const char* files[] = {
      "agilent-msd/pyms-GC01_0812_066.D/DATA.MS",
      "agilent-msd/rainbow-yellow.D/data.ms",
      "agilent-msd/rainbow-yellow.D/dataSim.ms",
      "agilent-msd/entab-chemstation_MSD.MS",
  };
  for (const char* file : files) {
    // One absent file skips the rest of the test, including the files after it.
    auto path = testing_support::test_data_path(file);
    if (!path) GTEST_SKIP() << "no test data";
    EngineFile engine(*path);
    ASSERT_TRUE(engine.header_ok) << file;
    ASSERT_EQ(ReadFileOpen(path->c_str(), kChemStationMs), kStatusOk) << file;
    ReadRequest request = request_from_one(0, kTimeUnitMinutes);
    HeaderInfo header{};
    ASSERT_EQ(ReadHeaderInfo(&header, &request), kStatusOk) << file;
    ASSERT_EQ(header.scanCount, engine.data->scan_count) << file;
    EXPECT_DOUBLE_EQ(header.startTime, engine.data->first_time) << file;
    EXPECT_DOUBLE_EQ(header.endTime, engine.data->last_time) << file;

    int differing = 0;
    // Gives up on a file after five differing scans, so that one general mismatch does not report
    // thousands.
    for (int s = 0; s < engine.data->scan_count && differing < 5; ++s) {
      const int points = read_ms_scan_number(engine.data.get(), s);
      ASSERT_GE(points, 0) << file << " scan " << s;
      // The library numbers scans from 1, the engine from 0.
      request = request_from_one(s + 1, kTimeUnitMinutes);
      ScanRecord record{};
      ASSERT_EQ(ReadRecord(&record, &request), kStatusOk) << file << " scan " << s;
      // Times and abundances must be exactly equal, with no tolerance.
      const bool same = record.absoluteTime == engine.data->scan_time &&
                        LibrarySpectrumAsEngine(record) == EngineSpectrum(*engine.data, points);
      EXPECT_TRUE(same) << file << " scan " << s;
      if (!same) ++differing;
    }
    ReadFileClose();
  }
}

}  // namespace
