// Base64 text, binary arrays and xs:duration times as the gateway decodes them.
#include "outside/gateway/peak_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/gateway/base64.h"
#include "outside/gateway/mz_run.h"
#include "outside/gateway/tests/mz_run_writer.h"

namespace {

// Checks the decoders against a table of accepted and refused inputs per topic, with array data
// produced by the writer functions so that encoding and decoding meet in a round trip. Refused
// cases check only the return value and leave the output unexamined. The single-letter characters
// of the tables matter less than the boundary each row sits on, such as a missing pad or a count
// off by one.
TEST(Base64Test, DecodesTheAlphabetAndRefusesOtherCharacters) {
  struct Case {
    const char* text;
    bool ok;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"QUJD", true, "ABC"},
      {"QUI=", true, "AB"},
      {"QQ==", true, "A"},
      {"QUI", true, "AB"},
      {" QU\r\n\tJD \n", true, "ABC"},
      {"", true, ""},
      {"+/+/", true, "\xfb\xff\xbf"},
      {"QU*D", false, ""},
      {"QUJD-", false, ""},
      {"Q", false, ""},
      {"QUJDQ", false, ""},
      {"QQ==QUJD", false, ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that a decoder that appends, or leaves the output alone for empty text,
    // fails the comparison.
    std::string bytes = "left over";
    EXPECT_EQ(decode_base64(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
  std::string bytes;
  // The explicit length of 5 keeps the NUL and the letters after it; built from the bare literal,
  // the string would end at "QU".
  EXPECT_FALSE(decode_base64(std::string("QU\0JD", 5), bytes)) << "a NUL inside the text";
}

TEST(PeakArrayTest, DecodesBothPrecisionsAndOrdersAndExactZlibSizes) {
  // Each value is exact in a 32-bit float, so the decoded doubles can be compared for equality
  // even at the lower precision.
  const std::vector<double> values = {45.5, 1.0e6, -2.25, 1999.75};
  struct Case {
    int precision;
    bool big_endian;
    bool zlib;
    long count;
    bool ok;
  };
  // The four values take 16 bytes at 32 bits. Counts of 3 and 5 would need 12 and 20, and must be
  // refused both plain and compressed.
  const std::vector<Case> cases = {
      {32, true, false, 4, true},  {32, false, false, 4, true}, {64, true, false, 4, true},
      {64, false, true, 4, true},  {32, true, true, 4, true},   {32, true, false, 5, false},
      {32, true, false, 3, false}, {32, true, true, 3, false},  {32, true, true, 5, false},
      {64, true, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.precision << (c.big_endian ? " big" : " little")
                                    << (c.zlib ? " zlib " : " plain ") << c.count);
    std::string bytes = value_bytes(values, c.precision, c.big_endian);
    if (c.zlib) bytes = zlib_bytes(bytes);
    std::vector<double> decoded;
    ArrayEncoding encoding{c.precision, c.big_endian, c.zlib};
    ASSERT_EQ(decode_array(base64_text(bytes), encoding, c.count, decoded), c.ok);
    if (c.ok) {
      EXPECT_EQ(decoded, values);
    }
  }
}

TEST(PeakArrayTest, RefusesOtherPrecisionsAndDamagedStreams) {
  const std::string bytes = value_bytes({1, 2}, 32, true);
  std::vector<double> decoded;
  // The 8 bytes would hold exactly four 16-bit values, so the length fits and only the precision
  // can cause the refusal.
  EXPECT_FALSE(decode_array(base64_text(bytes), {16, true, false}, 4, decoded));
  EXPECT_FALSE(decode_array(base64_text(bytes), {32, true, true}, 2, decoded)) << "not zlib";
  std::string packed = zlib_bytes(bytes);
  // A zlib stream ends in a four-byte checksum, so this cut leaves the compressed data whole and
  // damages only the check.
  packed.resize(packed.size() - 3);
  EXPECT_FALSE(decode_array(base64_text(packed), {32, true, true}, 2, decoded)) << "cut short";
  EXPECT_FALSE(decode_array(base64_text(zlib_bytes(bytes)), {32, true, true}, 1L << 40, decoded))
      << "a size the stream cannot give";
}

TEST(DurationTest, ReadsTimesAsMinutes) {
  struct Case {
    const char* text;
    bool ok;
    double minutes;
  };
  // Days, hours, minutes and seconds add up, so P1DT1M is 1440 + 1 minutes. Years and months are
  // refused, a fraction is accepted on seconds only, and units must come in order without repeats.
  const std::vector<Case> cases = {
      {"PT353.43S", true, 5.8905},
      {"PT1M30S", true, 1.5},
      {"PT2H", true, 120},
      {"P1DT1M", true, 1441},
      {"PT0.012935S", true, 0.012935 / 60},
      {" PT60S ", true, 1},
      {"PT0S", true, 0},
      {"353.43", false, 0},
      {"PT", false, 0},
      {"P", false, 0},
      {"P1Y", false, 0},
      {"P1M", false, 0},
      {"PT1.5M", false, 0},
      {"PT30S1M", false, 0},
      {"PTS", false, 0},
      {"-PT5S", false, 0},
      {"PT5", false, 0},
      {"PT1S1S", false, 0},
      {"P1DT", false, 0},
  };
  for (const Case& c : cases) {
    double minutes = -1;
    EXPECT_EQ(parse_duration_minutes(c.text, minutes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(minutes, c.minutes, 1e-12) << c.text;
    }
  }
}

}  // namespace
