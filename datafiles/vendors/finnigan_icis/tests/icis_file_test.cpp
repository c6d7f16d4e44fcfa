// TIcisFile: Finnigan ICIS files built from the byte layout and read from memory.
#include "datafiles/vendors/finnigan_icis/icis_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_icis/tests/icis_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using icis_testing::BuildFile;
using icis_testing::FileLayout;
using icis_testing::FileReader;
using icis_testing::StoredScan;

// Two scans 1 s apart: masses 50.5 (10) and 52.25 (300), then 60 (7).
std::vector<StoredScan> TwoScans(std::uint16_t size = 8) {
  // The index totals 1000 and 2000 differ on purpose from the sums of the points, 310 and 7, so a
  // test can tell which of the two was returned.
  return {{7, 10000, 12500, 1000, size, {50.5, 52.25}, {10, 300}},
          {8, 20000, 21000, 2000, size, {60}, {7}}};
}

TEST(IcisFileTest, HeaderGivesTimesTextsRangesAndRate) {
  FileReader file(BuildFile(TwoScans()));
  HeaderInfo header{};
  ASSERT_EQ(file.Header(header), kStatusOk);
  // Stored times are in 0.1 ms: 10000 reads as 1000 ms.
  EXPECT_DOUBLE_EQ(+header.startTime, 1000);
  EXPECT_DOUBLE_EQ(+header.endTime, 2000);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 1000);
  // The range comes from the index totals; the point abundances 7 to 300 have no part in it.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1000);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 2000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 1);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_EQ(+header.formatId, kFormatIcis);
  EXPECT_STREQ(header.title, "a title");
  EXPECT_STREQ(header.dateText, "16 December 2026");
  EXPECT_STREQ(header.instrumentText, "16-DEC-26");
  EXPECT_STREQ(header.operatorName, "the operator");
  EXPECT_STREQ(header.miscText, "free text of the run");
  EXPECT_STREQ(header.commentText, "a comment");
  EXPECT_DOUBLE_EQ(+header.massLow, 35);
  EXPECT_DOUBLE_EQ(+header.massHigh, 650.5);
  EXPECT_EQ(file.file.GetFileType(), kFormatIcis);
}

TEST(IcisFileTest, AWrongMarkGivesTwoToTheFirstRequestOfAnyKind) {
  FileLayout layout;
  layout.mark[1] = 0x09;
  // A new reader for each operation makes it the first request on an unread file, the one that
  // opens the header.
  for (std::uint16_t operation :
       {kOperationHeader, kOperationSignal, kOperationRecord, kOperationSelectedIons}) {
    FileReader file(BuildFile(TwoScans(), layout));
    EXPECT_EQ(file.Bind(operation, 1), kStatusNotImplemented) << operation;
    EXPECT_EQ(file.file.GetFileType(), kNotADataFile) << operation;
    // A second request on the same reader must repeat the failure of the header.
    EXPECT_EQ(file.Bind(kOperationHeader, 1), kStatusNotImplemented) << operation;
  }
}

TEST(IcisFileTest, FileNumbersCountFromTheHeadersFirstScan) {
  FileLayout layout;
  layout.firstScan = 40;
  FileReader file(BuildFile(TwoScans(), layout));
  HeaderInfo header{};
  // The false argument asks by the file's own scan numbers, here 40 and 41, instead of counting
  // from 1.
  ASSERT_EQ(file.Bind(kOperationHeader, 0, false), kStatusOk);
  file.file.GetHeaderInfo(header);
  EXPECT_EQ(+header.firstScan, 40);
  EXPECT_EQ(+header.lastScan, 41);
  EXPECT_EQ(+header.fileFirstScan, 40);
  ScanRecord record{};
  ASSERT_EQ(file.Record(40, record, false), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 50.5);
  EXPECT_EQ(file.Record(39, record, false), kStatusOutOfRange);
  EXPECT_EQ(file.Record(42, record, false), kStatusOutOfRange);
  // Counting from 1 again, number 2 is the scan that the file calls 41.
  ASSERT_EQ(file.Record(2, record), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 60);
}

TEST(IcisFileTest, PointsOfEightAndTenOrMoreBytesReadAlike) {
  // Size 8 holds a float mass and the others a double without its three low bytes. 50.5 and 52.25
  // are exact in both forms, so the results can be compared without a tolerance.
  for (std::uint16_t size : {8, 10, 12, 16}) {
    FileReader file(BuildFile(TwoScans(size)));
    ScanRecord record{};
    ASSERT_EQ(file.Record(1, record), kStatusOk) << size;
    ASSERT_EQ(+record.pointCount, 2) << size;
    EXPECT_DOUBLE_EQ(record.masses[0], 50.5) << size;
    EXPECT_DOUBLE_EQ(record.masses[1], 52.25) << size;
    EXPECT_DOUBLE_EQ(record.abundances[0], 10) << size;
    EXPECT_DOUBLE_EQ(record.abundances[1], 300) << size;
    EXPECT_DOUBLE_EQ(+record.basePeakMass, 52.25) << size;
    EXPECT_DOUBLE_EQ(+record.lowMass, 50.5) << size;
    EXPECT_DOUBLE_EQ(+record.highMass, 52.25) << size;
  }
}

TEST(IcisFileTest, RecordsGiveTimesDurationAndFileNumbers) {
  std::vector<StoredScan> scans = TwoScans();
  // Zero means the file gives no number, so the second record must fall back to the requested
  // number 2.
  scans[1].fileNumber = 0;
  FileReader file(BuildFile(scans));
  ScanRecord record{};
  ASSERT_EQ(file.Record(1, record), kStatusOk);
  EXPECT_EQ(+record.fileScanNumber, 7);
  EXPECT_DOUBLE_EQ(+record.time, 1000);
  EXPECT_DOUBLE_EQ(+record.scanDuration, 250);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 1000);
  EXPECT_DOUBLE_EQ(+record.massPrecision, 1.1754943508222875e-38);
  ASSERT_EQ(file.Record(2, record), kStatusOk);
  EXPECT_EQ(+record.fileScanNumber, 2);
  file.Bind(kOperationRecord, 2);
  // The flag is read when the record is filled, so setting it after Bind still takes effect.
  file.request.relativeTime = 1;
  file.file.GetRecord(record);
  // (20000 - 10000) / 10 = 1000 ms from the lowest time, while the absolute time stays at 2000 ms.
  EXPECT_DOUBLE_EQ(+record.time, 1000);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 2000);
}

TEST(IcisFileTest, AScanEndingBeforeItStartsHasNoDuration) {
  struct Case {
    std::uint32_t endTime;  // 0.1 ms; the scan starts at 10,000
    // The row 10000 gives a true duration of 0, and 9999, one step less, is already unknown. An
    // unsigned difference there would wrap to a huge value.
    double duration;        // ms
  } cases[] = {{12500, 250}, {10000, 0}, {9999, -DBL_MAX}, {0, -DBL_MAX}};
  for (const Case& c : cases) {
    std::vector<StoredScan> scans = TwoScans();
    scans[0].endTime = c.endTime;
    FileReader file(BuildFile(scans));
    ScanRecord record{};
    ASSERT_EQ(file.Record(1, record), kStatusOk) << c.endTime;
    EXPECT_EQ(+record.scanDuration, c.duration) << c.endTime;
  }
}

TEST(IcisFileTest, RunsOfOneScanOrOneTimeHaveNoRate) {
  std::vector<StoredScan> same = TwoScans();
  same[1].time = same[0].time;
  // In both cases the lowest and highest times are equal, so there is no span to divide by.
  const std::vector<StoredScan> cases[] = {{TwoScans()[0]}, same};
  for (const std::vector<StoredScan>& scans : cases) {
    FileReader file(BuildFile(scans));
    HeaderInfo header{};
    ASSERT_EQ(file.Header(header), kStatusOk);
    EXPECT_EQ(+header.scanRate, -DBL_MAX) << scans.size();
  }
}

TEST(IcisFileTest, WindowsSumTheScanOrGiveTheIndexTotal) {
  FileReader file(BuildFile(TwoScans()));
  // The window -1 to 0 asks for the index total, 1000. The window 50 to 51 takes in 50.5 but not
  // 52.25, so it sums to 10. The closing pair of zeros has no slot in values.
  double low[] = {-1, 50, 0};
  double high[] = {0, 51, 0};
  double values[2] = {};
  file.lowMasses = low;
  file.highMasses = high;
  ASSERT_EQ(file.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 1000);
  EXPECT_DOUBLE_EQ(values[1], 10);
}

TEST(IcisFileTest, PointsOfNineBytesFailThatScanOnly) {
  std::vector<StoredScan> scans = TwoScans();
  // Nine bytes are neither the float form of 8 nor enough for the double form, which starts at 10.
  scans[0].pointSize = 9;
  FileReader file(BuildFile(scans));
  ScanRecord record{};
  EXPECT_EQ(file.Record(1, record), kStatusReadFailure);
  HeaderInfo header{};
  EXPECT_EQ(file.Header(header), kStatusOk);
  ASSERT_EQ(file.Record(2, record), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 60);
  double value = 0;
  SignalPoint point{0, &value};
  // No mass windows are set, so the signal is the index total and succeeds although the points of
  // this scan cannot be decoded.
  ASSERT_EQ(file.Bind(kOperationSignal, 1), kStatusOk);
  file.file.GetSignal(point);
  EXPECT_DOUBLE_EQ(value, 1000);
}

// A scan of more points than a 16-bit byte count reaches reads whole.
TEST(IcisFileTest, RecordsBeyond65535BytesReadWhole) {
  // 6000 points of 12 bytes make 72000 bytes; cut to 16 bits that would be 4464.
  StoredScan big{1, 100, 200, 5, 12, {}, {}};
  for (int i = 0; i < 6000; ++i) {
    // Steps of 0.125 are exact in binary, and the largest mass, 779.875, survives the dropped low
    // bytes unchanged.
    big.masses.push_back(30 + i * 0.125);
    big.abundances.push_back(static_cast<std::uint32_t>(i + 1));
  }
  FileReader file(BuildFile({big}));
  ScanRecord record{};
  ASSERT_EQ(file.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 6000);
  EXPECT_DOUBLE_EQ(record.masses[5999], 30 + 5999 * 0.125);
  EXPECT_DOUBLE_EQ(record.abundances[5999], 6000);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 6000);
}

TEST(IcisFileTest, CountsAndPositionsOutsideTheFileGiveOne) {
  struct Case {
    const char* name;
    // With firstScan at 1, a last scan of 0 gives a count of 0, and 100000 asks for far more index
    // records than the file holds.
    std::int64_t lastScan;
    // The index of two scans ends at 512 + 256 = 768, so keeping 712 bytes cuts into its second
    // record.
    std::size_t cut;  // bytes the file keeps, 0 all
    std::int16_t header, first, second;
  } cases[] = {
      {"last below first", 0, 0, 1, 1, 1},
      {"count past the file", 100000, 0, 1, 1, 1},
      {"index cut short", -1, 512 + 200, 1, 1, 1},
      {"second record cut short", -1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    FileLayout layout;
    layout.firstScan = 1;
    layout.lastScan = c.lastScan;
    std::string bytes = BuildFile(TwoScans(), layout);
    if (c.cut != 0) bytes.resize(c.cut);
    // Applies to the last row alone. Four bytes off the end leave the header, the index and the
    // first scan whole, so only the second scan fails.
    if (c.second == 1 && c.header == 0) bytes.resize(bytes.size() - 4);
    FileReader file(bytes);
    HeaderInfo header{};
    EXPECT_EQ(file.Header(header), c.header) << c.name;
    ScanRecord record{};
    EXPECT_EQ(file.Record(1, record), c.first) << c.name;
    EXPECT_EQ(file.Record(2, record), c.second) << c.name;
  }
}

TEST(IcisFileTest, DamagedCopiesGiveStatusCodesOnly) {
  std::vector<StoredScan> scans;
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Even scans use 8-byte points and odd ones 10-byte points, so damage reaches both decoding
    // forms.
    StoredScan s{
        i + 1, 1000 * i, 1000 * i + 500, 100.0 * i, static_cast<std::uint16_t>(i % 2 == 0 ? 8 : 10),
        {},    {}};
    for (int m = 0; m < 30; ++m) {
      s.masses.push_back(40 + 9 * m + i + 0.3);
      // Abundances run from 0, a point the decoder drops, to 70 x 29 x 29 + 11 = 58881, so more
      // than the lowest abundance byte is in use.
      s.abundances.push_back(70u * m * m + i);
    }
    scans.push_back(s);
  }
  vendor_testing::CheckDamagedCopies(BuildFile(scans), kFormatIcis, "run.dat");
}

}  // namespace
