// The exports of dorax32 as another deliverable calls them.
#include "datafiles/core/exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

class ExportsTest : public ::testing::Test {
 protected:
  // The exports take no handle, so what one test leaves open would still be open in the next.
  // Closing both sides here is harmless after a test that closed its own files, because a close
  // with nothing open answers kStatusOk. It runs while temp_ still exists, since members are
  // destroyed after TearDown.
  void TearDown() override {
    ReadFileClose();
    WriteFileClose();
  }
  testing_support::TempDir temp_;
};

TEST_F(ExportsTest, RevisionAndFormatRows) {
  char revision[16];
  // Compares pointers, not text: the call hands back the caller's own buffer.
  EXPECT_EQ(GetRevisionString(revision), revision);
  EXPECT_STREQ(revision, "Ver. 4.4");

  char name[40];
  char extension[12];
  std::int16_t flags = 0;
  ASSERT_EQ(GetSupportedFormatInfo(2, name, extension, &flags), 1);
  EXPECT_STREQ(name, "Shimadzu MS");
  EXPECT_STREQ(extension, ".d??");
  EXPECT_STREQ(extension + 5, ".d01");
  EXPECT_EQ(flags, 3);
  // Row 28 is the last one, so 29 is the first index past the end.
  EXPECT_EQ(GetSupportedFormatInfo(29, name, extension, &flags), 0);
}

TEST_F(ExportsTest, IdsWithoutAFormatAreRefused) {
  const std::string path = temp_.write("run.gal", "data");
  // Id 11 has a row in the format table but no class behind it, while 29 lies beyond the table.
  // Both end in the same answers.
  for (std::int16_t id : {11, 29}) {
    EXPECT_EQ(ReadFileOpen(path.c_str(), id), kStatusNoMemory) << id;
    EXPECT_EQ(WriteFileOpen(temp_.file("out").c_str(), id), kStatusNoMemory) << id;
    FormatInfo info{};
    EXPECT_EQ(GetFormatInfo(&info, id), kStatusNotImplemented) << id;
  }
}

TEST_F(ExportsTest, ReadsOfAnOpenFileRecordTheirOperationAndResetTheTimeUnit) {
  const std::string path = temp_.write("RUN1.TXT", "0.0\t1.0\n");
  ASSERT_EQ(ReadFileOpen(path.c_str(), kFormatAscii), kStatusOk);
  ReadRequest request{};
  // An arbitrary value that the read has to overwrite in the caller's own request.
  request.timeUnit = 7;
  HeaderInfo header{};
  EXPECT_EQ(ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(+request.operation, kOperationHeader);
  EXPECT_EQ(+request.timeUnit, kTimeUnitMilliseconds);
  // An ASCII table holds no scans: its object answers "not supported".
  ScanRecord record{};
  // The request is reused from the header read, so its operation has to change even though the
  // read itself is refused.
  EXPECT_EQ(ReadRecord(&record, &request), kStatusNotImplemented);
  EXPECT_EQ(+request.operation, kOperationRecord);

  // Opening again while open is fine, and closing twice too.
  EXPECT_EQ(ReadFileOpen(path.c_str(), kFormatAscii), kStatusOk);
  EXPECT_EQ(ReadFileClose(), kStatusOk);
  EXPECT_EQ(ReadFileClose(), kStatusOk);
  // With the file open this same call answered kStatusNotImplemented; once it is closed the answer
  // becomes a read failure.
  EXPECT_EQ(ReadRecord(&record, &request), kStatusReadFailure) << "nothing open";
}

TEST_F(ExportsTest, ClosingWithNothingOpenAnswersZero) {
  EXPECT_EQ(ReadFileClose(), kStatusOk);
  EXPECT_EQ(WriteFileClose(), kStatusOk);
}

TEST_F(ExportsTest, NetCdfFilesOpenThroughTheirFormatObjects) {
  // Four bytes carry the netCDF signature and nothing more, so the open below fails on content,
  // not on the name.
  const std::string path = temp_.write("run.cdf", "CDF\x01");
  EXPECT_EQ(ReadFileOpen(path.c_str(), kFormatNetCdfMs), kStatusReadFailure) << "truncated file";
  // No header and no points are written before the close, yet the result must open again for
  // reading.
  EXPECT_EQ(WriteFileOpen(temp_.file("out.cdf").c_str(), kFormatNetCdfGc), kStatusOk);
  EXPECT_EQ(WriteFileClose(), kStatusOk);
  EXPECT_EQ(ReadFileOpen(temp_.file("out.cdf").c_str(), kFormatNetCdfGc), kStatusOk);
  EXPECT_EQ(ReadFileClose(), kStatusOk);
}

TEST_F(ExportsTest, FindFileTypeLeavesThePathAlone) {
  const std::string written = temp_.write("RUN1.TXT", "0.0\t1.0\n");
  // A writable copy, kept apart from `written`, so that a change made in place would show in the
  // comparison below.
  char path[512];
  std::snprintf(path, sizeof path, "%s", written.c_str());
  EXPECT_EQ(FindFileType(path, 0), kFormatAscii);
  EXPECT_STREQ(path, written.c_str());
}

}  // namespace
