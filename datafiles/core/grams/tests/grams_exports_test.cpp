// Grams MS runs written and read back through the exports of dorax32.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/core/exports.h"
#include "datafiles/core/tests/byte_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using testing_support::Get;
using testing_support::request_from_one;

struct Scan {
  double time;  // milliseconds
  std::vector<double> masses;
  std::vector<double> abundances;
  // Copied into the record as given, not worked out from `masses`; one test sets low above high to
  // have the run refused.
  double low, high;  // the record's lowest and highest mass
  // The value expected in the chromatogram; in kThreeScans it is the sum of the abundances, such
  // as 100 + 900 + 250 = 1250.
  double total;
};

// The empty scan sits in the middle, so a wrong size for a subfile without arrays would misplace
// the third one. The masses and abundances are numbers a 32-bit float holds exactly, so the
// read-back needs no tolerance for them.
const std::vector<Scan> kThreeScans = {
    {60000, {41, 43, 57}, {100, 900, 250}, 41, 57, 1250},
    {61000, {}, {}, 0, 0, 0},
    {62000, {44, 45.5}, {30, 70}, 44, 45.5, 100},
};

class GramsExportsTest : public ::testing::Test {
 protected:
  // The exports take no handle, so a file left open would carry over into the next test. Closing
  // both sides here also covers tests that stop at a failed assertion.
  void TearDown() override {
    ReadFileClose();
    WriteFileClose();
  }

  // Announces `announced` scans, writes `scans` and closes the run.
  void WriteRun(std::int32_t announced, const std::vector<Scan>& scans) {
    // The calls must run in this order: open, header, records, close. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_EQ(WriteFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
    HeaderInfo header{};
    header.scanCount = announced;
    header.title = const_cast<char*>("grams run");
    ASSERT_EQ(FillHeaderInfo(&header), kStatusOk);
    for (const Scan& s : scans) {
      // `s` is const, so its data() would give const pointers; the copies supply writable arrays
      // and live until WriteRecord returns.
      std::vector<double> masses = s.masses;
      std::vector<double> abundances = s.abundances;
      ScanRecord record{};
      record.time = s.time;
      record.pointCount = static_cast<std::uint16_t>(masses.size());
      record.masses = masses.data();
      record.abundances = abundances.data();
      record.lowMass = s.low;
      record.highMass = s.high;
      record.totalIntensity = s.total;
      ASSERT_EQ(WriteRecord(&record), kStatusOk) << s.time;
    }
    ASSERT_EQ(WriteFileClose(), kStatusOk);
  }

  // Reads the run back and compares every scan with `scans`.
  void ExpectReadBack(const std::vector<Scan>& scans) {
    ASSERT_EQ(ReadFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
    ReadRequest request = request_from_one(0, kTimeUnitMinutes);
    HeaderInfo header{};
    ASSERT_EQ(ReadHeaderInfo(&header, &request), kStatusOk);
    EXPECT_EQ(+header.scanCount, static_cast<std::int32_t>(scans.size()));
    EXPECT_STREQ(header.title, "grams run");
    for (std::size_t i = 0; i < scans.size(); ++i) {
      const Scan& s = scans[i];
      // Requests number scans from 1 while fileScanNumber counts from 0, so request i + 1 must
      // answer i.
      request = request_from_one(static_cast<int>(i + 1));
      ScanRecord record{};
      ASSERT_EQ(ReadRecord(&record, &request), kStatusOk) << i;
      // Times pass through float minutes: 61000 ms is about 1.01667 minutes, where rounding costs
      // up to 6e-8 minutes, or 0.004 ms.
      EXPECT_NEAR(+record.time, s.time, 1e-2) << i;
      EXPECT_NEAR(+record.absoluteTime, s.time, 1e-2) << i;
      EXPECT_DOUBLE_EQ(+record.totalIntensity, s.total) << i;
      EXPECT_EQ(+record.fileScanNumber, static_cast<std::int32_t>(i));
      // Fatal, because the loop below indexes the record's arrays by the expected number of
      // points.
      ASSERT_EQ(+record.pointCount, s.masses.size()) << i;
      for (std::size_t p = 0; p < s.masses.size(); ++p) {
        EXPECT_DOUBLE_EQ(record.masses[p], s.masses[p]) << i << " " << p;
        EXPECT_DOUBLE_EQ(record.abundances[p], s.abundances[p]) << i << " " << p;
      }
      double total = 0;
      SignalPoint point{0, &total};
      ASSERT_EQ(ReadSignal(&point, &request), kStatusOk) << i;
      EXPECT_NEAR(point.time, s.time, 1e-2) << i;
      EXPECT_DOUBLE_EQ(total, s.total) << i;
    }
  }

  testing_support::TempDir temp_;
  // Declared after temp_, because members are initialized in declaration order and this one calls
  // temp_.
  std::string spc_ = temp_.file("run2.spc");
};

TEST_F(GramsExportsTest, AWrittenRunHoldsOneSubfilePerScanAndItsChromatogram) {
  WriteRun(3, kThreeScans);
  const std::string spc = temp_.read("run2.spc");
  EXPECT_EQ(Get<std::uint8_t>(spc, 0), 212);
  EXPECT_EQ(spc[1], 'K');
  EXPECT_EQ(Get<std::uint8_t>(spc, 2), 9);
  EXPECT_EQ(Get<std::int32_t>(spc, 4), 0);
  EXPECT_EQ(Get<double>(spc, 8), 1.0);
  EXPECT_NEAR(Get<double>(spc, 16), 62000 / 60000.0, 1e-12);
  EXPECT_EQ(Get<std::int32_t>(spc, 24), 3);
  EXPECT_EQ(Get<std::uint8_t>(spc, 28), 9);
  EXPECT_EQ(Get<std::uint8_t>(spc, 30), 5);
  // A subfile is a 32-byte header, then 4 bytes of mass and 4 of abundance per point: 512, then
  // 512 + 32 + 24 = 568, then 568 + 32 = 600 after the empty scan.
  const std::size_t offsets[] = {512, 512 + 32 + 8 * 3, 512 + 32 + 8 * 3 + 32};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Get<std::int16_t>(spc, offsets[i] + 2), static_cast<std::int16_t>(i)) << i;
    EXPECT_EQ(Get<std::int32_t>(spc, offsets[i] + 16),
              static_cast<std::int32_t>(kThreeScans[i].masses.size()))
        << i;
    EXPECT_FLOAT_EQ(Get<float>(spc, offsets[i] + 4),
                    static_cast<float>(kThreeScans[i].time / 60000));
  }
  EXPECT_EQ(Get<float>(spc, 512 + 32), 41.0f) << "the masses follow the subfile header";
  EXPECT_EQ(Get<float>(spc, 512 + 32 + 12), 100.0f) << "then the abundances";
  EXPECT_EQ(spc.size(), offsets[2] + 32 + 16);

  // Writing the ".spc" also leaves a ".cgm" beside it: three X floats at 512, a 32-byte subfile
  // header at 524 and three Y floats at 556.
  const std::string cgm = temp_.read("run2.cgm");
  EXPECT_EQ(Get<std::uint8_t>(cgm, 0), 146);
  ASSERT_EQ(Get<std::int32_t>(cgm, 4), 3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Get<float>(cgm, 512 + 4 * i), static_cast<float>(kThreeScans[i].time / 60000));
    EXPECT_EQ(Get<float>(cgm, 556 + 4 * i), static_cast<float>(kThreeScans[i].total));
  }
  ExpectReadBack(kThreeScans);
}

TEST_F(GramsExportsTest, AScanWithoutPointsHasNoBasePeak) {
  WriteRun(3, kThreeScans);
  ASSERT_EQ(ReadFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
  ReadRequest request = request_from_one(2);
  ScanRecord record{};
  ASSERT_EQ(ReadRecord(&record, &request), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_EQ(+record.basePeakMass, 0);
  EXPECT_EQ(+record.basePeakIntensity, 0);
}

TEST_F(GramsExportsTest, SelectedIonSumsAddTheAbundancesInsideTheirWindows) {
  WriteRun(3, kThreeScans);
  ASSERT_EQ(ReadFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
  // The two lists pair up and end with 0, 0. Both limits belong to a window: 41 to 43 adds 100 +
  // 900, and 57 to 57 still finds 250. The pair -1, 0 gives the whole scan, 1250, and a low limit
  // above its high one is an error.
  struct Case {
    int scan;
    std::vector<double> low, high;
    std::int16_t status;
    std::vector<double> values;
  } cases[] = {
      {1, {41, 0}, {43, 0}, kStatusOk, {1000}},
      {1, {43.5, -1, 57, 0}, {56.9, 0, 57, 0}, kStatusOk, {0, 1250, 250}},
      {2, {40, 0}, {60, 0}, kStatusOk, {0}},
      {3, {45.5, 0}, {45.5, 0}, kStatusOk, {70}},
      {3, {46, 0}, {45, 0}, kStatusBadMassWindow, {}},
  };
  for (Case& c : cases) {
    ReadRequest request = request_from_one(c.scan);
    request.lowMasses = c.low.data();
    request.highMasses = c.high.data();
    // Filled with -7 so that a sum of 0 can be told from a value that was not stored.
    std::vector<double> values(4, -7);
    SignalPoint point{0, values.data()};
    EXPECT_EQ(ReadSEL(&point, &request), c.status) << c.scan << " " << c.low[0];
    for (std::size_t j = 0; j < c.values.size(); ++j)
      EXPECT_DOUBLE_EQ(values[j], c.values[j]) << c.scan << " window " << j;
  }
}

TEST_F(GramsExportsTest, ARunClosedEarlyHoldsTheScansWritten) {
  const std::vector<Scan> two(kThreeScans.begin(), kThreeScans.begin() + 2);
  // Five scans are announced and two written, so the count in both files must be the number
  // written, not the one from the header call.
  WriteRun(5, two);
  EXPECT_EQ(Get<std::int32_t>(temp_.read("run2.spc"), 24), 2);
  EXPECT_EQ(Get<std::int32_t>(temp_.read("run2.cgm"), 4), 2);
  ExpectReadBack(two);
}

TEST_F(GramsExportsTest, AScanWhoseLowestMassExceedsItsHighestEndsTheRun) {
  std::vector<Scan> scans = kThreeScans;
  scans[1].low = 10;
  scans[1].high = 5;
  ASSERT_EQ(WriteFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
  HeaderInfo header{};
  header.scanCount = 3;
  header.title = const_cast<char*>("grams run");
  ASSERT_EQ(FillHeaderInfo(&header), kStatusOk);
  // The answers are collected, not asserted one by one as in WriteRun, because the failure comes
  // one call late: the bad scan is still written and answers kStatusOk, and the scan after it is
  // refused.
  std::vector<std::int16_t> answers;
  for (Scan& s : scans) {
    ScanRecord record{};
    record.time = s.time;
    record.pointCount = static_cast<std::uint16_t>(s.masses.size());
    record.masses = s.masses.data();
    record.abundances = s.abundances.data();
    record.lowMass = s.low;
    record.highMass = s.high;
    record.totalIntensity = s.total;
    answers.push_back(WriteRecord(&record));
  }
  EXPECT_EQ(answers, (std::vector<std::int16_t>{kStatusOk, kStatusOk, kStatusWriteFailure}));
  ASSERT_EQ(WriteFileClose(), kStatusOk);
  EXPECT_EQ(Get<std::int32_t>(temp_.read("run2.spc"), 24), 2);
  EXPECT_EQ(Get<std::int32_t>(temp_.read("run2.cgm"), 4), 2);
  ExpectReadBack({kThreeScans[0], kThreeScans[1]});
}

TEST_F(GramsExportsTest, ARunOfAsManyScansAsSubfileIndexesReadsBackInOrder) {
  // The subfile index is a signed 16-bit number, so 32768 scans use up 0 to 32767.
  std::vector<Scan> scans(32768, Scan{0, {}, {}, 0, 0, 0});
  for (std::size_t i = 0; i < scans.size(); ++i) scans[i].time = 10.0 * static_cast<double>(i);
  WriteRun(32768, scans);
  ASSERT_EQ(ReadFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
  for (const int n : {32767, 32768}) {
    ReadRequest request = request_from_one(n);
    ScanRecord record{};
    ASSERT_EQ(ReadRecord(&record, &request), kStatusOk) << n;
    EXPECT_EQ(+record.fileScanNumber, n - 1) << n;
    // Scan 32768 lies at 327670 ms, about 5.46 minutes, where float rounding can reach 0.014 ms,
    // more than the 1e-2 allowed elsewhere.
    EXPECT_NEAR(+record.time, 10.0 * (n - 1), 0.1) << n;  // float minutes
  }
}

TEST_F(GramsExportsTest, ARunOfMoreScansThanSubfileIndexesIsRefusedAndLeavesNoFiles) {
  // 32769 scans would need index 32768, one past the largest. The header call already refuses
  // them, and the close that follows succeeds but leaves neither file.
  for (const std::int32_t announced : {32769, INT32_MAX}) {
    ASSERT_EQ(WriteFileOpen(spc_.c_str(), kFormatGramsMs), kStatusOk);
    HeaderInfo header{};
    header.scanCount = announced;
    EXPECT_EQ(FillHeaderInfo(&header), kStatusWriteFailure) << announced;
    ScanRecord record{};
    EXPECT_EQ(WriteRecord(&record), kStatusWriteFailure) << announced;
    EXPECT_EQ(WriteFileClose(), kStatusOk) << announced;
    EXPECT_FALSE(platform::file_exists(spc_)) << announced;
    EXPECT_FALSE(platform::file_exists(temp_.file("run2.cgm"))) << announced;
  }
}

}  // namespace
