// Settings access on top of the private-profile layer, with the number formats stored INI files
// hold.
#include "main/engine/support/ini_access.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/c_locale.h"
#include "platform/profile.h"

namespace {

// Reads and writes INI settings through the platform profile layer, with a null file name standing
// for the path win_ini_path gives. Reads turn stored text into numbers, strings or lists and fall
// back to the caller's default; without a section or key they open no file. Numeric and list
// writers format their value as text and pass through write_string_setting, which alone decides
// between storing a value, deleting a key and deleting a section.
std::string ini_path(const char* ini_file) {
  return ini_file != nullptr ? std::string(ini_file) : platform::win_ini_path();
}

// The value as the Windows string read with a buffer of kSettingTextCapacity gives it.
void read_text(const char* ini_file, const char* section, const char* key,
               const char* default_value, char* out) {
  platform::profile_get_string(ini_path(ini_file).c_str(), section, key,
                               default_value != nullptr ? default_value : "", out,
                               kSettingTextCapacity);
}

}  // namespace

int read_int_setting(const char* ini_file, const char* section, const char* key, int* out,
                     int default_value) {
  int value = default_value;
  if (section != nullptr && key != nullptr)
    value = platform::profile_read_int(ini_path(ini_file), section, key, default_value);
  if (out != nullptr) *out = value;
  return value;
}

int read_double_setting(const char* ini_file, const char* section, const char* key, double* out,
                        double default_value) {
  double value = default_value;
  if (section != nullptr && key != nullptr) {
    // The default goes through the same text form as a stored value, so a missing key yields it
    // rounded: 2.71828 comes back as 2.718, whereas a null section or key leaves 2.71828 as it is.
    std::string default_text = platform::format_c("%0.3f", default_value);
    char text[kSettingTextCapacity];
    read_text(ini_file, section, key, default_text.c_str(), text);
    value = platform::atof_c(text);
  }
  if (out != nullptr) *out = value;
  return 0;
}

int read_string_setting(const char* ini_file, const char* section, const char* key, char* out,
                        const char* default_value) {
  if (out == nullptr) return 0;
  if (section == nullptr || key == nullptr) {
    const char* text = default_value != nullptr ? default_value : "";
    // One character is kept back for the NUL, so a default of 300 characters is cut to 259 and 259
    // is returned.
    std::size_t length = std::min<std::size_t>(std::strlen(text), kSettingTextCapacity - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return static_cast<int>(length);
  }
  read_text(ini_file, section, key, default_value, out);
  return static_cast<int>(std::strlen(out));
}

int read_int_list_setting(const char* ini_file, const char* section, const char* key, int* out,
                          int max, const char* default_value, int low, int high) {
  char text[kSettingTextCapacity];
  read_string_setting(ini_file, section, key, text, default_value);
  int count = 0;
  const char* cursor = text;
  while (count < max && out != nullptr) {
    // Skipping a whole run of separators means that empty items do not count: "1,, 2" gives two
    // integers.
    cursor += std::strspn(cursor, ", ");
    if (*cursor == '\0') break;
    std::size_t token_length = std::strcspn(cursor, ", ");
    std::optional<int> value =
        platform::profile_int_of_text(std::string_view(cursor, token_length));
    // A bad item ends the list instead of being skipped: with the range 0 to 10, "4, 20, 6" stores
    // only 4 and returns 1. Elements of out from the returned count on are left untouched.
    if (!value || *value < low || *value > high) break;
    out[count++] = *value;
    cursor += token_length;
  }
  return count;
}

int write_int_setting(const char* ini_file, const char* section, const char* key, int value) {
  return write_string_setting(ini_file, section, key, platform::format_c("%d", value).c_str());
}

int write_double_setting(const char* ini_file, const char* section, const char* key, double value) {
  return write_string_setting(ini_file, section, key, platform::format_c("%.3f", value).c_str());
}

int write_double_setting_prec(const char* ini_file, const char* section, const char* key,
                              double value, int decimals) {
  // Builds the format first: 4 decimals give "%.4f", which then formats the value.
  std::string format = platform::format_c("%%.%df", decimals);
  return write_string_setting(ini_file, section, key,
                              platform::format_c(format.c_str(), value).c_str());
}

int write_string_setting(const char* ini_file, const char* section, const char* key,
                         const char* value) {
  if (section == nullptr) return 0;
  std::string path = ini_path(ini_file);
  // The key is tested before the value, so a null key deletes the whole section even when a value
  // is given, also when the call comes from a numeric or list writer.
  if (key == nullptr) return platform::profile_delete_section(path, section) ? 1 : 0;
  if (value == nullptr) return platform::profile_delete_key(path, section, key) ? 1 : 0;
  return platform::profile_write_string(path, section, key, value) ? 1 : 0;
}

int write_int_list_setting(const char* ini_file, const char* section, const char* key,
                           const int* values, int count) {
  std::string text;
  for (int i = 0; i < count && values != nullptr; ++i) {
    std::string item = platform::format_c("%d ", values[i]);
    // The trailing blank counts towards the limit: of items like "1000 ", 51 fit in exactly 255
    // characters and the 52nd is dropped whole, so no number is stored cut in half.
    if (text.size() + item.size() > static_cast<std::size_t>(kIntListTextLimit)) break;
    text += item;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // No items give an empty string, not a null pointer, so the key is written with an empty value
  // rather than deleted.
  return write_string_setting(ini_file, section, key, text.c_str());
}
