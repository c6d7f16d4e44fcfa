// The header text and calibration: the tag state machine, values, coefficient and parameter
// texts, the calibration accessors and evaluator, and a real data set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_files.h"
#include "rawreader/raw_handles.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

// Fields of the packed records are compared through a copy (+field): a reference to one may be
// unaligned.

using testing::write_data_set;
using testing::write_file;
using testing_support::TempDir;

// Holds what one RawReadHeader call delivers. The records start zeroed, so that a bytewise
// comparison of two reads does not depend on what the memory held before.
struct Parsed {
  std::int32_t result = -1;
  RawHeaderInfo header{};
  RawCalibInfo calib{};
  std::uint16_t functions = 0;
  std::uint16_t analogs = 0;
};

// Runs one open, read and close on a folder. Failures of the open and the close are reported here,
// while the header's own result goes back to the caller, because the test with cut files accepts
// several codes.
Parsed read_header(const std::string& folder) {
  Parsed parsed;
  std::int32_t handle = -1;
  EXPECT_EQ(RawReadOpen(folder.c_str(), &handle), kRawOk);
  parsed.result =
      RawReadHeader(handle, &parsed.header, &parsed.calib, &parsed.functions, &parsed.analogs);
  EXPECT_EQ(RawReadClose(handle), kRawOk);
  return parsed;
}

// Writes a data set around the given header text and reads it back. The folder goes away with
// `dir` on return, which is fine because Parsed holds the records by value. `functions` is the
// number of functions the set is written with.
Parsed read_header_text(const std::string& text, int functions = 1) {
  TempDir dir;
  write_data_set(dir.path(), text, functions);
  return read_header(dir.path());
}

// Compares every byte, so the type, the degree and the unused coefficients must match too.
// `identity` is left uninitialised and gets its whole content from RawIdentityCoeffs.
bool is_identity(const RawSegCoeffs& c) {
  RawSegCoeffs identity;
  RawIdentityCoeffs(&identity);
  return std::memcmp(&c, &identity, sizeof c) == 0;
}

// Calls RawHandlesInit ahead of each test's first RawReadOpen. A derived fixture that overrides
// SetUp has to call this one itself.
class RawHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { RawHandlesInit(); }
};

// Each text is a whole header. A value runs to the end of its line, so the "$$" inside "a$$b"
// stays part of the name. An unknown tag such as "Job Kode" is passed over and the tag after it is
// still found. Blanks and a backspace before a value are dropped, while a blank behind it is kept.
TEST_F(RawHeaderTest, TagsAreFoundWhateverTheirBlanksUnderscoresAndCase) {
  struct Case {
    const char* text;
    // A field whose tag is absent from the text, or isn't recognised, is expected as 0 or as an
    // empty string.
    std::int32_t ms1_lag;
    const char* acquired_name;
    const char* job_code;
  } cases[] = {
      {"$$CALMS1LAG: 7\r\n", 7, "", ""},
      {"$$ Cal_MS1_Lag : 9\r\n", 9, "", ""},
      {"$$ cal ms1 lag:11\n", 11, "", ""},
      {"$$ Acquired Name: a$$b\r\n$$ Job Code: J\r\n", 0, "a$$b", "J"},
      {"$\r\nnoise\r\n$ Job Code: X\r\n", 0, "", "X"},  // a single "$" arms the machine
      {"text $ more $ Job Code:Y", 0, "", "Y"},         // a value at the end of the text
      {"$$$ Job Code: W\r\n", 0, "", ""},               // a third "$" matches no tag
      {"$$ Job Kode: Z\r\n$$ Acquired Name: n\r\n", 0, "n", ""},
      {"$$ Acquired Name:    \b spaced \r\n", 0, "spaced ", ""},
  };
  for (const Case& c : cases) {
    Parsed p = read_header_text(c.text);
    ASSERT_EQ(+p.result, kRawOk) << c.text;
    EXPECT_EQ(+p.calib.ms1_lag, c.ms1_lag) << c.text;
    EXPECT_STREQ(p.header.acquired_name, c.acquired_name) << c.text;
    EXPECT_STREQ(p.header.job_code, c.job_code) << c.text;
  }
}

// One header with many tags checks the conversion of each kind of value and the cut at the end of
// fixed-size fields. The leading zeros of "03.01" vanish, giving major 3 and minor 1.
TEST_F(RawHeaderTest, StoresValuesIntoTheirFields) {
  Parsed p = read_header_text(
      "$$ version: 03.01\r\n"
      "$$ Solvent Delay: 2.5000\r\n"
      "$$ Resolved: \r\n"
      "$$ Instrument: A very long instrument name beyond its field\r\n"
      "$$ Cal MS1 Static Params: 1,2,3,4,5,6,7,REFERENCE_NAME_LONG,ACQ\r\n"
      "$$ Cal MS2 Dynamic Params: 1,2,3,4,5,6,7,ref,acquisition file\r\n"
      "$$ Cal Time: 09:25\r\n"
      "$$ Cal MS2 Lag: -3\r\n"
      "$$ Sample Description: " +
      std::string(400, 'd') + "\r\n");
  ASSERT_EQ(+p.result, kRawOk);
  EXPECT_EQ(+p.header.version_major, 3);
  EXPECT_EQ(+p.header.version_minor, 1);
  EXPECT_DOUBLE_EQ(+p.header.solvent_delay, 2.5);
  // The tag stands in the text without a value, and the field still becomes 1.
  EXPECT_EQ(+p.header.resolved, 1);
  // The second argument keeps the first 30 characters of the literal, so the stored name ends in
  // "name be".
  EXPECT_EQ(std::string(p.header.instrument),
            std::string("A very long instrument name beyond", 30));
  // Of the 400 characters written, the field keeps 120.
  EXPECT_EQ(std::string(p.header.sample_description), std::string(120, 'd'));
  const RawParamSet& s = p.calib.ms1_static_params;
  // Static parameters are stored in another order than the text gives them: the third and fourth
  // numbers come first, then the first and second, and the last three keep their places.
  float expected_static[] = {3, 4, 1, 2, 5, 6, 7};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(+s.p[i], expected_static[i]) << i;
  // File names are cut to 9 characters, here from "REFERENCE_NAME_LONG".
  EXPECT_STREQ(s.reference_file, "REFERENCE");
  EXPECT_STREQ(s.acquisition_file, "ACQ");
  const RawParamSet& d = p.calib.ms2_dynamic_params;
  // Dynamic parameters keep the order of the text, unlike the static ones above, so p[i] is simply
  // i + 1.
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(+d.p[i], i + 1.0f) << i;
  EXPECT_STREQ(d.reference_file, "ref");
  EXPECT_STREQ(d.acquisition_file, "acquisiti");
  EXPECT_STREQ(p.calib.cal_time, "09:25");
  EXPECT_EQ(+p.calib.ms2_lag, -3);
}

TEST_F(RawHeaderTest, FunctionModificationAndSegmentTagsBuildFunctionCalibrations) {
  {
    // Segment tags count from 1 and go to function 1, so segment 10 lands at index 9. The nine
    // segments before it, which the text does not give, must be filled with the identity, as the
    // segment count now covers them.
    Parsed p = read_header_text("$$ Cal Segment 10: 1,2\r\n");
    RawFuncCalib f;
    ASSERT_EQ(RawGetFuncCalib(&p.calib, 1, &f), 1);
    EXPECT_GE(+p.calib.function_calib_count, 1);
    EXPECT_EQ(+f.segment_count, 10);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(is_identity(f.segments[i])) << i;
    // Two numbers make a degree of 1: the degree is one less than the count of coefficients.
    EXPECT_EQ(+f.segments[9].degree, 1);
    EXPECT_DOUBLE_EQ(+f.segments[9].coefficients[0], 1.0);
    EXPECT_DOUBLE_EQ(+f.segments[9].coefficients[1], 2.0);
  }
  {
    // The set has one function, yet the tag names function 2. RawGetFuncCalib refuses numbers
    // above the calibration count, so its success shows that the tag raised the count.
    Parsed p = read_header_text("$$ Cal Modification 2: 0,3\r\n");
    RawFuncCalib f;
    ASSERT_EQ(RawGetFuncCalib(&p.calib, 2, &f), 1);
    EXPECT_EQ(+f.modified, 1);
    EXPECT_DOUBLE_EQ(+f.modification.coefficients[1], 3.0);
    // A function tag that follows a modification replaces the whole calibration: the modified mark
    // is cleared and one segment remains. The order of the two lines matters for this result.
    p = read_header_text("$$ Cal Modification 2: 0,3\r\n$$ Cal Function 2: 1,1\r\n");
    ASSERT_EQ(RawGetFuncCalib(&p.calib, 2, &f), 1);
    EXPECT_EQ(+f.modified, 0);
    EXPECT_EQ(+f.segment_count, 1);
    EXPECT_DOUBLE_EQ(+f.segments[0].coefficients[0], 1.0);
  }
  {
    // Segment 12 is the highest segment number in use, at index 11. Index 12 is therefore the
    // first one that the accessors refuse.
    Parsed p = read_header_text("$$ Cal Segment 12: 5,0.5\r\n");
    RawFuncCalib f;
    ASSERT_EQ(RawGetFuncCalib(&p.calib, 1, &f), 1);
    RawSegCoeffs seg;
    EXPECT_EQ(RawGetFuncSegCoeffs(&f, 11, &seg), 1);
    EXPECT_DOUBLE_EQ(+seg.coefficients[0], 5.0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(RawGetFuncSegCoeffs(&f, i, &seg), 1) << i;
    // The loop may have left the identity in `seg`. Changing the degree makes sure that the check
    // below sees an identity written by the refused call itself.
    seg.degree = 4;
    EXPECT_EQ(RawGetFuncSegCoeffs(&f, 12, &seg), 0);
    EXPECT_TRUE(is_identity(seg));
    EXPECT_EQ(RawSetFuncSegCoeffs(&f, 12, &seg), 0);
    // The source is a segment of `f` itself, but not the one written to, so the copy doesn't
    // overlap. Segment 0 then holds the 5.0 of segment 12.
    EXPECT_EQ(RawSetFuncSegCoeffs(&f, -4, &f.segments[11]), 1);  // taken as index 0
    EXPECT_DOUBLE_EQ(+f.segments[0].coefficients[0], 5.0);
  }
}

// The MS1 dynamic coefficients serve as the calibration of functions that have no tag of their
// own: "0,1.5" shows up as coefficient 1 of segment 0.
TEST_F(RawHeaderTest, FunctionsWithoutCalibrationGetTheDefault) {
  Parsed p = read_header_text("$$ Cal MS1 Dynamic: 0,1.5\r\n", 10);
  ASSERT_EQ(+p.result, kRawOk);
  EXPECT_EQ(+p.functions, 10);
  EXPECT_EQ(+p.analogs, 0);
  // The count follows the number of functions and isn't limited to the 8 calibrations that can be
  // fetched.
  EXPECT_EQ(+p.calib.function_calib_count, 10);
  for (int n = 1; n <= 10; ++n) {
    RawFuncCalib f;
    // Functions 9 and 10 lie within the count but have no calibration, so the number is checked
    // against both limits.
    EXPECT_EQ(RawGetFuncCalib(&p.calib, n, &f), n <= 8 ? 1 : 0) << n;
    if (n <= 8) {
      EXPECT_EQ(+f.segment_count, 1);
      EXPECT_DOUBLE_EQ(+f.segments[0].coefficients[1], 1.5);
    }
  }
}

// Moves the same 61 bytes of header text across byte offset 512, so that this offset falls once at
// every position in the tags and values.
TEST_F(RawHeaderTest, HeaderCutIntoChunksAtEveryOffsetGivesTheSameRecords) {
  const std::string line = "$$ Cal MS1 Static: 0.5,1.0002,T1\r\n$$ Acquired Name: chunked\r\n";
  Parsed plain = read_header_text(line);
  ASSERT_EQ(+plain.result, kRawOk);
  // Makes sure that the reference was really parsed. Two equally empty records would otherwise
  // pass the comparisons below.
  ASSERT_STREQ(plain.header.acquired_name, "chunked");
  // At a padding of 451 the text ends right before offset 512, and at 512 it begins there. The
  // line feeds in front hold no "$", so they add nothing to the records.
  for (std::size_t pad = 512 - line.size(); pad <= 512; ++pad) {
    Parsed cut = read_header_text(std::string(pad, '\n') + line);
    ASSERT_EQ(+cut.result, kRawOk);
    EXPECT_EQ(std::memcmp(&cut.header, &plain.header, sizeof plain.header), 0) << pad;
    EXPECT_EQ(std::memcmp(&cut.calib, &plain.calib, sizeof plain.calib), 0) << pad;
  }
}

TEST_F(RawHeaderTest, MissingFilesAnswer4010AndALongValueIsCut) {
  TempDir dir;
  std::int32_t handle = -1;
  // Opening succeeds on an empty folder. A missing file shows only when something is read from it.
  ASSERT_EQ(RawReadOpen(dir.path().c_str(), &handle), kRawOk);
  RawHeaderInfo header;
  EXPECT_EQ(RawReadHeader(handle, &header, nullptr, nullptr, nullptr), kRawOpenFailed);
  // Now the header text exists, but the other files of the set still don't.
  write_file(dir.path(), "_HEADER.TXT", "$$ Processed: " + std::string(300, 'p') + "\r\n");
  RawCalibInfo calib;
  // A marker value: the failed call must leave the function count untouched.
  std::uint16_t functions = 99;
  EXPECT_EQ(RawReadHeader(handle, &header, &calib, &functions, nullptr), kRawOpenFailed);
  EXPECT_EQ(std::string(header.processed), std::string(80, 'p'));  // filled before the failure
  EXPECT_EQ(functions, 99);
  // The handle number is checked first, with its own code instead of the one for a missing file.
  EXPECT_EQ(RawReadHeader(25, &header, nullptr, nullptr, nullptr), kRawHandleTooHigh);
  RawReadClose(handle);
}

// 254 zeros and the 7 make 255 characters, which all fit, so the lag is 7. With 255 zeros the 7 is
// the 256th character and is cut off, leaving 0. The blank before the value doesn't count. The
// second tag shows that the cut rest is skipped without losing the line after it.
TEST_F(RawHeaderTest, ValueBufferKeeps255Bytes) {
  struct Case {
    std::size_t zeros;
    std::int32_t lag;
  } cases[] = {{254, 7}, {255, 0}, {1000, 0}};
  for (const Case& c : cases) {
    Parsed p = read_header_text("$$ Cal MS1 Lag: " + std::string(c.zeros, '0') +
                                "7\r\n$$ Cal MS2 Lag: 5\r\n");
    ASSERT_EQ(p.result, kRawOk);
    EXPECT_EQ(+p.calib.ms1_lag, c.lag) << c.zeros;
    EXPECT_EQ(+p.calib.ms2_lag, 5) << c.zeros;
  }
}

// The degree is the number of coefficients less one, and a "T" entry sets the type without being
// counted. In "1,2, " the blank entry counts as a 0, giving degree 2, while in "1,,2" the empty
// entry is skipped, giving degree 1. Of seven numbers six are kept. A small "t1" is no type and
// reads as the number 0.
TEST_F(RawHeaderTest, ParsesCoefficientTexts) {
  struct Case {
    const char* text;
    std::int32_t degree;
    std::int32_t type;
    std::vector<double> coefficients;
  } cases[] = {
      {"0,1.0002,T1", 1, 1, {0, 1.0002}},
      {"", -1, 0, {}},
      {"T1", -1, 1, {}},
      {"1,2, ", 2, 0, {1, 2, 0}},
      {"1,,2", 1, 0, {1, 2}},
      {"1,2,3,4,5,6,7", 5, 0, {1, 2, 3, 4, 5, 6}},
      {"  T2,  -5e-1", 0, 2, {-0.5}},
      {"t1", 0, 0, {0}},
  };
  for (const Case& c : cases) {
    RawSegCoeffs coeffs;
    // Fills the record with a pattern, so that a field the parser forgets to set is noticed.
    std::memset(&coeffs, 0x55, sizeof coeffs);
    EXPECT_EQ(RawParseCaliCoeffs(&coeffs, c.text), &coeffs);
    EXPECT_EQ(+coeffs.degree, c.degree) << c.text;
    EXPECT_EQ(+coeffs.type, c.type) << c.text;
    // Goes through all coefficients, since those behind the last one given must be 0.
    for (int i = 0; i < kMaxCoefficients; ++i) {
      double expected = i < static_cast<int>(c.coefficients.size()) ? c.coefficients[i] : 0.0;
      EXPECT_DOUBLE_EQ(+coeffs.coefficients[i], expected) << c.text << " c" << i;
    }
  }
}

// A type 0 calibration is a plain polynomial: "1,2,3" at 2 gives 1 + 4 + 12 = 17. Type 1 works on
// the square root of the mass and squares the result: for "0,2,T1" at 16 the root is 4, the
// polynomial gives 8, and the output is 64. Texts without a number have degree -1 and leave the
// output as it was.
TEST_F(RawHeaderTest, EvaluatesCalibrationsAndLeavesUnusableDegreesAlone) {
  struct Case {
    const char* text;
    double mass;
    double expected;  // -1: the output stays
  } cases[] = {
      {"0,2,T1", 16, 64}, {"0,1", 123.4, 123.4}, {"1,2,3", 2, 17},
      {"", 50, -1},       {"T1", 50, -1},        {"5", 7, 5},
  };
  for (const Case& c : cases) {
    RawSegCoeffs coeffs;
    RawParseCaliCoeffs(&coeffs, c.text);
    double out = -1;
    RawCalibEvaluate(c.mass, &coeffs, &out);
    EXPECT_DOUBLE_EQ(out, c.expected) << c.text;
  }
  RawSegCoeffs high;
  RawIdentityCoeffs(&high);
  // Six coefficients allow degrees up to 5, so 6 has to be refused before a coefficient behind the
  // array is read.
  high.degree = 6;
  double out = -1;
  RawCalibEvaluate(10, &high, &out);
  EXPECT_EQ(out, -1);
}

// Types 13, 15, 16 and 18 count as root mass functions here. Type 17 does so with condition 0 but
// not with 1, and types 0 and 14 don't.
TEST_F(RawHeaderTest, RootMassSwitchAndFunctionTypes) {
  struct Case {
    int type;
    std::uint16_t condition;
    std::int32_t expected;
  } cases[] = {{13, 0, 1}, {15, 0, 1}, {16, 0, 1}, {18, 0, 1},
               {17, 0, 1}, {17, 1, 0}, {0, 0, 0},  {14, 0, 0}};
  for (std::int32_t on : {0, 1}) {
    EXPECT_EQ(RawUseRootMassCali(on), on);
    for (const Case& c : cases) {
      std::string bytes = testing::func_info_bytes(c.type, 0);
      // Sets the low byte of the condition word at offset 24 of the descriptor bytes, which is
      // enough for the values 0 and 1.
      bytes[24] = static_cast<char>(c.condition & 0xFF);
      RawFuncInfo info = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(bytes.data()));
      // With the switch off the answer is 0 whatever the type.
      EXPECT_EQ(RawIsRootMassCalibration(&info), on ? c.expected : 0) << c.type;
    }
  }
  // The switch belongs to no handle, and the last pass left it on. Without this line it would stay
  // on for tests that run later in the same process.
  RawUseRootMassCali(0);
}

TEST_F(RawHeaderTest, HeaderTagsAndCalibrationAccessors) {
  struct Case {
    // The expected texts fit a layout with functions 1 to 8 at 33 to 40, modifications 1 to 8 at
    // 41 to 48 and segments 1 to 12 at 49 to 60. Index 61 is accepted but writes no text, and 62
    // is refused.
    std::int32_t index;
    std::int32_t result;
    const char* text;
  } cases[] = {
      {0, 1, "$$ Version: %2.2i.%2.2i\r\n"},
      {32, 1, "$$ Processed: %s\r\n"},
      {33, 1, "$$ Cal Function 1: %s\r\n"},
      {48, 1, "$$ Cal Modification 8: %s\r\n"},
      {60, 1, "$$ Cal Segment 12: %s\r\n"},
      {61, 1, "unchanged"},
      {62, 0, "unchanged"},
      {-1, 0, "unchanged"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that a call which writes nothing can be told from one that does.
    char text[64] = "unchanged";
    EXPECT_EQ(RawGetHeaderTag(c.index, text), c.result) << c.index;
    EXPECT_STREQ(text, c.text) << c.index;
  }
  RawCalibInfo calib{};
  RawFuncCalib f;
  RawFuncCalibReset(&f);
  f.segment_count = 3;
  EXPECT_EQ(RawSetFuncCalib(&calib, 9, &f), 0);
  EXPECT_EQ(RawSetFuncCalib(&calib, 0, &f), 0);
  // Storing a calibration does not raise function_calib_count. The caller has to do that before
  // the calibration can be fetched again, as the next lines show.
  EXPECT_EQ(RawSetFuncCalib(&calib, 8, &f), 1);
  EXPECT_EQ(RawGetFuncCalib(&calib, 8, &f), 0);  // above the count
  calib.function_calib_count = 8;
  EXPECT_EQ(RawGetFuncCalib(&calib, 8, &f), 1);
  EXPECT_EQ(+f.segment_count, 3);
  EXPECT_EQ(RawGetFuncCalib(&calib, 1, nullptr), 0);
  std::string ms2 = testing::func_info_bytes(6, 0);
  RawFuncInfo daughters = RawFuncInfoFromBytes(reinterpret_cast<const unsigned char*>(ms2.data()));
  // A function of type 6 takes its default from the MS2 dynamic coefficients, so the 2 given here
  // must appear in segment 0.
  RawParseCaliCoeffs(&calib.ms2_dynamic, "2,1");
  EXPECT_EQ(RawFuncDefaultCalib(&calib, &daughters, &f), 1);
  EXPECT_DOUBLE_EQ(+f.segments[0].coefficients[0], 2.0);
  // Without calibration data the call fails and also empties the output, so that no segment of the
  // previous call is left in use.
  EXPECT_EQ(RawFuncDefaultCalib(nullptr, &daughters, &f), 0);
  EXPECT_EQ(+f.segment_count, 0);
}

// Works on a real data set. A skip in SetUp keeps the test body from running, so the tests can
// rely on folder_ being set.
class RawRealDataTest : public RawHeaderTest {
 protected:
  void SetUp() override {
    RawHeaderTest::SetUp();
    auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
    if (!path) GTEST_SKIP() << "no test data";
    folder_ = *path;
  }
  std::string folder_;
};

TEST_F(RawRealDataTest, ReadsHeaderCalibrationAndIndex) {
  Parsed p = read_header(folder_);
  ASSERT_EQ(+p.result, kRawOk);
  EXPECT_EQ(+p.header.version_major, 1);
  EXPECT_EQ(+p.header.version_minor, 0);
  EXPECT_STREQ(p.header.instrument, "ZQ");
  EXPECT_STREQ(p.header.acquired_date, "03-Dec-2011");
  EXPECT_STREQ(p.header.acquired_name, "yl-03220");
  EXPECT_STREQ(p.header.job_code, "12032011");
  EXPECT_STREQ(p.header.acquired_time, "18:34:05");
  EXPECT_STREQ(p.header.bottle_number, "f,3");
  EXPECT_STREQ(p.calib.cal_date, "03/01/06");
  EXPECT_TRUE(is_identity(p.calib.ms1_static));
  EXPECT_TRUE(is_identity(p.calib.ms2_static));
  EXPECT_EQ(+p.calib.function_calib_count, 1);
  RawFuncCalib f;
  ASSERT_EQ(RawGetFuncCalib(&p.calib, 1, &f), 1);
  EXPECT_EQ(+f.segment_count, 1);
  EXPECT_TRUE(is_identity(f.segments[0]));
  EXPECT_EQ(+f.modified, 0);
  EXPECT_EQ(+p.functions, 1);
  EXPECT_EQ(+p.analogs, 0);
  EXPECT_EQ(+p.header.encrypted, 0);

  std::int32_t handle = -1;
  ASSERT_EQ(RawReadOpen(folder_.c_str(), &handle), kRawOk);
  std::uint32_t size = 0;
  // A null buffer asks only for the size, and the second call then fills a buffer of that size.
  ASSERT_EQ(RawReadWholeFile(handle, kFuncIndex, 1, &size, nullptr), kRawOk);
  ASSERT_EQ(size, 3865 * kIndexEntrySize);
  std::vector<unsigned char> index(size);
  ASSERT_EQ(RawReadWholeFile(handle, kFuncIndex, 1, &size, index.data()), kRawOk);
  for (std::size_t s = 0; s < 3865; ++s) {
    RawIndexEntry entry = RawIndexEntryFromBytes(&index[s * kIndexEntrySize]);
    float intensity = -1;
    std::int32_t point = -1;
    ASSERT_EQ(RawDecodeBasePeak(2, nullptr, &intensity, &point, entry), 0);
    // The low three bits of the first base peak byte are an exponent e, and the stored value
    // counts in steps of 4^e, for example 64 for e = 3. Rounding to the nearest step is off by at
    // most half of it. Each scan has a single point, so its base peak can be compared with the
    // TIC.
    double step = std::ldexp(1.0, 2 * (entry.base_peak[0] & 7));
    EXPECT_LE(std::fabs(intensity - entry.tic), step / 2) << "scan " << s + 1;
  }
  EXPECT_EQ(RawReadClose(handle), kRawOk);
}

TEST_F(RawRealDataTest, CopyErasesCompletelyAndCutCopiesGiveResultCodes) {
  TempDir dir;
  std::string copy = dir.file("copy.raw");
  std::filesystem::copy(folder_, copy);
  // Copied files take over the permissions of the originals, so owner write access is added in
  // case the test data is read-only.
  for (const auto& entry : std::filesystem::directory_iterator(copy))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  EXPECT_EQ(RawFileErase(copy.c_str()), kRawOk);
  EXPECT_FALSE(std::filesystem::exists(copy));

  // Whichever file is cut, and wherever, reading must end in one of these three codes.
  const std::set<std::int32_t> codes = {kRawOk, kRawOpenFailed, kRawSeekFailed};
  for (const auto& original : std::filesystem::directory_iterator(folder_)) {
    std::string name = original.path().filename().string();
    std::uintmax_t size = std::filesystem::file_size(original.path());
    // Cuts to 0 through 9 tenths of the size: 0 leaves an empty file, and the full size isn't
    // tried. Each cut starts from a fresh copy, so that only one file is damaged at a time.
    for (int cut = 0; cut < 10; ++cut) {
      TempDir work;
      std::string set = work.file("cut.raw");
      std::filesystem::copy(folder_, set);
      std::filesystem::path target = std::filesystem::path(set) / name;
      std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
      std::filesystem::resize_file(target, size * cut / 10);
      Parsed p = read_header(set);
      EXPECT_TRUE(codes.count(p.result)) << name << " cut " << cut << ": " << p.result;
      std::int32_t handle = -1;
      ASSERT_EQ(RawReadOpen(set.c_str(), &handle), kRawOk);
      std::uint32_t length = 0;
      // If this fails, `length` may stay 0. The buffer is then empty and the loop below does
      // nothing.
      std::int32_t result = RawReadWholeFile(handle, kFuncIndex, 1, &length, nullptr);
      EXPECT_TRUE(codes.count(result)) << name;
      std::vector<unsigned char> bytes(length);
      EXPECT_TRUE(codes.count(RawReadWholeFile(handle, kFuncIndex, 1, &length, bytes.data())));
      // The condition leaves out an incomplete entry at the end of a cut index. The decoded values
      // don't matter here, only that any bytes can be decoded.
      for (std::size_t s = 0; s + kIndexEntrySize <= length; s += kIndexEntrySize)
        RawDecodeBasePeak(2, nullptr, nullptr, nullptr, RawIndexEntryFromBytes(&bytes[s]));
      EXPECT_EQ(RawReadClose(handle), kRawOk);
      // The set has one function, so a cut leaves less than one whole descriptor and no function
      // is counted. The count is also 0 when the read fails, as Parsed starts with it.
      if (name == "_FUNCTNS.INF") {
        EXPECT_EQ(+p.functions, 0) << cut;
      }
    }
  }
}

}  // namespace
}  // namespace rawreader
