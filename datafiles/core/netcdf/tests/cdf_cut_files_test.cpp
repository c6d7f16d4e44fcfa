// Real ANDI files cut short: read as an error, or as their complete scans with the cut reported,
// never as scans whose lost points read as zeros.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int kCuts = 10;  // places each file is cut at

struct ScanValues {
  double time = 0;
  double total = 0;
  std::vector<double> masses;
  std::vector<double> abundances;

  bool operator==(const ScanValues&) const = default;
};

// Every scan of the file open in `library`; empty when a read fails.
std::vector<ScanValues> ReadScans(dorax::DataFileLibrary& library, int count) {
  std::vector<ScanValues> scans;
  for (int number = 1; number <= count; ++number) {
    ScanRecord record{};
    ReadRequest request = request_from_one(number);
    if (library.ReadRecord(&record, &request) != 0) return {};
    ScanValues scan;
    scan.time = record.absoluteTime;
    scan.total = record.totalIntensity;
    scan.masses.assign(record.masses, record.masses + record.pointCount);
    scan.abundances.assign(record.abundances, record.abundances + record.pointCount);
    scans.push_back(std::move(scan));
  }
  return scans;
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
    ReadRequest request = request_from_one(0);
    ASSERT_EQ(library.ReadFileOpen(copy.c_str(), kFormatNetCdfMs), 0) << file;
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), 0) << file;
    const int announced = header.scanCount;
    const std::vector<ScanValues> whole = ReadScans(library, announced);
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(announced)) << file;
    library.ReadFileClose();

    for (int k = 1; k <= kCuts; ++k) {
      const std::size_t length = bytes.size() * k / (kCuts + 1);
      const std::string cut = CutCopy(dir, bytes, length);
      testing_support::RecordingUi ui;
      header = HeaderInfo{};
      request = request_from_one(0);
      if (library.ReadFileOpen(cut.c_str(), kFormatNetCdfMs) != 0 ||
          library.ReadHeaderInfo(&header, &request) != 0) {
        ++refused;
        library.ReadFileClose();
        continue;
      }
      const int kept = header.scanCount;
      ASSERT_GE(kept, 1) << file << " cut at " << length;
      ASSERT_LE(kept, announced) << file << " cut at " << length;
      const std::vector<ScanValues> read = ReadScans(library, kept);
      EXPECT_TRUE(std::equal(read.begin(), read.end(), whole.begin()))
          << file << " cut at " << length << ": a kept scan differs from the whole file's";
      if (kept < announced) {
        ++partial;
        EXPECT_EQ(ui->message_texts(),
                  std::vector<std::string>{data_file_notice::short_file_text(kept, announced)})
            << file << " cut at " << length;
        double first = whole[0].time, last = whole[0].time;
        for (int i = 0; i < kept; ++i) {
          first = std::min(first, whole[i].time);
          last = std::max(last, whole[i].time);
        }
        EXPECT_DOUBLE_EQ(+header.endTime, last) << file << " cut at " << length;
        if (kept > 1) {
          EXPECT_DOUBLE_EQ(+header.scanRate, (last - first) / (kept - 1) / 1000.0) << file;
        }
        ScanRecord record{};
        request = request_from_one(kept + 1);
        EXPECT_EQ(library.ReadRecord(&record, &request), 3) << file << " cut at " << length;
      } else {
        EXPECT_TRUE(ui->message_texts().empty()) << file << " cut at " << length;
      }
      library.ReadFileClose();
    }
  }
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
    ReadRequest request = request_from_one(0);
    const std::string copy = dir.write("whole.cdf", bytes);
    ASSERT_EQ(library.ReadFileOpen(copy.c_str(), kFormatNetCdfGc), 0) << file;
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), 0) << file;
    const int points = header.scanCount;
    auto read_points = [&] {
      std::vector<double> values;
      for (int number = 1; number <= points; ++number) {
        double value = 0;
        SignalPoint point{0, &value};
        request = request_from_one(number);
        if (library.ReadSignal(&point, &request) != 0) break;
        values.push_back(value);
      }
      return values;
    };
    const std::vector<double> whole = read_points();
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(points)) << file;
    library.ReadFileClose();

    for (int k = 1; k <= kCuts; ++k) {
      const std::size_t length = bytes.size() * k / (kCuts + 1);
      const std::string cut = CutCopy(dir, bytes, length);
      request = request_from_one(0);
      if (library.ReadFileOpen(cut.c_str(), kFormatNetCdfGc) != 0 ||
          library.ReadHeaderInfo(&header, &request) != 0) {
        ++refused;
        library.ReadFileClose();
        continue;
      }
      EXPECT_EQ(read_points(), whole) << file << " cut at " << length;
      library.ReadFileClose();
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
