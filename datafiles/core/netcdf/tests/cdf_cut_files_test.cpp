// Real ANDI files cut short: read as an error, or as their complete scans with the cut reported,
// never as scans whose lost points read as zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/notices/short_file_notice.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/files.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::request_from_one;

// Cuts sample files at evenly spread lengths and compares what can still be read with the whole
// file. Each test reads the uncut copy first as its reference, closes it, and then opens the cut
// copies one by one with the same library object. A cut copy that does not open counts as refused;
// otherwise its values must equal those of the reference. Mass spectrometry files may keep fewer
// scans if a message says so, while chromatograms must keep every point. Without the sample files
// the tests are skipped.
constexpr int kCuts = 10;  // places each file is cut at

struct ScanValues {
  double time = 0;
  double total = 0;
  std::vector<double> masses;
  std::vector<double> abundances;

  // Compared exactly, without a tolerance: a kept scan is decoded from the same bytes as in the
  // whole file.
  bool operator==(const ScanValues&) const = default;
};

// Every scan of the file open in `library`; empty when a read fails.
std::vector<ScanValues> ReadScans(dorax::DataFileLibrary& library, int count) {
  std::vector<ScanValues> scans;
  for (int number = 1; number <= count; ++number) {
    ScanRecord record{};
    ReadRequest request = request_from_one(number);
    // One failing scan discards the others too, so a caller notices a failure by the size of the
    // result.
    if (library.ReadRecord(&record, &request) != 0) return {};
    ScanValues scan;
    scan.time = record.absoluteTime;
    scan.total = record.totalIntensity;
    // The points are copied out, so that the collected scans do not depend on the arrays of a
    // record that is filled anew for the next number.
    scan.masses.assign(record.masses, record.masses + record.pointCount);
    scan.abundances.assign(record.abundances, record.abundances + record.pointCount);
    scans.push_back(std::move(scan));
  }
  return scans;
}

// Opens `path` as `format` and reads its header, times in milliseconds: the first failing code, or
// 0.
std::int16_t OpenWithHeader(dorax::DataFileLibrary& library, const std::string& path,
                            std::int16_t format, HeaderInfo& header) {
  const std::int16_t opened = library.ReadFileOpen(path.c_str(), format);
  if (opened != 0) return opened;
  header = HeaderInfo{};
  // The header is asked for with number 0, while scans and points are numbered from 1.
  ReadRequest request = request_from_one(0);
  return library.ReadHeaderInfo(&header, &request);
}

// The lengths each file is cut to: kCuts places spread evenly inside it.
std::vector<std::size_t> CutLengths(std::size_t size) {
  std::vector<std::size_t> lengths;
  // Dividing by kCuts + 1 leaves out the whole length: 1100 bytes give 100, 200 and so on up to
  // 1000. Multiplying first keeps the rounding of one place from adding to the next.
  for (int k = 1; k <= kCuts; ++k) lengths.push_back(size * k / (kCuts + 1));
  return lengths;
}

// The first `length` bytes of `bytes` as a file of the folder.
std::string CutCopy(const testing_support::TempDir& dir, const std::string& bytes,
                    std::size_t length) {
  return dir.write("cut" + std::to_string(length) + ".cdf", bytes.substr(0, length));
}

TEST(CdfCutFilesTest, CutMassSpectrometryFilesKeepOnlyTheirCompleteScans) {
  const char* files[] = {
      "andi-netcdf/cheminfo-agilent-gcms.cdf",
      "andi-netcdf/maltcms-glucoseA-short.cdf",
      "andi-netcdf/aia-roundrobin-1993/HP/CENTSCNH.CDF",
      "andi-netcdf/aia-roundrobin-1993/HP/CENTSIDH.CDF",
      "andi-netcdf/aia-roundrobin-1993/FINNIGAN/CENTSCNH.CDF",
      "andi-netcdf/aia-roundrobin-1993/FINNIGAN/CENTSCNL.CDF",
      "andi-netcdf/aia-roundrobin-1993/FINNIGAN/CONTINUM.CDF",
      "andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNH.CDF",
      "andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNL.CDF",
      "andi-netcdf/aia-roundrobin-1993/TEST/QD.CDF",
  };
  // Both outcomes are counted over all files and cuts, because a single cut may go either way.
  int refused = 0;
  int partial = 0;
  for (const char* file : files) {
    const std::optional<std::string> path = testing_support::test_data_path(file);
    if (!path) GTEST_SKIP() << "no test data";
    testing_support::TempDir dir;
    std::string bytes;
    ASSERT_TRUE(platform::read_whole_file(*path, bytes)) << file;
    const std::string copy = dir.write("whole.cdf", bytes);
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    ASSERT_EQ(OpenWithHeader(library, copy, kFormatNetCdfMs, header), 0) << file;
    const int announced = header.scanCount;
    const std::vector<ScanValues> whole = ReadScans(library, announced);
    // ReadScans returns nothing after a failed read, so this also proves that every announced scan
    // of the reference was read.
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(announced)) << file;
    library.ReadFileClose();

    for (std::size_t length : CutLengths(bytes.size())) {
      const std::string cut = CutCopy(dir, bytes, length);
      // Made anew for each cut, so that the message checks below see only what this cut reported.
      testing_support::RecordingUi ui;
      if (OpenWithHeader(library, cut, kFormatNetCdfMs, header) != 0) {
        ++refused;
        // Closed here as well, since the failing code may come from the header, after the file
        // itself was opened.
        library.ReadFileClose();
        continue;
      }
      const int kept = header.scanCount;
      ASSERT_GE(kept, 1) << file << " cut at " << length;
      ASSERT_LE(kept, announced) << file << " cut at " << length;
      const std::vector<ScanValues> read = ReadScans(library, kept);
      // This form of std::equal takes its length from `read`, so `whole` must be at least as long;
      // the check of `kept` against `announced` above ensures it.
      EXPECT_TRUE(std::equal(read.begin(), read.end(), whole.begin()))
          << file << " cut at " << length << ": a kept scan differs from the whole file's";
      if (kept < announced) {
        ++partial;
        EXPECT_EQ(ui->message_texts(),
                  std::vector<std::string>{data_file_notice::short_file_text(kept, announced)})
            << file << " cut at " << length;
        // The header has to describe the kept scans only. Its end time is their latest time, and
        // its scan rate their mean distance in seconds: scans at 0, 500 and 1000 ms give (1000 -
        // 0) / 2 / 1000 = 0.5. Minimum and maximum are searched for, so the times need not be in
        // order.
        double first = whole[0].time, last = whole[0].time;
        for (int i = 0; i < kept; ++i) {
          first = std::min(first, whole[i].time);
          last = std::max(last, whole[i].time);
        }
        // The unary plus passes a temporary value, so that the macro binds no reference to the
        // header's field.
        EXPECT_DOUBLE_EQ(+header.endTime, last) << file << " cut at " << length;
        if (kept > 1) {
          EXPECT_DOUBLE_EQ(+header.scanRate, (last - first) / (kept - 1) / 1000.0) << file;
        }
        ScanRecord record{};
        // The first scan after the kept ones was announced by the original header, yet it has to
        // be refused like any number past the end.
        ReadRequest request = request_from_one(kept + 1);
        EXPECT_EQ(library.ReadRecord(&record, &request), 3) << file << " cut at " << length;
      } else {
        EXPECT_TRUE(ui->message_texts().empty()) << file << " cut at " << length;
      }
      library.ReadFileClose();
    }
  }
  // Without these two counts the test would also pass if every cut were refused, or if none lost a
  // scan.
  EXPECT_GT(refused, 0);
  EXPECT_GT(partial, 0);
}

TEST(CdfCutFilesTest, CutChromatogramsAreRefusedOrReadWhole) {
  const char* files[] = {
      "andi-netcdf/cheminfo-agilent-gcms-tic.cdf",
      "andi-netcdf/andi-sf-VARIAN1-chrom.CDF",
  };
  int refused = 0;
  for (const char* file : files) {
    const std::optional<std::string> path = testing_support::test_data_path(file);
    if (!path) GTEST_SKIP() << "no test data";
    testing_support::TempDir dir;
    std::string bytes;
    ASSERT_TRUE(platform::read_whole_file(*path, bytes)) << file;
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    const std::string copy = dir.write("whole.cdf", bytes);
    ASSERT_EQ(OpenWithHeader(library, copy, kFormatNetCdfGc, header), 0) << file;
    // Kept apart from `header`, which each cut copy overwrites, so that read_points goes on asking
    // for the full number of points.
    const int points = header.scanCount;
    auto read_points = [&] {
      std::vector<double> values;
      for (int number = 1; number <= points; ++number) {
        double value = 0;
        SignalPoint point{0, &value};
        ReadRequest request = request_from_one(number);
        // Stops at the first failing point, so a signal that lost its end comes back shorter and
        // cannot equal the whole one.
        if (library.ReadSignal(&point, &request) != 0) break;
        values.push_back(value);
      }
      return values;
    };
    const std::vector<double> whole = read_points();
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(points)) << file;
    library.ReadFileClose();

    for (std::size_t length : CutLengths(bytes.size())) {
      const std::string cut = CutCopy(dir, bytes, length);
      if (OpenWithHeader(library, cut, kFormatNetCdfGc, header) != 0) {
        ++refused;
        library.ReadFileClose();
        continue;
      }
      // No partial signal is accepted here: a cut copy that opens has to give every point of the
      // whole file.
      EXPECT_EQ(read_points(), whole) << file << " cut at " << length;
      library.ReadFileClose();
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
