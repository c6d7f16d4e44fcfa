// A context's INI keys on the platform's profile functions.
#include "api/context_ini.h"

#include <algorithm>
#include <string_view>

#include "platform/c_locale.h"
#include "platform/profile.h"

namespace kelvo2 {

namespace {

int integer_of(std::string_view text, int beyond_range) {
  // An empty optional stands for a number outside the int range, and each caller picks its own
  // substitute: the default for a single value, 0 for a list entry.
  return platform::profile_int_of_text(text).value_or(beyond_range);
}

}  // namespace

void write_int_info(const InterfaceContext& context, const char* key, int value) {
  if (key == nullptr) return;
  platform::profile_write_string(context.ini_file, context.ini_section, key,
                                 platform::format_c("%d", value));
}

int read_int_info(const InterfaceContext& context, const char* key, int default_value) {
  if (key == nullptr) return default_value;
  // The default travels as text, so a missing key and a present one take the same path through
  // integer_of.
  std::string text = read_str_info(context, key, platform::format_c("%d", default_value).c_str());
  return integer_of(text, default_value);
}

void write_str_info(const InterfaceContext& context, const char* key, const char* text) {
  if (key == nullptr || text == nullptr) return;
  platform::profile_write_string(context.ini_file, context.ini_section, key, text);
}

std::string read_str_info(const InterfaceContext& context, const char* key,
                          const char* default_text) {
  const char* fallback = default_text != nullptr ? default_text : "";
  std::string text = key == nullptr ? std::string(fallback)
                                    : platform::profile_read_string(
                                          context.ini_file, context.ini_section, key, fallback);
  // Applies to the fallback as well, so no result is longer than 260 characters.
  if (text.size() > kIniTextLength) text.resize(kIniTextLength);
  return text;
}

int read_array_info(const InterfaceContext& context, const char* key, int* values, int max_count) {
  if (values == nullptr || max_count <= 0) return 0;
  // A null key yields the empty fallback here, and so a count of 0.
  const std::string text = read_str_info(context, key, "");
  constexpr std::string_view kSeparators = ", ";
  int count = 0;
  std::string_view rest = text;
  // A run of separators counts as one, so an empty entry is skipped and not read as 0: "10,
  // 20,,30" gives 10, 20 and 30.
  for (std::size_t begin = rest.find_first_not_of(kSeparators);
       begin != std::string_view::npos && count < max_count;
       begin = rest.find_first_not_of(kSeparators, begin)) {
    // The last value has no separator behind it; min turns the npos of that search into the end of
    // the text.
    std::size_t end = std::min(rest.find_first_of(kSeparators, begin), rest.size());
    values[count++] = integer_of(rest.substr(begin, end - begin), 0);
    begin = end;
  }
  return count;
}

void write_array_info(const InterfaceContext& context, const char* key, const int* values,
                      int count) {
  // With a count of 0 or less a null array is accepted, and the key is written with an empty text.
  if (key == nullptr || (values == nullptr && count > 0)) return;
  std::string text;
  // The length is tested before a value is added, so the finished text can pass the limit: at 254
  // characters one more value still goes in whole.
  for (int i = 0; i < count && text.size() < kArrayTextLimit; ++i)
    text += platform::format_c("%d ", values[i]);
  constexpr std::string_view kTrimmed = " \r\n";
  std::size_t last = text.find_last_not_of(kTrimmed);
  // When no value was added the search finds nothing, and erasing from 0 keeps the text empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  platform::profile_write_string(context.ini_file, context.ini_section, key, text);
}

}  // namespace kelvo2
