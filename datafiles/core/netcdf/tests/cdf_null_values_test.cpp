// Real ANDI files with values patched to the ANDI null value, the library's fill value or NaN:
// such values are missing, never data.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/netcdf/classic_header.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

using testing_support::request_from_one;

// -9999 is exact in float as well as in double, so a float variable stores it unchanged and
// comparisons with == hold after reading back.
constexpr double kNull = -9999.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A real file's bytes, to be patched value by value where its classic header places them.
class PatchedFile {
 public:
  // False also when the file is not classic netCDF, since without a layout there are no offsets to
  // patch at; the tests then skip. Patching changes values and never the header, so the layout
  // read once here stays right for the object and for its copies.
  bool Load(const char* file) {
    const std::optional<std::string> path = testing_support::test_data_path(file);
    if (!path || !platform::read_whole_file(*path, bytes_)) return false;
    return dorax::ReadClassicHeader(path->c_str(), &layout_) ==
           dorax::ClassicHeaderResult::kClassic;
  }

  // Stores `value` as element `index` of a one-dimensional variable of float or double type.
  void Put(const char* variable, std::size_t index, double value) {
    // A failed ASSERT leaves only this method, not the calling test: the caller goes on with
    // unpatched bytes, and the test is still reported as failed.
    for (const dorax::ClassicVariable& v : layout_.variables) {
      if (v.name != variable) continue;
      ASSERT_LT(index, layout_.AnnouncedValues(v)) << variable;
      // A record variable of one dimension holds one value per record.
      ASSERT_TRUE(!v.record || v.slabValues == 1) << variable;
      // Record variables are interleaved, so neighbouring values of one of them lie a whole record
      // apart, while those of a fixed variable are adjacent. With begin 100, element 3 of a fixed
      // double lies at 124; in records of 20 bytes it lies at 160.
      const std::uint64_t offset = v.begin + index * (v.record ? layout_.recordSize : v.valueSize);
      unsigned char stored[8] = {};
      // The value is narrowed to the stored type before its bytes are taken: copying the first
      // four bytes of a double would not give a float.
      if (v.type == NC_FLOAT) {
        const float f = static_cast<float>(value);
        std::memcpy(stored, &f, 4);
      } else {
        ASSERT_EQ(v.type, NC_DOUBLE) << variable;
        std::memcpy(stored, &value, 8);
      }
      // The file is big-endian, this machine little-endian.
      for (std::uint64_t b = 0; b < v.valueSize; ++b)
        bytes_[offset + b] = static_cast<char>(stored[v.valueSize - 1 - b]);
      return;
    }
    FAIL() << "no variable " << variable;
  }

  // Each write into one directory uses the same name, so a path returned earlier names the newest
  // patch. Finish reading one variant before writing the next.
  std::string Write(const testing_support::TempDir& dir) const {
    return dir.write("patched.cdf", bytes_);
  }

 private:
  std::string bytes_;
  dorax::ClassicLayout layout_;
};

constexpr const char* kMsFile = "andi-netcdf/cheminfo-agilent-gcms.cdf";
constexpr const char* kGcFile = "andi-netcdf/cheminfo-agilent-gcms-tic.cdf";

// The times (ms) of every scan of a file, or nothing when its header cannot be read.
std::optional<std::vector<double>> ScanTimes(const std::string& path) {
  // The header is read only once the open has succeeded, as || stops at the first failure.
  dorax::DataFileLibrary library;
  HeaderInfo header{};
  ReadRequest request = request_from_one(0);
  if (library.ReadFileOpen(path.c_str(), kFormatNetCdfMs) != 0 ||
      library.ReadHeaderInfo(&header, &request) != 0)
    return std::nullopt;
  std::vector<double> times;
  // Scans are numbered from 1, so element i of the result is scan i + 1; the patched indices in
  // the tests count from 0.
  for (int number = 1; number <= header.scanCount; ++number) {
    ScanRecord record{};
    request = request_from_one(number);
    // One unreadable scan discards the whole list, so a caller that gets a list knows that every
    // scan was read.
    if (library.ReadRecord(&record, &request) != 0) return std::nullopt;
    times.push_back(+record.absoluteTime);  // a copy: the record is packed
  }
  return times;
}

TEST(CdfNullValuesTest, MissingScanTimesComeFromTheirNeighbours) {
  PatchedFile original;
  if (!original.Load(kMsFile)) GTEST_SKIP() << "no test data";
  testing_support::TempDir dir;
  // The unpatched bytes take the same way through the disk and the library as the patched ones, so
  // the expected times are in the same unit and differ only by the patch.
  const std::optional<std::vector<double>> whole = ScanTimes(original.Write(dir));
  ASSERT_TRUE(whole);
  const std::vector<double>& t = *whole;
  const std::size_t n = t.size();
  // The cases below use indices up to 6 and divide by n - 2.
  ASSERT_GT(n, 10u);

  // A gap inside the run is filled on a straight line between the nearest scans that have a time:
  // with scans 4 and 5 missing, t[3] = 300 and t[6] = 600, scan 5 is two of three steps along, at
  // 500. A missing end is placed one mean step outside the rest: n - 1 times remain, which span n
  // - 2 steps. With n = 12, t[1] = 200 and t[11] = 1200 the step is 100 and the first scan gets
  // 100.
  struct Case {
    const char* name;
    std::vector<std::size_t> scans;  // indices patched
    double value;
    std::size_t checked;  // the scan whose time is checked
    double expected;      // its time
  } cases[] = {
      {"NaN inside the run", {4}, kNaN, 4, (t[3] + t[5]) / 2},
      {"null values inside the run", {4, 5}, kNull, 5, t[3] + (t[6] - t[3]) * 2 / 3},
      {"null first scan", {0}, kNull, 0, t[1] - (t[n - 1] - t[1]) / (n - 2)},
      {"fill value in the last scan",
       {n - 1},
       NC_FILL_DOUBLE,
       n - 1,
       t[n - 2] + (t[n - 2] - t[0]) / (n - 2)},
  };
  for (const Case& c : cases) {
    // Each case patches a fresh copy, so no missing value carries over into the next case.
    PatchedFile file = original;
    for (std::size_t scan : c.scans) file.Put("scan_acquisition_time", scan, c.value);
    const std::optional<std::vector<double>> times = ScanTimes(file.Write(dir));
    ASSERT_TRUE(times) << c.name;
    ASSERT_EQ(times->size(), n) << c.name;
    EXPECT_NEAR((*times)[c.checked], c.expected, 1e-6) << c.name;
    for (std::size_t i = 0; i < n; ++i) {
      // Scans that were not patched must keep their time exactly, without a tolerance. A patched
      // scan other than the checked one, such as scan 4 in the second case, is not compared.
      const bool patched = std::find(c.scans.begin(), c.scans.end(), i) != c.scans.end();
      if (!patched) {
        EXPECT_EQ((*times)[i], t[i]) << c.name << " scan " << i;
      }
    }
  }
}

TEST(CdfNullValuesTest, AFileWithoutOneScanTimeIsRefused) {
  PatchedFile original;
  if (!original.Load(kMsFile)) GTEST_SKIP() << "no test data";
  testing_support::TempDir dir;
  const std::optional<std::vector<double>> whole = ScanTimes(original.Write(dir));
  ASSERT_TRUE(whole);
  for (double missing : {kNull, kNaN, static_cast<double>(NC_FILL_DOUBLE)}) {
    PatchedFile file = original;
    // With every time gone there is no neighbour to fill from. The open still succeeds; it is the
    // header read that answers 1.
    for (std::size_t i = 0; i < whole->size(); ++i) file.Put("scan_acquisition_time", i, missing);
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    ReadRequest request = request_from_one(0);
    ASSERT_EQ(library.ReadFileOpen(file.Write(dir).c_str(), kFormatNetCdfMs), 0) << missing;
    EXPECT_EQ(library.ReadHeaderInfo(&header, &request), 1) << missing;
  }
}

TEST(CdfNullValuesTest, MissingPointValuesAreLeftOutOfTheirScan) {
  PatchedFile original;
  if (!original.Load(kMsFile)) GTEST_SKIP() << "no test data";
  testing_support::TempDir dir;
  constexpr int kScan = 3;  // numbered from 1
  // Returns nothing because ASSERT needs a void function, hence the output pointers. The masses
  // are copied out since the record and the library both end with the lambda.
  auto read_scan = [&](const std::string& path, std::vector<double>* masses, int* first) {
    dorax::DataFileLibrary library;
    ScanRecord record{};
    ReadRequest request = request_from_one(kScan);
    ASSERT_EQ(library.ReadFileOpen(path.c_str(), kFormatNetCdfMs), 0);
    ASSERT_EQ(library.ReadRecord(&record, &request), 0);
    masses->assign(record.masses, record.masses + record.pointCount);
    *first = record.fileScanNumber;
  };
  std::vector<double> whole;
  int first = 0;
  read_scan(original.Write(dir), &whole, &first);
  // The cases remove points 0 to 2, so each must exist and at least one other must remain.
  ASSERT_GT(whole.size(), 3u);

  struct Case {
    const char* variable;
    std::size_t point;  // within the scan
    double value;
  } cases[] = {
      {"intensity_values", 0, NC_FILL_FLOAT},
      {"intensity_values", 2, kNull},
      {"mass_values", 1, kNull},
      {"mass_values", 2, kNaN},
  };
  for (const Case& c : cases) {
    PatchedFile file = original;
    // fileScanNumber serves here as the index, over the whole file, of the scan's first point:
    // with first = 50, point 2 is element 52 of the variable.
    file.Put(c.variable, static_cast<std::size_t>(first) + c.point, c.value);
    std::vector<double> masses;
    int ignored = 0;
    read_scan(file.Write(dir), &masses, &ignored);
    // Whichever of its two values is missing, the point goes as a whole and the others keep their
    // order: masses 40, 41, 43, 44 without point 2 are 40, 41, 44. Patched intensities are
    // therefore checked through the masses too.
    std::vector<double> expected = whole;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.point));
    EXPECT_EQ(masses, expected) << c.variable << " " << c.point << " " << c.value;
  }
}

TEST(CdfNullValuesTest, MissingChromatogramValuesAreNotReadAsData) {
  PatchedFile original;
  if (!original.Load(kGcFile)) GTEST_SKIP() << "no test data";
  testing_support::TempDir dir;
  constexpr int kPoint = 10;  // numbered from 1
  struct Case {
    const char* variable;
    double value;
    int signal_status;  // of point kPoint
    int peak_status;    // of peak 1
  } cases[] = {
      {"ordinate_values", NC_FILL_FLOAT, 1, 0}, {"ordinate_values", kNull, 1, 0},
      {"ordinate_values", kNaN, 1, 0},          {"peak_area", kNull, 0, 2},
      {"peak_area", NC_FILL_FLOAT, 0, 2},
  };
  for (const Case& c : cases) {
    PatchedFile file = original;
    // Point 10 is element 9, and peak 1 is element 0. The name is compared as a std::string
    // because == on two char pointers would compare addresses.
    file.Put(c.variable, c.variable == std::string("ordinate_values") ? kPoint - 1 : 0, c.value);
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    ReadRequest request = request_from_one(0);
    ASSERT_EQ(library.ReadFileOpen(file.Write(dir).c_str(), kFormatNetCdfGc), 0);
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), 0) << c.variable << " " << c.value;
    // Not reset between points, so after a refused read it may still hold the previous point's
    // value. The check below asks only that no missing value ever gets into it.
    double value = 0;
    SignalPoint point{0, &value};
    // The points on both sides must still read, so one missing value neither ends the signal nor
    // shifts its numbering.
    for (int number : {kPoint - 1, kPoint, kPoint + 1}) {
      request = request_from_one(number);
      EXPECT_EQ(library.ReadSignal(&point, &request), number == kPoint ? c.signal_status : 0)
          << c.variable << " " << c.value << " point " << number;
      EXPECT_TRUE(std::isfinite(value) && value != NC_FILL_FLOAT && value != kNull);
    }
    QuantInfo quant{};
    ASSERT_EQ(library.ReadQuantInfo(&quant, &request), 0);
    PeakInfo peak{};
    request = request_from_one(1);
    EXPECT_EQ(library.ReadPeakInfo(&peak, &request), c.peak_status) << c.variable << " " << c.value;
    // Peak 2 is intact in every case: a peak without an area must not stop the reading of the
    // next.
    request = request_from_one(2);
    EXPECT_EQ(library.ReadPeakInfo(&peak, &request), 0) << c.variable << " " << c.value;
  }
}

}  // namespace
