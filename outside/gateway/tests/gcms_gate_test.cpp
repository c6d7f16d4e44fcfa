// The gateway stand-in: mzXML and mzData runs written by the tests, through its exports.
#include "outside/gateway/gcms_gate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outside/gateway/tests/mz_run_writer.h"
#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"

namespace {

// Writes mzXML and mzData documents to a temporary directory, reads them back through the
// gateway's exported calls and compares points, times and result codes with values worked out by
// hand. The fixture holds the directory, a description buffer and one context shared by the scan
// reads of a test. Its helpers turn a failed open into handle 0 and a failed scan read into an
// empty optional, so the tests can state failures as plain expectations. Many cases take the same
// three-scan run and alter one spot in it, which ties a failure to one rule.
constexpr int kMzRunType = 19;

// Three MS level 1 scans with MS/MS scans between them, some nested in their parent. The first
// three masses fall on m/z 45, 46, 46 with the offset 0.351.
std::vector<WrittenScan> three_scan_run() {
  const std::vector<double> masses = {45.6, 45.9, 46.2, 100.25, 150.5};
  std::vector<WrittenScan> scans;
  for (int k = 0; k < 3; ++k) {
    WrittenScan scan;
    // The level 1 scans lie at 60, 61.5 and 63 seconds, and they stand at indices 0, 2 and 4 of
    // the list because an MS/MS scan follows each.
    scan.seconds = 60 + 1.5 * k;
    scan.masses = masses;
    // The first abundance differs from scan to scan, so reading the wrong one shows up in the
    // points.
    scan.abundances = {10.0 + k, 20, 30, 400, 5000.5};
    scans.push_back(scan);
    WrittenScan msms;
    msms.level = 2;
    msms.seconds = scan.seconds + 0.5;
    msms.masses = {77.0, 91.0};
    msms.abundances = {1e6, 2e6};
    // Only the middle MS/MS scan is nested, so one document covers both layouts.
    msms.nested = k == 1;
    scans.push_back(msms);
  }
  return scans;
}

struct Point {
  int mz;
  float abundance;
  // Abundances are compared exactly, which works because the tests choose values that a float
  // holds without rounding, such as 5000.5.
  bool operator==(const Point&) const = default;
};

class GatewayTest : public ::testing::Test {
 protected:
  // Handles live in the gateway and not in the fixture, so those a test leaves open are released
  // here.
  void TearDown() override { CleanOnexitXclbr(); }

  // Reads the header of the file at `path` into `data`.
  int Header(const std::string& path, DataFileContext& data) {
    // The context stores only the pointer, so the string must outlive its use through the context.
    data.path = path.c_str();
    return read_gcmsObjHeader(&data, kMzRunType, description, sizeof description);
  }
  int Open(const std::string& path) {
    // A start value that neither outcome may leave behind: the checks below show that the open
    // sets the handle on failure as well as on success.
    int handle = -7;
    if (open_gcmsObj(&handle, kMzRunType, path.c_str()) != 0) {
      EXPECT_EQ(handle, 0);
      return 0;
    }
    EXPECT_GT(handle, 0);
    return handle;
  }
  // The points of scan `scan`, or nothing when the read fails.
  std::optional<std::vector<Point>> Points(int handle, int scan) {
    // The offset has to be set before the read, since it decides which integer m/z a mass falls
    // on.
    data->mass_defect_offset = 0.351;
    if (read_gcmsObjScan(data.get(), handle, scan) != 0) return std::nullopt;
    std::vector<Point> points;
    for (int k = 0; k < data->point_count; ++k)
      points.push_back({data->mz_list[k], data->abundance_list[k]});
    return points;
  }

  testing_support::TempDir dir;
  char description[64] = {};
  std::unique_ptr<DataFileContext> data = std::make_unique<DataFileContext>();
};

TEST_F(GatewayTest, EveryEncodingOfTheRunGivesTheSamePoints) {
  const auto scans = three_scan_run();
  // Between them the four files cover both formats, both precisions, both byte orders and plain as
  // well as compressed data.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"plain64.mzXML", mzxml_document(scans, {64, false})},
      {"zlib32.mzXML", mzxml_document(scans, {32, true})},
      {"big32.mzData", mzdata_document(scans, 32, true)},
      {"little64.mzData.xml", mzdata_document(scans, 64, false)},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    const std::string path = dir.write(name, text);
    DataFileContext header;
    ASSERT_EQ(Header(path, header), 0);
    EXPECT_EQ(header.scan_count, 3) << "the MS/MS scans are passed over";
    EXPECT_DOUBLE_EQ(header.first_time, 1.0);
    // 63 seconds is the last level 1 scan; the MS/MS scan at 63.5 must not move the end of the
    // run.
    EXPECT_DOUBLE_EQ(header.last_time, 63.0 / 60);
    const int handle = Open(path);
    ASSERT_GT(handle, 0);
    for (int k = 0; k < 3; ++k) {
      // The masses 45.9 and 46.2 become 46.251 and 46.551 with the offset, both truncated to 46,
      // so their abundances 20 and 30 are summed to 50. Five masses therefore give four points.
      const std::vector<Point> expected = {{45, 10.0f + k}, {46, 50}, {100, 400}, {150, 5000.5f}};
      EXPECT_EQ(Points(handle, k), expected) << k;
      EXPECT_DOUBLE_EQ(data->scan_time, (60 + 1.5 * k) / 60) << k;
    }
    EXPECT_FALSE(Points(handle, 3)) << "only three level 1 scans";
    EXPECT_FALSE(Points(handle, -1));
    EXPECT_EQ(close_gcmsObj(handle), 0);
  }
}

TEST_F(GatewayTest, ScanStopsAtTheCapacityAndAtMass2000) {
  WrittenScan scan;
  for (int i = 0; i < 2500; ++i) {
    scan.masses.push_back(3.0 + i);  // 3 .. 2502
    scan.abundances.push_back(100);
  }
  const int handle = Open(dir.write("long.mzXML", mzxml_document({scan}, {32, false})));
  ASSERT_GT(handle, 0);
  struct Case {
    int capacity;
    int points;
    int last_mz;
  };
  // With a capacity of 500 the points run from m/z 3 to 502. In the other two cases the mass of
  // 2000 ends the scan first, which leaves 3 to 1999, that is 1997 points.
  for (const Case& c : {Case{500, 500, 502}, Case{0, 1997, 1999}, Case{2000, 1997, 1999}}) {
    data->capacity = c.capacity;
    ASSERT_TRUE(Points(handle, 0)) << c.capacity;
    EXPECT_EQ(data->point_count, c.points) << c.capacity;
    EXPECT_EQ(data->mz_list[data->point_count - 1], c.last_mz) << c.capacity;
  }
}

TEST_F(GatewayTest, PointsThatAreNoNumbersAreSkipped) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> masses;
    std::vector<double> abundances;
    std::vector<Point> expected;
  };
  // A value that is not finite drops its own point only: in the first case 45.9 and 46.2 still
  // meet at m/z 46 and sum to 5 across the gap. The mass 1e308 is finite and above the limit of
  // 2000, so it ends the scan and 47 is not reached.
  const std::vector<Case> cases = {
      {"mass not a number", {45.9, kNaN, 46.2, 47.0}, {2, 7, 3, 4}, {{46, 5}, {47, 4}}},
      {"infinite mass", {45.0, kInf, 47.0}, {2, 7, 4}, {{45, 2}, {47, 4}}},
      {"abundance not a number", {45.0, 45.2, 46.0}, {2, kNaN, 4}, {{45, 2}, {46, 4}}},
      {"infinite abundance", {45.0, 45.2, 46.0}, {2, kInf, 4}, {{45, 2}, {46, 4}}},
      {"mass beyond every m/z", {45.0, 1e308, 47.0}, {2, 7, 4}, {{45, 2}}},
  };
  for (const Case& c : cases) {
    WrittenScan scan;
    scan.masses = c.masses;
    scan.abundances = c.abundances;
    // Written with 64 bits because 1e308 does not fit a 32-bit float and would turn into the
    // infinite case.
    const int handle = Open(dir.write("points.mzXML", mzxml_document({scan}, {64, false})));
    ASSERT_GT(handle, 0) << c.name;
    EXPECT_EQ(Points(handle, 0), c.expected) << c.name;
  }
}

TEST_F(GatewayTest, DescriptionIsTheSampleNameElseTheFileNameCutToTheCapacity) {
  const auto scans = three_scan_run();
  struct Case {
    std::string name;
    std::string text;
    int capacity;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"named.mzData", mzdata_document(scans, 32, false, "Sample 7"), 64, "Sample 7"},
      {"unnamed.mzData", mzdata_document(scans, 32, false), 64, "unnamed.mzData"},
      {"run12.mzXML", mzxml_document(scans, {}), 64, "run12.mzXML"},
      {"run12.mzXML", mzxml_document(scans, {}), 6, "run12"},
  };
  for (const Case& c : cases) {
    DataFileContext header;
    const std::string path = dir.write(c.name, c.text);
    header.path = path.c_str();
    // The capacity includes the terminating zero: with 6 the name "run12.mzXML" is cut to the five
    // characters "run12".
    ASSERT_EQ(read_gcmsObjHeader(&header, kMzRunType, description, c.capacity), 0) << c.name;
    EXPECT_EQ(std::string(description), c.expected) << c.name;
  }
}

// A document of the three-scan run with `from` replaced by `to` once.
std::string changed(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced, so a change to a scan's attributes or peaks hits scan
  // 0. If `from` is missing the text stays intact, and a case that expects damage then fails.
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(GatewayTest, DamagedDocumentsAndScansFail) {
  const auto scans = three_scan_run();
  const std::string plain = mzxml_document(scans, {32, false});
  // Index 4 of the written list is the third level 1 scan, which is why these cases name scan 2 as
  // the bad one.
  auto short_scan = scans;
  short_scan[4].stated_count = 6;  // 5 pairs decoded
  auto long_zlib = scans;
  // Four pairs of 32-bit values take 32 bytes, but the stream holds 40, so it does not end within
  // the expected size.
  long_zlib[4].stated_count = 4;  // the stream inflates to 5 pairs
  auto long_mzdata = scans;
  long_mzdata[4].stated_count = 7;
  // The file really exists and holds a level 1 scan, so an entity that was fetched would add a
  // scan to the run.
  dir.write("outside.xml", "<scan num=\"99\" msLevel=\"1\" peaksCount=\"0\"/>");
  const std::string entity =
      "<!DOCTYPE mzXML [<!ENTITY outside SYSTEM \"" + dir.file("outside.xml") + "\">]>\n";
  struct Case {
    const char* name;
    std::string text;
    int header;      // the header's result
    int scan_count;  // when it reads
    int bad_scan;    // the level 1 scan whose read fails; -1 none
  };
  // Two kinds of damage are told apart. A document that is malformed, has another root or declares
  // an entity fails at the header. A fault within one scan leaves the header and the count of 3
  // intact and fails only the read of that scan. The DTD named in one case does not exist, and the
  // run must read all the same.
  const std::vector<Case> cases = {
      {"not well-formed", changed(plain, "</msRun>", "</msRun"), -1, 0, -1},
      {"unclosed scan", changed(plain, "</scan>", ""), -1, 0, -1},
      {"other root", changed(changed(plain, "<mzXML ", "<mzML "), "</mzXML>", "</mzML>"), -1, 0,
       -1},
      {"external entity", mzxml_document(scans, {}, entity, "&outside;\n"), -1, 0, -1},
      {"external DTD only", mzxml_document(scans, {}, "<!DOCTYPE mzXML SYSTEM \"none.dtd\">\n"), 0,
       3, -1},
      {"base64 short of peaksCount", mzxml_document(short_scan, {32, false}), 0, 3, 2},
      {"zlib beyond peaksCount", mzxml_document(long_zlib, {32, true}), 0, 3, 2},
      {"character outside base64", changed(plain, "</peaks>", "*</peaks>"), 0, 3, 0},
      {"intensity-only content", changed(plain, "m/z-int", "int"), 0, 3, 0},
      {"16-bit precision", changed(plain, "precision=\"32\"", "precision=\"16\""), 0, 3, 0},
      {"little-endian mzXML", changed(plain, "network", "little"), 0, 3, 0},
      {"bad retention time", changed(plain, "PT60S", "60 s"), 0, 3, 0},
      {"mzData array longer than stated", mzdata_document(long_mzdata, 32, true), 0, 3, 2},
      {"mzData without endian", changed(mzdata_document(scans, 32, true), "endian=\"big\"", ""), 0,
       3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mzData cases are saved under this name too, since the reader goes by the root element.
    const std::string path = dir.write("damaged.mzXML", c.text);
    DataFileContext header;
    ASSERT_EQ(Header(path, header), c.header);
    const int handle = Open(path);
    if (c.header != 0) {
      EXPECT_EQ(handle, 0) << "the open fails with the header";
      continue;
    }
    EXPECT_EQ(header.scan_count, c.scan_count);
    ASSERT_GT(handle, 0);
    // The neighbours of a bad scan must still read, so the whole run is checked and not just the
    // damaged scan.
    for (int k = 0; k < c.scan_count; ++k)
      EXPECT_EQ(Points(handle, k).has_value(), k != c.bad_scan) << k;
  }
}

TEST_F(GatewayTest, TimesThatAreNoRetentionTimesAreFilledAndBackwardScansFail) {
  constexpr double kNone = -1;  // the scan's read fails
  struct Case {
    const char* name;
    bool mzdata;
    std::vector<const char*> times;  // as written; nullptr: none stated
    int header;
    double first;
    double last;
    std::vector<double> minutes;  // of each scan as read
  };
  // About 1e306 days still fits a double, but multiplying by 86400 seconds overflows to infinity.
  // The duration therefore parses, and it is the range check on the time that rejects it.
  const std::string days_beyond_double = "P" + std::string(306, '9') + "D";
  // Filling works on minutes. With 1, none, 2 and 2.5 the gap becomes 1.5, halfway between its
  // neighbours. A missing first time before 1.5, 2 and 2.5 is continued backwards at the mean
  // spacing of 0.5, giving 1. "PT599940S" is exactly 9999 minutes and is replaced by 2, whereas
  // "PT599939.94S" is 9998.999 and is kept, so the 2.5 after it runs backwards and that scan
  // fails. 80 seconds after 90 fails in the same way, while equal times are accepted.
  const std::vector<Case> cases = {
      {"as stated", false, {"PT60S", "PT90S", "PT120S", "PT150S"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzData not a number", true, {"60", "nan", "120", "150"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzData infinite last", true, {"60", "90", "120", "inf"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzData huge first", true, {"1e308", "90", "120", "150"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzData negative", true, {"60", "90", "-120", "150"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzData left out", true, {"60", nullptr, "120", "150"}, 0, 1, 2.5, {1, 1.5, 2, 2.5}},
      {"mzXML left out",
       false,
       {nullptr, "PT90S", "PT120S", "PT150S"},
       0,
       1,
       2.5,
       {1, 1.5, 2, 2.5}},
      {"mzXML infinite",
       false,
       {"PT60S", days_beyond_double.c_str(), "PT120S", "PT150S"},
       0,
       1,
       2.5,
       {1, 1.5, 2, 2.5}},
      {"mzXML at 9999 minutes",
       false,
       {"PT60S", "PT90S", "PT599940S", "PT150S"},
       0,
       1,
       2.5,
       {1, 1.5, 2, 2.5}},
      {"mzXML just before 9999 minutes",
       false,
       {"PT60S", "PT90S", "PT599939.94S", "PT150S"},
       0,
       1,
       9998.999,
       {1, 1.5, 9998.999, kNone}},
      {"time running backwards",
       false,
       {"PT60S", "PT90S", "PT80S", "PT150S"},
       0,
       1,
       2.5,
       {1, 1.5, kNone, 2.5}},
      {"equal times", true, {"60", "60", "90", "90"}, 0, 1, 1.5, {1, 1, 1.5, 1.5}},
      {"mzData no time at all", true, {"nan", "inf", nullptr, "-1"}, -1, 0, 0, {}},
      {"mzXML no time at all", false, {nullptr, nullptr, nullptr, nullptr}, -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WrittenScan> scans;
    for (const char* time : c.times) {
      WrittenScan& scan = scans.emplace_back();
      scan.timed = time != nullptr;
      // The text is written as it stands, so that malformed and extreme times reach the reader.
      scan.time_text = time != nullptr ? time : "";
      scan.masses = {50};
      scan.abundances = {10};
    }
    const std::string path = dir.write(
        c.mzdata ? "times.mzData" : "times.mzXML",
        c.mzdata ? mzdata_document(scans, 64, false) : mzxml_document(scans, {64, false}));
    DataFileContext header;
    ASSERT_EQ(Header(path, header), c.header);
    const int handle = Open(path);
    if (c.header != 0) {
      EXPECT_EQ(handle, 0);
      continue;
    }
    // A tolerance is needed because filled times come from interpolation.
    EXPECT_NEAR(header.first_time, c.first, 1e-9);
    EXPECT_NEAR(header.last_time, c.last, 1e-9);
    for (std::size_t k = 0; k < c.minutes.size(); ++k) {
      const bool reads = Points(handle, static_cast<int>(k)).has_value();
      EXPECT_EQ(reads, c.minutes[k] != kNone) << k;
      // The context's time is compared only after a successful read.
      if (reads) EXPECT_NEAR(data->scan_time, c.minutes[k], 1e-9) << k;
    }
  }
}

TEST_F(GatewayTest, ScanWithoutALevelCountsAsLevelOne) {
  const auto scans = three_scan_run();
  // The attribute is removed from the first level 1 scan only. The count must remain 3, and scan 0
  // must still give its points.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"mzXML", changed(mzxml_document(scans, {}), " msLevel=\"1\"", "")},
      {"mzData", changed(mzdata_document(scans, 32, false), " msLevel=\"1\"", "")},
  };
  for (const auto& [name, text] : files) {
    const std::string path = dir.write("levels." + name, text);
    DataFileContext header;
    ASSERT_EQ(Header(path, header), 0) << name;
    EXPECT_EQ(header.scan_count, 3) << name;
    const int handle = Open(path);
    EXPECT_TRUE(Points(handle, 0)) << name;
  }
}

TEST_F(GatewayTest, HandlesNeverIssuedOrClosedAreRefused) {
  const std::string path = dir.write("run.mzXML", mzxml_document(three_scan_run(), {}));
  const int handle = Open(path);
  ASSERT_GT(handle, 0);
  // Zero, a negative number, the number after the one issued and a far larger one must be refused,
  // and the valid handle must still work afterwards.
  for (int bad : {0, -1, handle + 1, 1000}) {
    EXPECT_FALSE(Points(bad, 0)) << bad;
    EXPECT_EQ(close_gcmsObj(bad), -1) << bad;
  }
  EXPECT_TRUE(Points(handle, 0));
  EXPECT_EQ(close_gcmsObj(handle), 0);
  EXPECT_FALSE(Points(handle, 0));
  EXPECT_EQ(close_gcmsObj(handle), -1);
  const int next = Open(path);
  EXPECT_NE(next, handle) << "a closed handle is not given out again";
  // With the same file open again under a new number, the old handle must not lead to the new
  // object.
  EXPECT_FALSE(Points(handle, 0));
}

TEST_F(GatewayTest, VendorTypesAreNotAvailable) {
  const std::string path = dir.write("run.mzXML", mzxml_document(three_scan_run(), {}));
  for (int type : {8, 9, 11, 12, 0, 99}) {
    DataFileContext header;
    header.path = path.c_str();
    EXPECT_EQ(read_gcmsObjHeader(&header, type, description, sizeof description), -1) << type;
    int handle = -7;
    // The document itself is a valid run, so the type alone causes the refusal, and the handle
    // must be set to 0.
    EXPECT_EQ(open_gcmsObj(&handle, type, path.c_str()), -1) << type;
    EXPECT_EQ(handle, 0) << type;
  }
  EXPECT_EQ(IsXclbr(path.c_str(), 0), 0);
}

TEST_F(GatewayTest, TwoOpenObjectsReadIndependentlyUntilCleanUp) {
  auto other = three_scan_run();
  other.resize(1);
  other[0].masses = {200.0};
  other[0].abundances = {7};
  const int run = Open(dir.write("run.mzXML", mzxml_document(three_scan_run(), {})));
  const int view = Open(dir.write("view.mzData", mzdata_document(other, 64, false)));
  ASSERT_GT(run, 0);
  ASSERT_GT(view, 0);
  ASSERT_NE(run, view);
  // Reads of the two objects alternate, and one of them fails in between, so state shared by the
  // handles would show up in the repeated read.
  EXPECT_EQ(Points(view, 0), (std::vector<Point>{{200, 7}}));
  EXPECT_EQ(Points(run, 2)->size(), 4u);
  EXPECT_FALSE(Points(view, 1));
  EXPECT_EQ(Points(view, 0), (std::vector<Point>{{200, 7}}));
  // The clean-up takes the place of closing each handle, and both must be refused afterwards.
  EXPECT_EQ(CleanOnexitXclbr(), 0);
  EXPECT_FALSE(Points(run, 0));
  EXPECT_FALSE(Points(view, 0));
}

// The open after a header call takes the run that call read: it must give what a read of the file
// as it is at the open gives.
TEST_F(GatewayTest, TheOpenAfterTheHeaderGivesTheScansOfTheFileAsItIsThen) {
  auto other = three_scan_run();
  other.resize(1);
  other[0].masses = {200.0};
  other[0].abundances = {7};
  auto changed_scans = three_scan_run();
  // Changing 10 to 12 keeps the width of the binary value and so the length of its base64 text.
  // The file size therefore cannot give the change away, which the assertion below confirms.
  changed_scans[0].abundances[0] = 12;  // the same file size
  const std::string run_text = mzxml_document(three_scan_run(), {});
  const std::string changed_text = mzxml_document(changed_scans, {});
  ASSERT_EQ(changed_text.size(), run_text.size());
  const std::vector<Point> run_points = {{45, 10}, {46, 50}, {100, 400}, {150, 5000.5f}};
  const std::vector<Point> changed_points = {{45, 12}, {46, 50}, {100, 400}, {150, 5000.5f}};
  const std::vector<Point> other_points = {{200, 7}};
  enum class Between { nothing, rewritten, removed };
  struct Case {
    const char* name;
    Between between;     // what happens to run.mzXML after the header call
    const char* opened;  // the file opened
    int scans;
    const std::vector<Point>* first_scan;  // null: the open fails
  } cases[] = {
      {"the file the header read", Between::nothing, "run.mzXML", 3, &run_points},
      {"the file rewritten since at its size", Between::rewritten, "run.mzXML", 3, &changed_points},
      {"another file", Between::nothing, "other.mzData", 1, &other_points},
      {"the file removed since", Between::removed, "run.mzXML", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written afresh for each case, because an earlier one may have rewritten or
    // removed the run.
    const std::string path = dir.write("run.mzXML", run_text);
    dir.write("other.mzData", mzdata_document(other, 64, false));
    DataFileContext header;
    ASSERT_EQ(Header(path, header), 0);
    EXPECT_EQ(header.scan_count, 3);
    if (c.between == Between::rewritten) dir.write("run.mzXML", changed_text);
    if (c.between == Between::removed) std::remove(path.c_str());
    const int handle = Open(dir.file(c.opened));
    // The header call had read the run successfully, yet the open must fail once the file is gone.
    if (c.first_scan == nullptr) {
      EXPECT_EQ(handle, 0);
      continue;
    }
    ASSERT_GT(handle, 0);
    EXPECT_EQ(Points(handle, 0), *c.first_scan);
    EXPECT_TRUE(Points(handle, c.scans - 1));
    EXPECT_FALSE(Points(handle, c.scans));
    // A second open without a header call reads the file itself, into an object of its own.
    const int again = Open(dir.file(c.opened));
    ASSERT_GT(again, 0);
    // Closing the first object must leave the second one usable.
    EXPECT_EQ(close_gcmsObj(handle), 0);
    EXPECT_EQ(Points(again, 0), *c.first_scan);
    EXPECT_FALSE(Points(again, c.scans));
  }
}

TEST_F(GatewayTest, ProbeTakesTheNameAndTheRootElement) {
  const std::string run = mzxml_document(three_scan_run(), {});
  // The comment holds a false root and the DOCTYPE holds an inner declaration, so the probe must
  // step over both to reach mzData.
  const std::string head =
      "<?xml version=\"1.0\"?>\n<!-- <mzML> -->\n<!DOCTYPE mzData [<!ELEMENT "
      "a (b)>]>\n<mzData version=\"1.05\"/>\n";
  struct Case {
    std::string name;
    std::string text;
    int by_name;
    int by_content;
  };
  // The content check includes the name check, so "d.xml" fails both even though it holds a valid
  // run. "mzXML" without the dot is not an ending that counts. In "g.mzXML" 5000 blanks push the
  // root beyond the 4096 bytes that are read, and the empty "h.mzXML" has no root to find, so both
  // pass by name alone.
  const std::vector<Case> cases = {
      {"a.mzXML", run, 1, 1},
      {"A.MZXML", run, 1, 1},
      {"b.mzdata", head, 1, 1},
      {"c.MzData.XML", head, 1, 1},
      {"d.xml", run, 0, 0},
      {"e.mzML", run, 0, 0},
      {"mzXML", run, 0, 0},
      {"f.mzXML", "<?xml version=\"1.0\"?><mzML/>", 1, 0},
      {"g.mzXML", "<!--" + std::string(5000, ' ') + "--><mzXML/>", 1, 0},
      {"h.mzXML", "", 1, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write(c.name, c.text);
    EXPECT_EQ(IsMZXML(path.c_str(), 1) != 0, c.by_name == 1) << c.name;
    EXPECT_EQ(IsMZXML(path.c_str(), 0) != 0, c.by_content == 1) << c.name;
  }
  EXPECT_EQ(IsMZXML(dir.file("missing.mzXML").c_str(), 0), 0);
  // A null path must be answered with 0 even when only the name is asked for.
  EXPECT_EQ(IsMZXML(nullptr, 1), 0);
}

TEST_F(GatewayTest, AFifoIsNeitherProbedNorOpenedAndNeverWaitedOn) {
  const std::string fifo = dir.file("pipe.mzXML");
  ASSERT_TRUE(testing_support::make_fifo(fifo));
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // the deadline is set before the first call that could wait.
  testing_support::Deadline deadline(10);
  EXPECT_EQ(IsMZXML(fifo.c_str(), 0), 0);
  EXPECT_EQ(Open(fifo), 0);
}

}  // namespace
