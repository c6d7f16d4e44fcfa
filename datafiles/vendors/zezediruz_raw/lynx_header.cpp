// Reading the tagged text header of a ZezedIruz RAW folder.
#include "datafiles/vendors/zezediruz_raw/lynx_header.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "platform/c_locale.h"

namespace dorax {

namespace {

constexpr std::size_t kWhole = 65535;    // values kept whole
constexpr std::size_t kItemLength = 39;  // characters of a calibration item that are converted

struct Tag {
  const char* text;
  std::size_t most;  // characters kept of the value
};
constexpr Tag kTags[kLynxTagCount] = {
    {"$$ Version:", 10},
    {"$$ Acquired Name:", 9},
    {"$$ Acquired Date:", 20},
    {"$$ Acquired Time:", 20},
    {"$$ Job Code:", 9},
    {"$$ Task Code:", 9},
    {"$$ User Name:", 17},
    {"$$ Instrument:", 31},
    {"$$ Conditions:", 41},
    {"$$ Laboratory Name:", 33},
    {"$$ Sample Description:", 121},
    {"$$ Solvent Delay:", 20},
    {"$$ Submitter:", 19},
    {"$$ SampleID:", 15},
    {"$$ Bottle Number:", 20},
    {"$$ Plate Desc:", 30},
    {"$$ Cal MS1 Static:", kWhole},
    {"$$ Cal MS2 Static:", kWhole},
    {"$$ Associated Datafile:", 260},
    {"$$ Cal MS1 Static Params:", kWhole},
    {"$$ Cal MS1 Dynamic Params:", kWhole},
    {"$$ Cal MS1 Fast Params:", kWhole},
    {"$$ Cal MS2 Static Params:", kWhole},
    {"$$ Cal MS2 Dynamic Params:", kWhole},
    {"$$ Cal MS2 Fast Params:", kWhole},
    {"$$ Cal Time:", 20},
    {"$$ Cal Date:", 20},
    {"$$ Processed:", 30},
    {"$$ Cal Function 1:", kWhole},
    {"$$ Cal Function 2:", kWhole},
    {"$$ Cal Function 3:", kWhole},
    {"$$ Cal Function 4:", kWhole},
    {"$$ Cal Function 5:", kWhole},
    {"$$ Cal Function 6:", kWhole},
};

// The value after the first occurrence of `tag`: blanks skipped, then up to a line end, a "$" or
// the end of the text, at most `most` characters.
std::optional<std::string> TagValue(std::string_view text, const Tag& tag) {
  std::size_t at = text.find(tag.text);
  if (at == std::string_view::npos) return std::nullopt;
  at += std::strlen(tag.text);
  while (at < text.size() && text[at] == ' ') ++at;
  const std::size_t end = std::min(text.find_first_of("\r\n$", at), text.size());
  return std::string(text.substr(at, std::min(end - at, tag.most)));
}

// Items each ended by a comma; the list ends at an item that is not a number alone (an empty one
// included), or after the most coefficients kept.
std::vector<double> Coefficients(const std::string* value) {
  std::vector<double> list;
  if (value == nullptr) return list;
  std::size_t start = 0;
  while (list.size() < kLynxMostCoefficients) {
    const std::size_t comma = value->find(',', start);
    if (comma == std::string::npos) break;
    const std::string item = value->substr(start, std::min(comma - start, kItemLength));
    char* end = nullptr;
    const double number = platform::strtod_c(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0') break;
    list.push_back(number);
    start = comma + 1;
  }
  return list;
}

// The integer the text starts with (blanks, a sign, digits), held to 16 bits; -1 for no text or
// an empty one.
std::int16_t BottleNumber(const std::string* value) {
  if (value == nullptr || value->empty()) return -1;
  const char* p = value->c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) number = std::min(number * 10 + (*p - '0'), long{INT_MAX});
  if (negative) number = -number;
  return static_cast<std::int16_t>(std::clamp(number, long{INT16_MIN}, long{INT16_MAX}));
}

}  // namespace

void TLynxHeaderTxtFile::Parse(std::istream& input) {
  vendor::BoundedReader reader;
  reader.Measure(input);
  std::vector<char> bytes;
  if (reader.size() > 0 &&
      reader.Read(input, 0, static_cast<std::size_t>(reader.size()), bytes) != kStatusOk) {
    status = kStatusReadFailure;
    return;
  }
  ParseText(std::string_view(bytes.data(), bytes.size()));
}

void TLynxHeaderTxtFile::ParseText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  for (int row = 0; row < kLynxTagCount; ++row) values_[row] = TagValue(text, kTags[row]);
  coefficients = Coefficients(Value(kLynxCalFunction1));
  bottleNumber = BottleNumber(Value(kLynxBottleNumber));
  parsed = true;
}

const std::string* TLynxHeaderTxtFile::Value(int row) const {
  if (row < 0 || row >= kLynxTagCount || !values_[row]) return nullptr;
  return &*values_[row];
}

char* TLynxHeaderTxtFile::Text(int row) {
  if (row < 0 || row >= kLynxTagCount || !values_[row]) return nullptr;
  return values_[row]->data();
}

double TLynxHeaderTxtFile::Calibrated(double mass) const {
  if (coefficients.size() < 2) return mass;
  double value = 0;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) value = value * mass + *c;
  return value;
}

}  // namespace dorax
