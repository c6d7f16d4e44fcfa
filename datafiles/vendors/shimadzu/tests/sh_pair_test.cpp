// A Shimadzu run through the library's exports: the record file found from its directory file and
// the directory file from its record file, their header texts and timing, and damaged copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/core/companion_files.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/shimadzu/sh_dir_file.h"
#include "datafiles/vendors/shimadzu/sh_record_file.h"
#include "datafiles/vendors/shimadzu/tests/sh_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::DataFileLibrary;
using sh_testing::BuildDirectoryFile;
using sh_testing::BuildRecordFile;
using sh_testing::DirectoryTexts;
using sh_testing::Scan;
using testing_support::TempDir;

// A record file of `count` scans 2 s apart, each scan's total 100 x its number.
std::string RecordOf(int count) {
  std::vector<Scan> scans;
  // Scan i is stamped 200 * i in units of 10 ms, so three scans lie at 2, 4 and 6 s with totals
  // 100, 200 and 300.
  for (int i = 1; i <= count; ++i)
    scans.push_back({static_cast<std::uint32_t>(200 * i),
                     static_cast<std::uint32_t>(100 * i),
                     1,
                     {{1000, 5}},
                     static_cast<std::uint32_t>(i)});
  return BuildRecordFile(scans);
}

// Sets only the name of the record file; the other texts keep the fixture's defaults, which the
// header checks below rely on.
DirectoryTexts Naming(const std::string& record_name) {
  DirectoryTexts texts;
  texts.recordName = record_name;
  return texts;
}

// The scan count of the run the library opened at `path`; -1 when it did not open.
int OpenedScans(DataFileLibrary& library, const std::string& path) {
  // Both failures give -1, a count no run can have, so a failed open can't pass for one of the
  // expected files.
  if (library.ReadFileOpen(path.c_str(), kFormatShimadzu) != kStatusOk) return -1;
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  if (library.ReadHeaderInfo(&header, &request) != kStatusOk) return -1;
  return header.scanCount;
}

TEST(ShPairTest, ARecordFileFindsItsDirectoryInAnyCase) {
  TempDir temp;
  const std::string record = temp.write("run.r01", RecordOf(3));
  // The stored record name is empty, so the pair can only be found from the record file's own
  // name, and both stem and extension differ in case.
  temp.write("RUN.D01", BuildDirectoryFile(Naming("")));
  DataFileLibrary library;
  ASSERT_EQ(library.ReadFileOpen(record.c_str(), kFormatShimadzu), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  request.timeUnit = kTimeUnitSeconds;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_STREQ(header.title, "Sample title");
  EXPECT_STREQ(header.operatorName, "operator");
  EXPECT_STREQ(header.commentText, "a comment");
  EXPECT_STREQ(header.miscText, "free");
  // The directory fixture holds "01/02/26", so this value shows which of the two dates wins.
  EXPECT_STREQ(header.dateText, "12/05/26 10:20") << "the record file's date";
  // Opened as a pair, the source is the directory file's path as spelled on disk; a directory
  // object read alone gives its first FIX text instead.
  EXPECT_STREQ(header.channelSource, temp.file("RUN.D01").c_str());
  ASSERT_NE(+header.channels, nullptr);
  EXPECT_EQ(header.channels[0], 102);
  EXPECT_DOUBLE_EQ(+header.startTime, 2);
  EXPECT_DOUBLE_EQ(+header.endTime, 6);
  // Three scans from 2 to 6 s make (3 - 1) / (6 - 2) = 0.5 scans per second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 0.5);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 300);
  EXPECT_EQ(+header.formatId, kFormatShimadzu);
}

// Every record file has a different scan count, so the count tells which file was opened: 2 means
// the bare name was followed, 4 that it matched without regard to case, and 1 that the sibling
// dir.r01 was taken instead.
TEST(ShPairTest, ADirectoryFileOpensTheRecordFileItNamesOnlyBesideIt) {
  TempDir temp;
  std::filesystem::create_directory(temp.file("sub"));
  temp.write("dir.r01", RecordOf(1));        // the sibling
  temp.write("named.r05", RecordOf(2));      // a bare name beside the directory
  temp.write("run.r01", RecordOf(4));        // found without regard to case
  temp.write("sub/inner.r01", RecordOf(5));  // in a folder below
  // Stored as a full path in the last case; the file exists, yet the sibling's count is expected
  // because the name is not a bare one.
  const std::string outside = temp.file("sub/outside.r01");
  temp.write("sub/outside.r01", RecordOf(6));
  struct Case {
    std::string stored;
    int scans;
  } cases[] = {
      {"named.r05", 2},     {"RUN.R01", 4},        {"", 1},
      {"missing.r01", 1},   {"../dir.r01", 1},     {"..", 1},
      {"sub/inner.r01", 1}, {"sub\\inner.r01", 1}, {outside, 1},
  };
  for (const Case& c : cases) {
    // The same directory file is rewritten for each case and read by a new library, so no earlier
    // pairing can carry over.
    temp.write("dir.d01", BuildDirectoryFile(Naming(c.stored)));
    DataFileLibrary library;
    EXPECT_EQ(OpenedScans(library, temp.file("dir.d01")), c.scans) << c.stored;
  }
}

TEST(ShPairTest, NamedPathsOpenTheRecordFileAloneWithoutADirectory) {
  TempDir temp;
  const std::string record = temp.write("run.r01", RecordOf(2));
  // An empty directory path and a path to a file that does not exist must behave alike.
  for (const std::string& directory : {std::string(), temp.file("missing.d01")}) {
    // Two fixed-size slots, the record path first and the directory path second. The zero fill
    // ends both strings and leaves the second one empty when there is no directory.
    std::vector<char> paths(2 * dorax::kPathSlotSize, '\0');
    record.copy(paths.data(), record.size());
    directory.copy(paths.data() + dorax::kPathSlotSize, directory.size());
    DataFileLibrary library;
    ASSERT_EQ(library.ReadFileOpenWithPaths(paths.data(), kFormatShimadzu), kStatusOk) << directory;
    ReadRequest request{};
    HeaderInfo header{};
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk) << directory;
    EXPECT_EQ(+header.scanCount, 2) << directory;
    // Null texts and channels show that no directory took part, while the scan count still comes
    // from the record file.
    EXPECT_EQ(+header.title, nullptr) << directory;
    EXPECT_EQ(+header.channels, nullptr) << directory;
  }
}

// A directory object that notes the request it is bound with.
struct NotingDirectory : dorax::TShDirFile {
  std::istream& BindInputStream(std::istream& input) override {
    // Noted before the base class reads, so a bind counts even if that read fails; 0 stands for a
    // bind without a request.
    operations.push_back(request == nullptr ? 0 : request->operation);
    return TShDirFile::BindInputStream(input);
  }
  std::vector<int> operations;
};

bool NotingFactory(std::int16_t id, dorax::FormatObjects& objects, bool, dorax::LibraryCache&) {
  if (id != kFormatShimadzu) return false;
  // The record file goes into slot 0 and the directory into slot 1, where the test below looks for
  // it.
  objects[0] = std::make_unique<dorax::TShRecordFile>();
  objects[1] = std::make_unique<NotingDirectory>();
  return true;
}

TEST(ShPairTest, TheDirectoryIsBoundWithAHeaderRequest) {
  TempDir temp;
  const std::string record = temp.write("run.r01", RecordOf(2));
  temp.write("run.d01", BuildDirectoryFile(Naming("")));
  DataFileLibrary library(NotingFactory);
  ASSERT_EQ(library.ReadFileOpen(record.c_str(), kFormatShimadzu), kStatusOk);
  ReadRequest request{};
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  // The cast to a reference throws if slot 1 holds another type, so the test can't go on with the
  // wrong object.
  const auto& directory = dynamic_cast<const NotingDirectory&>(*library.read_context().objects[1]);
  // One open and one header read give exactly two binds, both as header operations, though the
  // caller's request never sets an operation.
  EXPECT_EQ(directory.operations, (std::vector<int>{kOperationHeader, kOperationHeader}));
  EXPECT_EQ(directory.request, &request);
}

TEST(ShPairTest, AFailedScanReadLeavesTheHeaderReadSound) {
  TempDir temp;
  std::vector<Scan> scans = {{100, 1, 1, {{1000, 5}}}, {200, 2, 1, {{1000, 5}}}};
  // The first record now claims 101 points but holds one: 32 + 101 * 6 = 638 bytes, where the next
  // record starts after 38.
  scans[0].extraCount = 100;  // points past the next record
  const std::string record = temp.write("run.r01", BuildRecordFile(scans));
  DataFileLibrary library;
  ASSERT_EQ(library.ReadFileOpen(record.c_str(), kFormatShimadzu), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  ScanRecord scan{};
  HeaderInfo header{};
  // Scan 1 fails on its points and scan 3 on its number, as the run has two; after either one the
  // header must still read.
  for (std::int32_t number : {1, 3}) {
    request.number = number;
    EXPECT_NE(library.ReadRecord(&scan, &request), kStatusOk) << number;
    EXPECT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk) << number;
    EXPECT_EQ(+header.scanCount, 2) << number;
  }
}

TEST(ShPairTest, DamagedFilesAnswerWithStatusCodes) {
  std::vector<Scan> scans;
  for (std::uint32_t i = 0; i < 12; ++i) {
    Scan s;
    s.time10 = 100 * i;
    s.tic = 50 * i;
    // The types cycle through 1, 12 and 2, so points of six, ten and four bytes all occur in one
    // file.
    s.type = static_cast<std::uint16_t>(i % 3 == 0 ? 1 : i % 3 == 1 ? 12 : 2);
    // The first point of each scan has abundance 0, so dropping points is exercised along with
    // keeping them.
    for (std::uint16_t m = 0; m < 20; ++m)
      s.points.push_back({static_cast<std::uint16_t>(800 + 20 * m), 9u * m});
    scans.push_back(s);
  }
  vendor_testing::CheckDamagedCopies(BuildRecordFile(scans), kFormatShimadzu, "run.r01");
  vendor_testing::CheckDamagedCopies(BuildDirectoryFile(Naming("run.r01")), kFormatShimadzu,
                                     "run.d01");
}

}  // namespace
