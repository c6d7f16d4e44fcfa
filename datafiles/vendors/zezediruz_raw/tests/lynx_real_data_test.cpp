// The real RAW folder of the test data read in place through the library, and damaged copies of
// its files.
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/zezediruz_raw/lynx_functions.h"
#include "platform/testing/test_data.h"

namespace {

constexpr const char* kFolder = "vendor-other/rainbow-indigo.raw";

// Binary mode keeps the bytes as stored on every platform. A file that cannot be opened gives an
// empty string and no error.
std::string Bytes(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

class LynxRealDataTest : public ::testing::Test {
 protected:
  // Without the test data the tests are skipped rather than failed. The files of this folder have
  // upper-case names, unlike those the other tests build.
  void SetUp() override {
    const auto folder = testing_support::test_data_path(kFolder);
    if (!folder) GTEST_SKIP() << "no test data";
    folder_ = *folder;
    ASSERT_EQ(library_.ReadFileOpen((folder_ + "/_HEADER.TXT").c_str(), kFormatZezedIruz),
              kStatusOk);
    request_.numberFromOne = 1;
  }
  // GoogleTest runs this after a skipped SetUp as well, so the close can come without an open
  // before it.
  void TearDown() override { library_.ReadFileClose(); }

  std::string folder_;
  dorax::DataFileLibrary library_;
  ReadRequest request_{};
};

TEST_F(LynxRealDataTest, HeaderGivesTheRunAsAcquired) {
  HeaderInfo header{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header, &request_), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3865);
  EXPECT_EQ(+header.lastScan, 3865);
  EXPECT_NEAR(+header.startTime, 200, 0.01);
  EXPECT_NEAR(+header.endTime, 779977, 0.5);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 0);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 5844313.5);
  // 3864 intervals over about 779.8 seconds give 4.955 per second.
  EXPECT_NEAR(+header.scanRate, 4.955, 0.0005);
  EXPECT_STREQ(header.dateText, "03-Dec-2011 18:34:05");
  EXPECT_STREQ(header.instrumentText, "ZQ");
  // These tags are present without text, so the strings are empty and not null.
  for (const char* text : {header.title, header.operatorName, header.miscText, header.commentText})
    EXPECT_STREQ(text, "");
  // "f,3" has no leading digits: its integer value is 0.
  EXPECT_EQ(+header.vialNumber, 0);
  // The path before the file name depends on where the test data lies, so only the name is looked
  // for.
  EXPECT_NE(std::string(header.channelSource).find("_FUNCTNS.INF"), std::string::npos);
  request_.timeUnit = kTimeUnitMinutes;
  ASSERT_EQ(library_.ReadHeaderInfo(&header, &request_), kStatusOk);
  EXPECT_NEAR(+header.startTime, 0.0033333, 1e-6);
  EXPECT_NEAR(+header.endTime, 12.99962, 1e-5);
}

// Compares the library's answers with the index bytes decoded separately here. Entry i is scan i +
// 1, and its time is stored in minutes, hence the factor 60000 for milliseconds.
TEST_F(LynxRealDataTest, EverySignalIsItsIndexEntry) {
  const std::string index = Bytes(folder_ + "/_FUNC001.IDX");
  const std::size_t count = index.size() / rawreader::kIndexEntrySize;
  // Checked before the loop, since an index that could not be read would give a count of 0 and the
  // loop would pass without comparing anything.
  ASSERT_EQ(count, 3865u);
  for (std::size_t i = 0; i < count; ++i) {
    const rawreader::RawIndexEntry entry = rawreader::RawIndexEntryFromBytes(
        reinterpret_cast<const unsigned char*>(index.data()) + i * rawreader::kIndexEntrySize);
    double value = -1;
    SignalPoint point{0, &value};
    request_.number = static_cast<std::int32_t>(i + 1);
    ASSERT_EQ(library_.ReadSignal(&point, &request_), kStatusOk) << i;
    ASSERT_DOUBLE_EQ(point.time, entry.retention_time * 60000.0) << i;
    ASSERT_DOUBLE_EQ(value, entry.tic) << i;
  }
}

// The folder's only function has data type 2, which is not decoded. The record fails, yet the
// signal of the same scan and the header still come from the index and the texts.
TEST_F(LynxRealDataTest, ChannelDataIsNotDecodedAndFailsItsScanOnly) {
  request_.number = 10;
  ScanRecord record{};
  EXPECT_EQ(library_.ReadRecord(&record, &request_), kStatusReadFailure);
  double value = 0;
  SignalPoint point{0, &value};
  EXPECT_EQ(library_.ReadSignal(&point, &request_), kStatusOk);
  HeaderInfo header{};
  EXPECT_EQ(library_.ReadHeaderInfo(&header, &request_), kStatusOk);
}

TEST_F(LynxRealDataTest, ChannelDataSetsNoMassStep) {
  std::ifstream input(folder_ + "/_FUNCTNS.INF", std::ios::binary);
  dorax::TLynxFunctsInfFile table;
  table.Parse(input);
  ASSERT_EQ(table.status, kStatusOk);
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(rawreader::data_type(table.records[0]), 2);
  // DBL_MIN is what remains when no function contributes a mass step, so it is compared exactly.
  EXPECT_EQ(table.massPrecision, DBL_MIN);
}

TEST_F(LynxRealDataTest, DamagedCopiesOfItsFilesGiveStatusCodesOnly) {
  // The files are read into memory and the damage is applied to these bytes. Each of the four is
  // damaged in turn, with the whole set passed along so that the folder stays complete.
  std::map<std::string, std::string> files;
  for (const char* name : {"_HEADER.TXT", "_FUNCTNS.INF", "_FUNC001.IDX", "_FUNC001.DAT"})
    files[name] = Bytes(folder_ + "/" + name);
  for (const auto& [name, bytes] : files)
    vendor_testing::CheckDamagedCopies(files, name, kFormatZezedIruz, "_HEADER.TXT");
}

}  // namespace
