// The JCAMP-DX chromatogram and NTUPLES writers, read back through the library.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using testing_support::request_from_one;

// Writes small JCAMP-DX files into a temporary directory, then checks their text and the values
// that the same library object reads back. A write runs in a fixed order: open, header with the
// announced count, points or scans, close. The chromatogram fixture leaves its file open after
// writing so that a test can try further points, while the mass spectrum fixture closes it itself.
// Times are milliseconds in the records and seconds in the text.
struct Point {
  double time;  // milliseconds
  double value;
};

// The value of the label line "##<label>=" of `text`, up to its line end.
std::string LabelValue(const std::string& text, const std::string& label) {
  // The 3 added below covers "##" and "=": for TITLE at position 0 the value begins at 8. Blanks
  // behind the equals sign are kept, which is why the expected values start with two of them.
  const std::size_t at = text.find("##" + label + "=");
  if (at == std::string::npos) return "(none)";
  const std::size_t begin = at + label.size() + 3;
  return text.substr(begin, text.find("\r\n", begin) - begin);
}

class JcampGcWriterTest : public ::testing::Test {
 protected:
  void Write(std::int32_t announced, const std::vector<Point>& points) {
    ASSERT_EQ(library_.WriteFileOpen(path_.c_str(), kFormatJcampGc), kStatusOk);
    HeaderInfo header{};
    header.scanCount = announced;
    header.title = const_cast<char*>("Round trip");
    ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
    for (const Point& p : points) {
      double values[2] = {p.value, DBL_MAX};
      SignalPoint point{p.time, values};
      ASSERT_EQ(library_.WriteSignal(&point), kStatusOk) << p.time;
    }
  }
  // Uses EXPECT throughout because the ASSERT macros need a function returning void. Call it only
  // after the file has been closed for writing.
  std::vector<Point> ReadBack() {
    std::vector<Point> points;
    EXPECT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatJcampGc), kStatusOk);
    ReadRequest request = request_from_one(0);
    HeaderInfo header{};
    EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
    for (int n = 1; n <= header.scanCount; ++n) {
      request = request_from_one(n);
      double value = 0;
      SignalPoint point{0, &value};
      EXPECT_EQ(library_.ReadSignal(&point, &request), kStatusOk) << n;
      points.push_back({point.time, value});
    }
    library_.ReadFileClose();
    return points;
  }

  // The order of these members matters: path_ is built from temp_, and library_, declared last, is
  // destroyed before the directory it writes into.
  testing_support::TempDir temp_;
  std::string path_ = temp_.file("RUN1.JDX");
  DataFileLibrary library_;
};

// The points are out of time order on purpose. FIRSTX and LASTX are the smallest and largest
// times, 1000 ms as 1.0 and 5500 ms as 5.5, but FIRSTY is the value of the point written first, 5,
// and not the 7 that belongs to the smallest time.
TEST_F(JcampGcWriterTest, FirstAndLastXAreTheExtremeTimesInSeconds) {
  const std::vector<Point> points = {{3000, 5}, {1000, 7}, {5500, -2}, {2000, 1}};
  Write(4, points);
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  const std::string text = temp_.read("RUN1.JDX");
  EXPECT_EQ(LabelValue(text, "FIRSTX"), "  1.0");
  EXPECT_EQ(LabelValue(text, "LASTX"), "  5.5");
  EXPECT_EQ(LabelValue(text, "NPOINTS"), "  4");
  EXPECT_EQ(LabelValue(text, "FIRSTY"), "  5.0");
  EXPECT_EQ(LabelValue(text, "MAXY"), "  7.0");
  EXPECT_EQ(LabelValue(text, "MINY"), "  -2.0");
  EXPECT_EQ(LabelValue(text, "TITLE"), "  ROUND TRIP");
  // The closing label ends the file with one blank and no line end, seven characters in all.
  EXPECT_EQ(text.substr(text.size() - 7), "##END= ");
  // Points come back in the order they were written, not sorted by time.
  const std::vector<Point> read = ReadBack();
  ASSERT_EQ(read.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(read[i].time, points[i].time, 1e-6) << i;
    EXPECT_EQ(read[i].value, points[i].value) << i;
  }
}

// Three points fill the announced count, so the fourth is refused. The refusal must not spoil the
// file: it still closes and reads back with its three points.
TEST_F(JcampGcWriterTest, PointBeyondTheAnnouncedCountIsRefused) {
  Write(3, {{0, 1}, {100, 2}, {200, 3}});
  double values[2] = {4, DBL_MAX};
  SignalPoint point{300, values};
  EXPECT_EQ(library_.WriteSignal(&point), kStatusWriteFailure);
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  const std::vector<Point> read = ReadBack();
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.back().value, 3);
}

TEST_F(JcampGcWriterTest, FileClosedEarlyHoldsThePointsWritten) {
  std::vector<Point> points;
  for (int i = 0; i < 99; ++i) points.push_back({i * 250.0, i * 1.5});
  Write(100, points);
  ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  // The label carries the 99 points written, not the 100 announced in the header.
  EXPECT_EQ(LabelValue(temp_.read("RUN1.JDX"), "NPOINTS"), "  99");
  const std::vector<Point> read = ReadBack();
  ASSERT_EQ(read.size(), 99u);
  EXPECT_NEAR(read.back().time, 98 * 250.0, 1e-6);
  EXPECT_EQ(read.back().value, 98 * 1.5);
}

TEST_F(JcampGcWriterTest, RefusesPointsWithoutANumberText) {
  Write(2, {{0, 1}});
  // Doubling DBL_MAX overflows to infinity, tried once as the time and once, negative, as the
  // value. Only one of the two announced points has been written, so the count cannot be the
  // reason for the refusal.
  for (const Point& p : {Point{DBL_MAX * 2, 1}, Point{100, -DBL_MAX * 2}}) {
    double values[2] = {p.value, DBL_MAX};
    SignalPoint point{p.time, values};
    EXPECT_EQ(library_.WriteSignal(&point), kStatusWriteFailure);
  }
}

// A FIRST or LAST line: `head`, then `value` right-aligned so that it ends in column 33.
std::string PatchedLine(const std::string& head, const std::string& value) {
  // With the 14 characters of "##FIRST=  ,  ," and the value "1.5", 33 - 14 - 3 leaves 16 blanks.
  // Head and value together must not exceed 33 characters, as the unsigned difference would wrap
  // around.
  return head + std::string(33 - head.size() - value.size(), ' ') + value + "\r\n";
}

// One mass spectrum as parallel lists of equal length. Write takes the first and last mass as the
// low and high bounds, so the lists must not be empty and the masses must ascend.
struct Scan {
  double time;  // milliseconds
  std::vector<double> masses;
  std::vector<double> abundances;
};

class JcampMsWriterTest : public ::testing::Test {
 protected:
  void Write(std::int32_t announced, const std::vector<Scan>& scans) {
    ASSERT_EQ(library_.WriteFileOpen(path_.c_str(), kFormatJcampMs), kStatusOk);
    HeaderInfo header{};
    header.scanCount = announced;
    ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
    for (const Scan& s : scans) {
      // The record only points into these copies, so they have to live until WriteRecord returns.
      std::vector<double> masses = s.masses;
      std::vector<double> abundances = s.abundances;
      ScanRecord record{};
      record.time = s.time;
      record.pointCount = static_cast<std::uint16_t>(masses.size());
      record.masses = masses.data();
      record.abundances = abundances.data();
      record.lowMass = masses.front();
      record.highMass = masses.back();
      double base = 0;
      for (double a : abundances) base = std::max(base, a);
      record.basePeakIntensity = base;
      for (double a : abundances) record.totalIntensity += a;
      ASSERT_EQ(library_.WriteRecord(&record), kStatusOk) << s.time;
    }
    ASSERT_EQ(library_.WriteFileClose(), kStatusOk);
  }
  void ExpectReadBack(const std::vector<Scan>& scans) {
    ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatJcampMs), kStatusOk);
    ReadRequest request = request_from_one(0);
    HeaderInfo header{};
    ASSERT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
    ASSERT_EQ(+header.scanCount, static_cast<std::int32_t>(scans.size()));
    for (std::size_t k = 0; k < scans.size(); ++k) {
      SCOPED_TRACE(k);
      const Scan& s = scans[k];
      request = request_from_one(static_cast<int>(k + 1));
      ScanRecord record{};
      ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
      EXPECT_NEAR(record.time, s.time, 1e-6);
      ASSERT_EQ(+record.pointCount, s.masses.size());
      double base = 0;
      for (double a : s.abundances) base = std::max(base, a);
      for (std::size_t i = 0; i < s.masses.size(); ++i) {
        EXPECT_DOUBLE_EQ(record.masses[i], s.masses[i]) << i;
        // The file holds abundances as percentages of the scan's largest one: 6 in a scan with
        // base 26 reads back as 23.076923. The tolerance absorbs the rounding of that text.
        EXPECT_NEAR(record.abundances[i], s.abundances[i] / base * 100, 1e-5) << i;
      }
    }
    library_.ReadFileClose();
  }

  testing_support::TempDir temp_;
  std::string path_ = temp_.file("RUN1.JDX");
  DataFileLibrary library_;
};

// The first scan has 13 points, enough for data lines of 6, 5 and 2, and its base peak comes last.
// The second has a time with a fraction of a millisecond, and in the third every abundance equals
// the base and becomes 100.
const std::vector<Scan> kScans = {
    {1500,
     {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 26}},
    {2750.5, {73.1, 147.2}, {400, 200}},
    {4000, {40, 41, 42, 43, 44, 45}, {3, 3, 3, 3, 3, 3}},
};

TEST_F(JcampMsWriterTest, NtuplesFileReadsBackPageByPage) {
  Write(3, kScans);
  ExpectReadBack(kScans);
  const std::string text = temp_.read("RUN1.JDX");
  EXPECT_NE(text.find(PatchedLine("##FIRST=  ,  ,", "1.5")), std::string::npos);
  EXPECT_NE(text.find(PatchedLine("##LAST=  ,  ,", "4.0")), std::string::npos);
  // Six points on the first data line, five on each further one.
  EXPECT_NE(text.find("55.0,  23.076923,  \r\n56.0"), std::string::npos);
  EXPECT_NE(text.find("60.0,  42.307692,  \r\n61.0"), std::string::npos);
  // The last point of a page has no comma behind it, and the next label follows on its own line.
  EXPECT_NE(text.find("62.0,  100.0\r\n##PAGE"), std::string::npos);
  EXPECT_NE(text.find("45.0,  100.0\r\n##END NTUPLES= MASS SPECTRUM\r\n##END="), std::string::npos);
}

// Three scans are announced and two written. The LAST line must then show the time of the second,
// 2750.5 ms as 2.7505, and the closing labels must still be there.
TEST_F(JcampMsWriterTest, FileClosedEarlyIsEndedWithItsPages) {
  const std::vector<Scan> two(kScans.begin(), kScans.begin() + 2);
  Write(3, two);
  const std::string text = temp_.read("RUN1.JDX");
  EXPECT_NE(text.find("##END NTUPLES= MASS SPECTRUM\r\n##END="), std::string::npos);
  EXPECT_NE(text.find(PatchedLine("##FIRST=  ,  ,", "1.5")), std::string::npos);
  EXPECT_NE(text.find(PatchedLine("##LAST=  ,  ,", "2.7505")), std::string::npos);
  ExpectReadBack(two);
}

TEST_F(JcampMsWriterTest, PagesBehindTheEndAreRefused) {
  ASSERT_EQ(library_.WriteFileOpen(path_.c_str(), kFormatJcampMs), kStatusOk);
  HeaderInfo header{};
  header.scanCount = 1;
  ASSERT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  double masses[] = {50};
  double abundances[] = {10};
  ScanRecord record{};
  record.pointCount = 1;
  record.masses = masses;
  record.abundances = abundances;
  record.lowMass = record.highMass = 50;
  record.basePeakIntensity = 10;
  ASSERT_EQ(library_.WriteRecord(&record), kStatusOk);
  // Only the time changes, so the record just accepted is now refused because the single announced
  // page is used up. Closing still succeeds afterwards.
  record.time = 1000;
  EXPECT_EQ(library_.WriteRecord(&record), kStatusWriteFailure);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
}

}  // namespace
