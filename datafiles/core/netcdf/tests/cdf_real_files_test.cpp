// Real ANDI files read through the data-file library: scan and point counts, mass ranges, and the
// chromatography files refused as mass spectra.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/netcdf/cdf_gc_file.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::request_from_one;

// Packed record fields are compared as copies (unary +): gtest binds its arguments to references.

struct MsTotals {
  int scans = 0;
  long points = 0;
  // The limits start at the far ends so that the first mass replaces both. The lower start is
  // -DBL_MAX, as DBL_MIN is the smallest positive normal value and not the most negative one.
  double lowest = DBL_MAX;
  double highest = -DBL_MAX;
};

// Reads every scan of the open file.
MsTotals ReadAllScans(dorax::DataFileLibrary& library, int scans) {
  // The file must already be open. A failed scan is recorded with ADD_FAILURE, since ASSERT cannot
  // be used in a function that returns a value; the totals so far are returned, and the callers'
  // counts then fail as well.
  MsTotals totals;
  for (int number = 1; number <= scans; ++number) {
    ScanRecord record{};
    ReadRequest request = request_from_one(number, kTimeUnitSeconds);
    if (library.ReadRecord(&record, &request) != 0) {
      ADD_FAILURE() << "scan " << number;
      break;
    }
    ++totals.scans;
    totals.points += record.pointCount;
    for (int p = 0; p < record.pointCount; ++p) {
      totals.lowest = std::min(totals.lowest, record.masses[p]);
      totals.highest = std::max(totals.highest, record.masses[p]);
    }
  }
  return totals;
}

TEST(CdfRealFilesTest, MassSpectrometryFilesReadEveryCountedPoint) {
  struct Case {
    const char* file;
    int scans;
    long points;
    double lowest;
    double highest;
  } cases[] = {
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", 6401, 157201, 12.0, 429.2},
      {"andi-netcdf/maltcms-glucoseA-short.cdf", 501, 152365, 50.08, 550.0},
      {"andi-netcdf/aia-roundrobin-1993/HP/CENTSCNH.CDF", 621, 7638, 25.85, 272.2},
      {"andi-netcdf/aia-roundrobin-1993/FINNIGAN/CENTSCNL.CDF", 100, 2187, 35, 131},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> path = testing_support::test_data_path(c.file);
    // Skipping leaves the whole test, so one absent file also drops the cases after it.
    if (!path) GTEST_SKIP() << "no test data";
    dorax::DataFileLibrary library;
    ASSERT_EQ(library.ReadFileOpen(path->c_str(), kFormatNetCdfMs), 0) << c.file;
    HeaderInfo header{};
    ReadRequest request = request_from_one(0, kTimeUnitSeconds);
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), 0) << c.file;
    EXPECT_EQ(+header.scanCount, c.scans) << c.file;
    // Reads as many scans as the table says, not as many as the header reports, so a wrong header
    // count cannot hide itself by shortening the loop.
    const MsTotals totals = ReadAllScans(library, c.scans);
    EXPECT_EQ(totals.scans, c.scans) << c.file;
    EXPECT_EQ(totals.points, c.points) << c.file;
    // The table gives the masses rounded, hence the tolerance; the counts above are exact.
    EXPECT_NEAR(totals.lowest, c.lowest, 0.01) << c.file;
    EXPECT_NEAR(totals.highest, c.highest, 0.01) << c.file;
  }
}

TEST(CdfRealFilesTest, UnusedTailPointsOfAFileAreNeverRead) {
  // 17,760 points declared, 8,880 counted: the rest holds garbage masses.
  const auto path =
      testing_support::test_data_path("andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNL.CDF");
  if (!path) GTEST_SKIP() << "no test data";
  dorax::DataFileLibrary library;
  ASSERT_EQ(library.ReadFileOpen(path->c_str(), kFormatNetCdfMs), 0);
  // The scans are read straight after the open, without a header read before them. Taking in the
  // unused half would raise the sum above 8,880, and garbage masses would be likely to break the
  // bounds below.
  const MsTotals totals = ReadAllScans(library, 16);
  EXPECT_EQ(totals.points, 8880);
  EXPECT_GE(totals.lowest, 0);
  EXPECT_LT(totals.highest, 2000);
}

TEST(CdfRealFilesTest, ChromatographyFilesReadAsChromatogramsOnly) {
  struct Case {
    const char* file;
    int points;
    int peaks;
  } cases[] = {
      {"andi-netcdf/cheminfo-agilent-gcms-tic.cdf", 1645, 43},
      {"andi-netcdf/andi-sf-VARIAN1-chrom.CDF", 1302, 8},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    ReadRequest request = request_from_one(0, kTimeUnitSeconds);
    // Opening as mass spectra succeeds even for a chromatogram; the refusal, 2, comes only with
    // the header read.
    ASSERT_EQ(library.ReadFileOpen(path->c_str(), kFormatNetCdfMs), 0) << c.file;
    EXPECT_EQ(library.ReadHeaderInfo(&header, &request), 2) << c.file << " refused as MS";

    // The same library object opens the file again in the other format with no close in between,
    // so a refused header must leave it usable.
    ASSERT_EQ(library.ReadFileOpen(path->c_str(), kFormatNetCdfGc), 0) << c.file;
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), 0) << c.file;
    EXPECT_EQ(+header.scanCount, c.points) << c.file;
    EXPECT_GT(+header.endTime, 0) << c.file;
    double value = 0;
    SignalPoint point{0, &value};
    // Points are numbered from 1, so the number equal to the count is the last point. Only the
    // number changes here; the request keeps its time unit.
    request.number = c.points;
    EXPECT_EQ(library.ReadSignal(&point, &request), 0) << c.file;
    QuantInfo quant{};
    ASSERT_EQ(library.ReadQuantInfo(&quant, &request), 0) << c.file;
    EXPECT_EQ(+quant.peakCount, c.peaks) << c.file;
    PeakInfo peak{};
    request.number = 1;
    EXPECT_EQ(library.ReadPeakInfo(&peak, &request), 0) << c.file;
    EXPECT_GT(+peak.retentionTime, 0) << c.file;
    library.ReadFileClose();
  }
}

TEST(CdfRealFilesTest, FileTypeDescriptionTellsMassSpectraFromChromatograms) {
  struct Case {
    const char* file;
    // 10 stands for mass spectra and 9 for chromatograms.
    std::int16_t type;
  } cases[] = {
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", 10},
      {"andi-netcdf/maltcms-glucoseA-short.cdf", 10},
      {"andi-netcdf/aia-roundrobin-1993/KRATOS/CENTSCNL.CDF", 10},
      {"andi-netcdf/aia-roundrobin-1993/TEST/QD.CDF", 10},
      {"andi-netcdf/cheminfo-agilent-gcms-tic.cdf", 9},
      {"andi-netcdf/andi-sf-VARIAN1-chrom.CDF", 9},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    // The chromatogram reader is used directly for both kinds: it must open mass spectra too and
    // read their header, here without a request, before it is asked for the type.
    dorax::TCDFGCFile file;
    ASSERT_EQ(file.OpenRead(path->c_str()), 0) << c.file;
    HeaderInfo header{};
    ASSERT_EQ(file.ReadHeaderInfo(&header, nullptr), 0) << c.file;
    EXPECT_EQ(file.GetFileType(), c.type) << c.file;
    file.CloseRead();
  }
}

}  // namespace
