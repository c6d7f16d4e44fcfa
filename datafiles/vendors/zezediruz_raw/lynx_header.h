// TLynxHeaderTxtFile: the tagged text header of a ZezedIruz RAW folder, its calibration list of
// the first function and its bottle number.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorax {

constexpr int kLynxTagCount = 34;                  // header tags searched for
constexpr std::size_t kLynxMostCoefficients = 10;  // calibration coefficients kept

// Rows of the tag table that the reader hands on.
enum LynxTag : int {
  kLynxAcquiredName = 1,
  kLynxAcquiredDate = 2,
  kLynxAcquiredTime = 3,
  kLynxInstrument = 7,
  kLynxConditions = 8,
  kLynxLaboratory = 9,
  kLynxSampleDescription = 10,
  kLynxSubmitter = 12,
  kLynxBottleNumber = 14,
  kLynxCalFunction1 = 28,
};

class TLynxHeaderTxtFile {
 public:
  // Reads the whole text from `input` and takes its tag values, calibration list and bottle
  // number; a text that cannot be read sets status 1.
  void Parse(std::istream& input);
  // The same from the text itself, which ends at its first NUL.
  void ParseText(std::string_view text);

  // The value of tag row `row`; null when the tag is absent.
  const std::string* Value(int row) const;
  // The same as a text the header record can point at.
  char* Text(int row);

  // `mass` through the polynomial of the calibration list when it holds two or more
  // coefficients; else `mass` itself.
  double Calibrated(double mass) const;

  std::int16_t status = 0;
  bool parsed = false;
  std::vector<double> coefficients;  // of "$$ Cal Function 1:", at most 10
  std::int16_t bottleNumber = -1;    // -1 when the text is absent or empty

 private:
  std::array<std::optional<std::string>, kLynxTagCount> values_;
};

}  // namespace dorax
