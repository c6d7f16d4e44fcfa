// Opening, dispatching and closing through the library state, with small formats of the test's own.
#include "datafiles/core/data_file_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

using dorax::TGenericFile;
using testing_support::request_from_one;

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

int g_live_objects = 0;  // format objects of the test formats not yet deleted
// The library creates and deletes the format objects itself, so the tests follow them through
// globals. This one counts the CloseRead calls of the direct format.
int g_direct_closes = 0;
std::string g_direct_path;
std::int16_t g_direct_close_write = kStatusOk;  // what the direct format's CloseWrite answers

// A stream format of three scans, 30 s apart from 90 s. A file whose first line is "unreadable"
// fails as a whole (status 1); a scan number outside 1..3 fails the request (status 3).
class ThreeScanFormat : public TGenericFile {
 public:
  ThreeScanFormat() { ++g_live_objects; }
  ~ThreeScanFormat() override { --g_live_objects; }

  // The 42 is a mark that the tests look for to know that this object answered.
  std::int16_t GetFormatInfo(FormatInfo* info) override {
    info->limit1 = 42;
    return kStatusOk;
  }
  // May run more than once on the same object: the first line is consumed only the first time. The
  // two failures last differently. An unreadable file is noted once and this method does not clear
  // it, while the scan number is judged anew from each request.
  std::istream& BindInputStream(std::istream& input) override {
    if (!parsed_) {
      std::getline(input, first_line_);
      parsed_ = true;
      if (first_line_ == "unreadable") status = kStatusReadFailure;
    }
    // The range is checked only while the status is good, so a failure of the file is not replaced
    // by an out-of-range answer. Header requests are exempt because they concern no single scan
    // and may carry number 0.
    if (status == kStatusOk && request->operation != kOperationHeader &&
        (request->number < 1 || request->number > 3))
      status = kStatusOutOfRange;
    return input;
  }
  // On a bad status the caller's record is returned untouched; otherwise it is cleared before it
  // is filled.
  ScanRecord& GetRecord(ScanRecord& record) override {
    if (status != kStatusOk) return record;
    record = ScanRecord{};
    record.scanNumber = request->number;
    // Scan 2 lies at 90000 + 30000 = 120000 ms. The divisor turns that into the unit asked for, so
    // scan 1 reads as 90 in seconds and as 1.5 in minutes.
    record.time =
        (90000.0 + 30000.0 * (request->number - 1)) / time_unit_divisor(request->timeUnit);
    return record;
  }
  // Writes through the caller's pointer, which must have room for at least one value.
  SignalPoint& GetSignal(SignalPoint& point) override {
    if (status == kStatusOk) point.values[0] = request->number;
    return point;
  }
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override {
    header.scanCount = 3;
    return header;
  }
  QuantInfo& GetQuantInfo(QuantInfo& info) override {
    status = kStatusReadFailure;  // this format has no quantitation
    return info;
  }
  PeakInfo& GetPeakInfo(PeakInfo& info) override { return info; }

  // Copies the title, so the caller's buffer need not last until the first write. A missing title
  // becomes an empty one.
  HeaderInfo& SetHeaderInfo(HeaderInfo& header) override {
    title_ = header.title != nullptr ? header.title : "";
    status = kStatusOk;
    return header;
  }
  // Nothing is written yet: the scan number is kept until WriteToStream puts it out, and a second
  // call before that would replace it.
  ScanRecord& SetRecord(ScanRecord& record) override {
    staged_ = record.scanNumber;
    status = kStatusOk;
    return record;
  }
  // The title line goes out once, ahead of the first scan. When no header was set it is still
  // written, as an empty line, so the file then begins with a line break.
  std::ostream& WriteToStream(std::ostream& output) override {
    if (!header_written_) output << title_ << "\n";
    header_written_ = true;
    output << "scan " << staged_ << "\n";
    return output;
  }

 private:
  bool parsed_ = false;
  std::string first_line_;
  std::string title_;
  bool header_written_ = false;
  int staged_ = 0;
};

// A direct format: it opens its file by path and answers reads itself.
class DirectFormat : public TGenericFile {
 public:
  DirectFormat() { ++g_live_objects; }
  ~DirectFormat() override { --g_live_objects; }
  // Keeps the path exactly as received, so a test can check its spelling, and opens nothing.
  std::int16_t OpenRead(const char* path) override {
    g_direct_path = path;
    return kStatusOk;
  }
  std::int16_t CloseRead() override {
    ++g_direct_closes;
    return kStatusOk;
  }
  // Accepts any path and creates no file, so only the answers of a direct output can be tested,
  // not its content.
  std::int16_t OpenWrite(const char*) override { return kStatusOk; }
  std::int16_t CloseWrite() override { return g_direct_close_write; }
  // The count 7 differs from the 3 of the stream format, so a test can see which of the two filled
  // the header.
  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest*) override {
    header->scanCount = 7;
    return kStatusOk;
  }
  // Echoes the number without a range check, so scan 5 succeeds here although the stream format
  // would refuse it.
  std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request) override {
    record->scanNumber = request->number;
    return kStatusOk;
  }
};

// ASCII (8) is served by the three-scan format, netCDF (9, 10) by the direct one; every other id by
// the library's own factory.
bool TestFactory(std::int16_t id, dorax::FormatObjects& objects, bool saturn_xms_present,
                 dorax::LibraryCache& libraries) {
  // True means that objects[0] has been filled. The other ids go to the real factory, which lets
  // the tests also cover ids that it does not serve.
  if (id == kFormatAscii) {
    objects[0] = std::make_unique<ThreeScanFormat>();
    return true;
  }
  if (id == kFormatNetCdfGc || id == kFormatNetCdfMs) {
    objects[0] = std::make_unique<DirectFormat>();
    return true;
  }
  return dorax::CreateFormatObject(id, objects, saturn_xms_present, libraries);
}

// Gives each test a small ASCII file and a closed library that builds the formats above.
class DataFileLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals outlive a fixture, so they are set back before each test; otherwise the counts would
    // depend on which tests ran earlier.
    g_live_objects = 0;
    g_direct_closes = 0;
    g_direct_path.clear();
    g_direct_close_write = kStatusOk;
    path_ = temp_.write("RUN1.TXT", "three scans\n");
  }

  testing_support::TempDir temp_;
  std::string path_;
  // Declared last and therefore destroyed first, before the temporary folder's object that the
  // open files lie in.
  dorax::DataFileLibrary library_{TestFactory};
};

TEST_F(DataFileLibraryTest, TimeUnitsAboveMinutesReadAsMillisecondsAndAreResetInTheRequest) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  // Scan 1 lies at 90000 ms, which is 90 s or 1.5 min. The units 3, 7 and 65535 are above minutes,
  // so they read as milliseconds and the request comes back with unit 0.
  struct Case {
    std::uint16_t unit;
    double time;
    std::uint16_t unit_after;
  } cases[] = {
      {0, 90000.0, 0}, {1, 90.0, 1},    {2, 1.5, 2},
      {3, 90000.0, 0}, {7, 90000.0, 0}, {65535, 90000.0, 0},
  };
  for (const Case& c : cases) {
    // The read may change timeUnit in the request, so each case needs a request of its own.
    ReadRequest request = request_from_one(1, c.unit);
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk) << c.unit;
    EXPECT_DOUBLE_EQ(+record.time, c.time) << c.unit;
    EXPECT_EQ(+request.timeUnit, c.unit_after) << c.unit;
  }
}

TEST_F(DataFileLibraryTest, EachReadRecordsItsOperationInTheRequest) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  double value = 0;
  // The lambdas capture nothing, so they convert to plain function pointers; the value buffer is
  // passed in for the reads that need one.
  struct Case {
    const char* name;
    std::int16_t (*read)(dorax::DataFileLibrary&, ReadRequest&, double*);
    std::uint16_t operation;
  } cases[] = {
      {"ReadHeaderInfo",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double*) {
         HeaderInfo header{};
         return l.ReadHeaderInfo(&header, &r);
       },
       kOperationHeader},
      {"ReadSignal",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double* v) {
         SignalPoint point{0, v};
         return l.ReadSignal(&point, &r);
       },
       kOperationSignal},
      {"ReadRecord",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double*) {
         ScanRecord record{};
         return l.ReadRecord(&record, &r);
       },
       kOperationRecord},
      {"ReadSEL",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double* v) {
         SignalPoint point{0, v};
         return l.ReadSEL(&point, &r);
       },
       kOperationSelectedIons},
      {"ReadSignalSequential",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double* v) {
         SignalPoint point{0, v};
         return l.ReadSignalSequential(&point, &r);
       },
       kOperationSequentialSignal},
      {"ReadQuantInfo",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double*) {
         QuantInfo info{};
         return l.ReadQuantInfo(&info, &r);
       },
       kOperationQuantitation},
      {"ReadPeakInfo",
       [](dorax::DataFileLibrary& l, ReadRequest& r, double*) {
         PeakInfo info{};
         return l.ReadPeakInfo(&info, &r);
       },
       kOperationPeak},
  };
  for (const Case& c : cases) {
    ReadRequest request = request_from_one(2);
    // The answer is ignored on purpose: this format fails quantitation, yet the operation must be
    // recorded there too.
    c.read(library_, request, &value);
    EXPECT_EQ(+request.operation, c.operation) << c.name;
  }
}

// Scan 9 leaves the out-of-range status in the format object, and the object itself does not clear
// it while reading. Unless the library resets it between reads, the valid scan 2 would fail as
// well.
TEST_F(DataFileLibraryTest, AnOutOfRangeReadDoesNotAnswerForTheNextRead) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  ScanRecord record{};
  ReadRequest beyond = request_from_one(9);
  EXPECT_EQ(library_.ReadRecord(&record, &beyond), kStatusOutOfRange);
  ReadRequest second = request_from_one(2);
  EXPECT_EQ(library_.ReadRecord(&record, &second), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 120000.0);
  EXPECT_EQ(+record.scanNumber, 2);
}

// The counterpart to the out-of-range case: the open succeeds, the reads answer a read failure,
// and this status must not be reset. The second read is the telling one, because the first line is
// not parsed again and the failure can come only from the kept status.
TEST_F(DataFileLibraryTest, AFailureOfTheFileItselfStays) {
  const std::string bad = temp_.write("bad.txt", "unreadable\n");
  ASSERT_EQ(library_.ReadFileOpen(bad.c_str(), kFormatAscii), kStatusOk);
  for (int number : {1, 2}) {
    ScanRecord record{};
    ReadRequest request = request_from_one(number);
    EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusReadFailure) << number;
  }
}

// GetQuantInfo sets a read failure on the object. If it stayed there it would look like a failure
// of the whole file, and later reads of scans would be refused.
TEST_F(DataFileLibraryTest, TheQuantitationStatusIsClearedOnceAnswered) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  QuantInfo info{};
  ReadRequest request = request_from_one(1);
  EXPECT_EQ(library_.ReadQuantInfo(&info, &request), kStatusReadFailure);
  EXPECT_EQ(library_.read_context().objects[0]->status, kStatusOk);
}

TEST_F(DataFileLibraryTest, TheHeaderIsClearedBeforeTheFormatFillsIt) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  HeaderInfo header;
  // The format sets only scanCount. With each byte at 0x5A beforehand, a zero title, start time or
  // option can come only from the library's clearing.
  std::memset(&header, 0x5A, sizeof header);
  ReadRequest request = request_from_one(0);
  EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.title, nullptr);
  EXPECT_EQ(+header.startTime, 0.0);
  EXPECT_EQ(+header.option2, 0);
}

TEST_F(DataFileLibraryTest, OpeningWhileOpenClosesThePreviousFile) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  // Each open makes a new object, so a count of 1 shows that the previous one was deleted.
  EXPECT_EQ(g_live_objects, 1);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatNetCdfMs), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  EXPECT_EQ(g_direct_closes, 1) << "the direct file was closed by its format";
  EXPECT_EQ(g_live_objects, 1);

  // An output still open is flushed and closed by the next write open.
  const std::string first = temp_.file("first.txt");
  ASSERT_EQ(library_.WriteFileOpen(first.c_str(), kFormatAscii), kStatusOk);
  ScanRecord record{};
  record.scanNumber = 4;
  ASSERT_EQ(library_.WriteRecord(&record), kStatusOk);
  ASSERT_EQ(library_.WriteFileOpen(temp_.file("second.txt").c_str(), kFormatAscii), kStatusOk);
  // The file is complete although WriteFileClose was not called for it. No header was filled in,
  // so the title line is empty.
  EXPECT_EQ(temp_.read("first.txt"), "\nscan 4\n");
  // One object belongs to the open input and one to the open output: the two contexts are
  // independent, and a write open leaves the reader alone.
  EXPECT_EQ(g_live_objects, 2);
  EXPECT_EQ(library_.ReadFileClose(), kStatusOk);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  EXPECT_EQ(g_live_objects, 0);
}

TEST_F(DataFileLibraryTest, ClosingWithNothingOpenAnswersZero) {
  EXPECT_EQ(library_.ReadFileClose(), kStatusOk);
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  // A repeated close must not take the context for an open one.
  EXPECT_EQ(library_.ReadFileClose(), kStatusOk);
}

TEST_F(DataFileLibraryTest, TheCallersPathKeepsItsCase) {
  // A writable buffer, so that any change the library made to the caller's text in place would
  // show in the comparisons.
  char path[512];
  std::snprintf(path, sizeof path, "%s", path_.c_str());
  ASSERT_EQ(library_.ReadFileOpen(path, kFormatAscii), kStatusOk);
  EXPECT_STREQ(path, path_.c_str());
  ASSERT_EQ(library_.ReadFileOpen(path, kFormatNetCdfGc), kStatusOk);
  EXPECT_EQ(g_direct_path, path_) << "the direct format is given the path as the caller wrote it";
  EXPECT_EQ(library_.WriteFileOpen(path, kFormatAscii), kStatusOk);
  EXPECT_STREQ(path, path_.c_str());
}

// A file is open at the start, so the first failing open also has to close it. Later cases begin
// from the closed state that the previous failure left.
TEST_F(DataFileLibraryTest, AFailedOpenLeavesTheContextClosed) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  struct Case {
    std::string path;
    std::int16_t id;
    std::int16_t answer;
  } cases[] = {
      {temp_.file("missing.txt"), kFormatAscii, kStatusReadFailure},
      {path_, kFormatGalaxy, kStatusNoMemory},
      {path_, kFormatCount, kStatusNoMemory},
      {path_, -1, kStatusNoMemory},
      {path_, 4, kStatusReadFailure},  // needs companion files
  };
  for (const Case& c : cases) {
    // The answers tell two failures apart: a file that cannot be opened is a read failure, while
    // an id for which no object is created answers kStatusNoMemory, even if the path is good.
    EXPECT_EQ(library_.ReadFileOpen(c.path.c_str(), c.id), c.answer) << c.id;
    EXPECT_EQ(library_.read_context().formatId, 0) << c.id;
    for (const auto& object : library_.read_context().objects) EXPECT_EQ(object, nullptr) << c.id;
    for (const auto& stream : library_.read_context().streams) EXPECT_EQ(stream, nullptr) << c.id;
  }
  // Covers the file opened at the start as well as the object of the missing file, which may have
  // been created before its open failed.
  EXPECT_EQ(g_live_objects, 0);
  ScanRecord record{};
  ReadRequest request = request_from_one(1);
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusReadFailure);
}

TEST_F(DataFileLibraryTest, TheOpenStampsTheFilesCreationTime) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  const TGenericFile& object = *library_.read_context().objects[0];
  // The match refers into this string, so it must be a named copy that lives as long as the match.
  const std::string text = object.dateText;
  std::smatch match;
  ASSERT_TRUE(
      std::regex_match(text, match, std::regex(R"(([A-Z][a-z]{2}) (\d\d) \d\d:\d\d:\d\d (\d{4}))")))
      << text;
  // Day and year in the text must agree with the broken-down time; tm_year counts from 1900, so
  // 2024 is held as 124.
  EXPECT_EQ(std::stoi(match[2].str()), object.creationTime.tm_mday);
  EXPECT_EQ(std::stoi(match[3].str()), object.creationTime.tm_year + 1900);
}

TEST_F(DataFileLibraryTest, DirectFormatsAreDrivenByTheirOwnOperations) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatNetCdfMs), kStatusOk);
  ScanRecord record{};
  // Scan 5 does not exist for the three-scan format, so success shows that the direct format
  // answered without any stream.
  ReadRequest request = request_from_one(5);
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
  EXPECT_EQ(+record.scanNumber, 5);
  double value = 0;
  SignalPoint point{0, &value};
  EXPECT_EQ(library_.ReadSignalSequential(&point, &request), kStatusReadFailure)
      << "sequential reads have no direct way";

  // netCDF GC scans are not read directly; without a stream the stream way fails.
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatNetCdfGc), kStatusOk);
  // The same class would answer this read, as it did for netCDF MS above, so the failure shows
  // that the library chooses the direct way by format id and by operation.
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusReadFailure);
  HeaderInfo header{};
  // For the same id the header is read directly, and the 7 shows that it came from the direct
  // format.
  EXPECT_EQ(library_.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(+header.scanCount, 7);
}

TEST_F(DataFileLibraryTest, FormatInfoAnswersForTheOpenFileElseForTheId) {
  FormatInfo info{};
  // With nothing open the id decides, and an object is made only for the length of the call.
  EXPECT_EQ(library_.GetFormatInfo(&info, kFormatGalaxy), kStatusNotImplemented);
  EXPECT_EQ(library_.GetFormatInfo(&info, kFormatAscii), kStatusOk);
  EXPECT_EQ(+info.limit1, 42);
  EXPECT_EQ(library_.read_context().objects[0], nullptr) << "the temporary object is gone";
  EXPECT_EQ(g_live_objects, 0);

  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  // Cleared so that the 42 checked next cannot be left over from the earlier call.
  info = FormatInfo{};
  // Galaxy could not answer above, so success here means that the open ASCII object answered and
  // the id was ignored.
  EXPECT_EQ(library_.GetFormatInfo(&info, kFormatGalaxy), kStatusOk);
  EXPECT_EQ(+info.limit1, 42);
  EXPECT_NE(library_.read_context().objects[0], nullptr) << "the open file stays open";
}

TEST_F(DataFileLibraryTest, WritesStageThenWriteWithTheHeaderFirst) {
  ScanRecord record{};
  HeaderInfo header{};
  // A writable array, since the header's title field does not take a string literal.
  char title[] = "blank run";
  header.title = title;
  EXPECT_EQ(library_.WriteRecord(&record), kStatusWriteFailure) << "nothing open";
  EXPECT_EQ(library_.FillHeaderInfo(&header), kStatusWriteFailure) << "nothing open";

  ASSERT_EQ(library_.WriteFileOpen(temp_.file("out.txt").c_str(), kFormatAscii), kStatusOk);
  // The header is filled before the first record because the title line is written only once,
  // ahead of the first scan.
  EXPECT_EQ(library_.FillHeaderInfo(&header), kStatusOk);
  for (int number : {1, 2}) {
    record.scanNumber = number;
    EXPECT_EQ(library_.WriteRecord(&record), kStatusOk);
  }
  EXPECT_EQ(library_.WriteFileClose(), kStatusOk);
  // Two records were written but the title appears once, and each record was written out before
  // the next one replaced the staged number.
  EXPECT_EQ(temp_.read("out.txt"), "blank run\nscan 1\nscan 2\n");
  EXPECT_EQ(library_.WriteFileOpen(temp_.file("no/such/folder/out.txt").c_str(), kFormatAscii),
            kStatusWriteFailure);
  EXPECT_EQ(library_.write_context().objects[0], nullptr);
}

// The close answer of the format has to reach the caller, since it may be the first sign that an
// output is incomplete. The context is cleared in both cases, so a failed close cannot be repeated
// on the same object.
TEST_F(DataFileLibraryTest, ADirectOutputThatFailsToCloseIsAFailedWrite) {
  for (std::int16_t close_answer : {kStatusOk, kStatusWriteFailure}) {
    g_direct_close_write = close_answer;
    ASSERT_EQ(library_.WriteFileOpen(temp_.file("out.cdf").c_str(), kFormatNetCdfMs), kStatusOk);
    EXPECT_EQ(library_.WriteFileClose(), close_answer);
    EXPECT_EQ(library_.write_context().objects[0], nullptr);
    EXPECT_EQ(library_.write_context().formatId, 0);
  }
}

// A file is open, so the refusals come from the null pointers and not from a closed context. A
// null path is answered like a file that cannot be read.
TEST_F(DataFileLibraryTest, MissingRecordsOrRequestsAreRefused) {
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatAscii), kStatusOk);
  ScanRecord record{};
  ReadRequest request = request_from_one(1);
  EXPECT_EQ(library_.ReadRecord(nullptr, &request), kStatusReadFailure);
  EXPECT_EQ(library_.ReadRecord(&record, nullptr), kStatusReadFailure);
  EXPECT_EQ(library_.ReadFileOpen(nullptr, kFormatAscii), kStatusReadFailure);
}

}  // namespace
