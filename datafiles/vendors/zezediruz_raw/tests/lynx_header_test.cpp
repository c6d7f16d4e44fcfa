// TLynxHeaderTxtFile: tag values, the calibration list and the bottle number of header texts.
#include "datafiles/vendors/zezediruz_raw/lynx_header.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dorax::TLynxHeaderTxtFile;

// Parses the text from memory, so no folder is needed and line ends and NUL bytes reach the parser
// exactly as written.
TLynxHeaderTxtFile Parsed(const std::string& text) {
  TLynxHeaderTxtFile header;
  std::istringstream input(text);
  header.Parse(input);
  return header;
}

// A value starts after the spaces behind its tag and ends at a line end or at the next $, and the
// first of two equal tags wins. The acquired name is cut to 9 characters. The NUL row passes an
// explicit length because a std::string built from a plain literal would stop at the NUL and never
// hold the second tag.
TEST(LynxHeaderTest, TakesEachTagValueAsTheTableSays) {
  struct Case {
    const char* name;
    std::string text;
    int row;
    std::optional<std::string> value;
  } cases[] = {
      {"first of two", "$$ Instrument: A\r\n$$ Instrument: B\r\n", dorax::kLynxInstrument, "A"},
      {"ends at $", "$$ Acquired Date: 03-Dec-2011$$ Acquired Time: 18:34\r\n",
       dorax::kLynxAcquiredDate, "03-Dec-2011"},
      {"after the $", "$$ Acquired Date: 03-Dec-2011$$ Acquired Time: 18:34\r\n",
       dorax::kLynxAcquiredTime, "18:34"},
      {"name of 20 keeps 9", "$$ Acquired Name: ABCDEFGHIJKLMNOPQRST\r\n", dorax::kLynxAcquiredName,
       "ABCDEFGHI"},
      {"spaces skipped, inner kept", "$$ Conditions:    a b \r\n", dorax::kLynxConditions, "a b "},
      {"found inside a line", "x $$ Submitter: Jo\r\n", dorax::kLynxSubmitter, "Jo"},
      {"empty", "$$ Submitter: \r\n$$ Instrument: Q\r\n", dorax::kLynxSubmitter, ""},
      {"at the end of the text", "$$ Laboratory Name: Lab", dorax::kLynxLaboratory, "Lab"},
      {"a line feed ends it", "$$ Instrument: ZQ\n$$ Submitter: Jo\n", dorax::kLynxInstrument,
       "ZQ"},
      {"absent", "$$ Instrument: Q\r\n", dorax::kLynxSampleDescription, std::nullopt},
      {"not after a NUL", std::string("$$ Version: 1\r\n\0$$ Instrument: Q\r\n", 35),
       dorax::kLynxInstrument, std::nullopt},
  };
  for (const Case& c : cases) {
    TLynxHeaderTxtFile header = Parsed(c.text);
    ASSERT_EQ(header.status, 0) << c.name;
    EXPECT_TRUE(header.parsed) << c.name;
    const std::string* value = header.Value(c.row);
    // A missing tag gives a null pointer and a tag without text gives an empty string, so presence
    // is checked before the text.
    ASSERT_EQ(value != nullptr, c.value.has_value()) << c.name;
    EXPECT_EQ(value != nullptr ? *value : "", c.value.value_or("")) << c.name;
  }
}

// An absent tag and an empty value both give -1, but text without leading digits gives 0. Trailing
// letters are ignored, and 99999 is held at 32767, the largest 16-bit signed value.
TEST(LynxHeaderTest, BottleNumberIsTheLeadingInteger) {
  struct Case {
    const char* text;
    std::int16_t bottle;
  } cases[] = {
      {"$$ Bottle Number: 12\r\n", 12},       {"$$ Bottle Number: \r\n", -1},
      {"$$ Instrument: Q\r\n", -1},           {"$$ Bottle Number: f,3\r\n", 0},
      {"$$ Bottle Number: 7b\r\n", 7},        {"$$ Bottle Number: -4\r\n", -4},
      {"$$ Bottle Number: 99999\r\n", 32767},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text).bottleNumber, c.bottle) << c.text;
}

// A number counts only when a comma follows it directly, so "1,2" keeps just 1, and "1 ,2," keeps
// nothing because of the space. Reading stops at the first bad or empty item without dropping
// earlier ones, and at most ten numbers are kept.
TEST(LynxHeaderTest, CalibrationListEndsAtItsLastCommaOrABadItem) {
  struct Case {
    const char* list;
    std::vector<double> coefficients;
  } cases[] = {
      {"1,2,", {1, 2}},
      {"1,2", {1}},
      {"1,2x,3,", {1}},
      {"1,2,3,4,5,6,7,8,9,10,11,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0.5,1.0002,", {0.5, 1.0002}},
      {" 1, 2,", {1, 2}},
      {"1 ,2,", {}},
      {",1,2,", {}},
      {"1,,2,", {1}},
      {"0.000000000000000e0,1.000000000000000e0,T0", {0, 1}},
  };
  for (const Case& c : cases) {
    TLynxHeaderTxtFile header = Parsed(std::string("$$ Cal Function 1: ") + c.list + "\r\n");
    EXPECT_EQ(header.coefficients, c.coefficients) << c.list;
  }
  // Only the list of function 1 is read as the calibration.
  EXPECT_TRUE(Parsed("$$ Cal Function 2: 1,2,\r\n").coefficients.empty());
}

// The coefficients run from the constant term upwards: "1,2,3," at mass 2 gives 1 + 4 + 12 = 17.
// "1,2" yields a single coefficient, so the mass comes back unchanged.
TEST(LynxHeaderTest, MassesFollowThePolynomialOfTwoOrMoreCoefficients) {
  struct Case {
    const char* list;
    double mass, calibrated;
  } cases[] = {
      {"0.5,1.0002,", 100, 0.5 + 1.0002 * 100},
      {"1,2,3,", 2, 1 + 2 * 2 + 3 * 4},
      {"1,2", 100, 100},
      {"", 100, 100},
  };
  for (const Case& c : cases) {
    TLynxHeaderTxtFile header = Parsed(std::string("$$ Cal Function 1: ") + c.list + "\r\n");
    EXPECT_DOUBLE_EQ(header.Calibrated(c.mass), c.calibrated) << c.list;
  }
}

TEST(LynxHeaderTest, CalibrationIsReadWithAPointUnderADecimalCommaLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::vector<double> coefficients =
      Parsed("$$ Cal Function 1: 0.5,1.0002,\r\n").coefficients;
  // The locale belongs to the whole process, so it is restored before the check; otherwise later
  // tests would run with a decimal comma.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(coefficients, (std::vector<double>{0.5, 1.0002}));
}

}  // namespace
