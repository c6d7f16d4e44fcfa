// The colour-scheme table and its INI form.
#include "main/display/views/color_schemes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "main/engine/support/ini_access.h"

namespace {

// Keeps one program-wide table of eight colour schemes and moves it between the built-in number
// lists, memory and the INI file. A scheme's colours travel as 48 plain numbers, R, G, B per
// screen element in enum order, and are packed into colour values on the way in and split again on
// the way out. Loading overwrites the table in place, so edits not yet written are lost. The
// current scheme number is stored as read, so callers that index with it go through
// current_scheme().
constexpr const char* kElementNames[kSchemeElements] = {"Active screen",
                                                        "Inactive screen",
                                                        "Background",
                                                        "Buttons",
                                                        "Active frame",
                                                        "1 m/z color",
                                                        "2 m/z color",
                                                        "3 m/z color",
                                                        "4 m/z color",
                                                        "5 m/z color",
                                                        "6 m/z color",
                                                        "7 m/z color",
                                                        "8 m/z color",
                                                        "9 m/z color",
                                                        "TIC and Component color",
                                                        "Uncertain peaks color"};

constexpr const char* kSchemeNames[kColorSchemes] = {"Default",  "Black and White", "Custom 1",
                                                     "Custom 2", "Custom 3",        "Custom 4",
                                                     "Custom 5", "Colors to print"};

// Sixteen R G B triples in SchemeElement order. Each piece but the last ends in a space, because
// the compiler joins the pieces and two numbers would otherwise run together.
constexpr const char* kScreenList =
    "128 128 128 160 160 160 192 192 192 192 192 192 0 0 255 255 0 0 0 0 255 255 255 0 128 0 0 0 "
    "0 128 0 255 255 255 0 255 0 128 0 0 255 0 255 255 255 0 0 0";
constexpr const char* kPrintList =
    "255 255 255 255 255 255 255 255 255 255 255 255 0 0 255 255 0 0 0 0 255 0 128 0 128 0 0 0 0 "
    "128 0 255 255 255 0 255 0 128 0 0 255 0 0 0 0 0 0 0";

// The 16 colours of a 48-number list; numbers past `count` come from `fallback`.
void colors_from_numbers(const int* numbers, int count, const int* fallback, ColorValue* colors) {
  for (int e = 0; e < kSchemeElements; ++e) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const int k = 3 * e + c;
      // With 10 numbers given, element 3 takes its red from numbers[9] and its green and blue from
      // fallback[10] and fallback[11].
      rgb[c] = k < count ? numbers[k] : fallback[k];
    }
    colors[e] = color_value(rgb[0], rgb[1], rgb[2]);
  }
}

void list_numbers(const char* list, int* numbers) {
  // Without a file, section or key, the list passed as the default is what gets parsed.
  read_int_list_setting(nullptr, nullptr, nullptr, numbers, kSchemeListNumbers, list);
}

void colors_from_list(const char* list, ColorValue* colors) {
  int numbers[kSchemeListNumbers] = {};
  list_numbers(list, numbers);
  // The numbers serve as their own fallback, which is never read because the count is the full 48.
  colors_from_numbers(numbers, kSchemeListNumbers, numbers, colors);
}

void set_name(ColorScheme& scheme, const char* name) {
  // 15 characters and the NUL fill the name field exactly; a longer name is cut.
  std::snprintf(scheme.name, sizeof scheme.name, "%.15s", name);
}

// Reads a colour list key; missing numbers come from `default_list`.
void read_colors(const char* ini_file, const char* key, const char* default_list,
                 ColorValue* colors) {
  // The default list given to the read covers an absent key; a list that is present but short
  // needs this parsed copy to fill its tail.
  int fallback[kSchemeListNumbers] = {};
  list_numbers(default_list, fallback);
  int numbers[kSchemeListNumbers] = {};
  int count = read_int_list_setting(ini_file, kColorSection, key, numbers, kSchemeListNumbers,
                                    default_list);
  colors_from_numbers(numbers, count, fallback, colors);
}

void write_colors(const char* ini_file, const char* key, const ColorValue* colors) {
  int numbers[kSchemeListNumbers];
  for (int e = 0; e < kSchemeElements; ++e) {
    numbers[3 * e] = red_of(colors[e]);
    numbers[3 * e + 1] = green_of(colors[e]);
    numbers[3 * e + 2] = blue_of(colors[e]);
  }
  write_int_list_setting(ini_file, kColorSection, key, numbers, kSchemeListNumbers);
}

const char* builtin_list(int scheme) {
  return scheme == kPrintScheme ? kPrintList : kScreenList;
}

}  // namespace

ColorSchemeTable& color_schemes() {
  // Built on the first call with black colours and empty names, until a load or a default routine
  // fills it.
  static ColorSchemeTable table;
  return table;
}

const char* scheme_element_name(int element) {
  return element >= 0 && element < kSchemeElements ? kElementNames[element] : "";
}

const char* builtin_scheme_name(int scheme) {
  return scheme >= 0 && scheme < kColorSchemes ? kSchemeNames[scheme] : "";
}

const char* default_screen_list() {
  return kScreenList;
}

const char* default_print_list() {
  return kPrintList;
}

void default_screen_schemes() {
  ColorSchemeTable& table = color_schemes();
  // Stops before scheme 7, and writes the first 16 of the 25 colours each scheme has room for.
  for (int s = 0; s < kPrintScheme; ++s) {
    colors_from_list(kScreenList, table.schemes[s].colors);
    set_name(table.schemes[s], kSchemeNames[s]);
  }
}

void default_print_scheme() {
  ColorSchemeTable& table = color_schemes();
  table.current = 0;
  default_screen_schemes();
  colors_from_list(kPrintList, table.schemes[kPrintScheme].colors);
  set_name(table.schemes[kPrintScheme], kSchemeNames[kPrintScheme]);
}

int current_scheme() {
  // A stored 9 gives 7 and a stored -1 gives 0, so the result can index the schemes.
  return std::clamp(color_schemes().current, 0, kColorSchemes - 1);
}

int load_or_save_color_schemes(int mode, const char* ini_file) {
  ColorSchemeTable& table = color_schemes();
  char key[32];
  if (mode == 0) {
    read_int_setting(ini_file, kColorSection, "CURRENT_SCHEMA", &table.current, 0);
    for (int s = 0; s < kColorSchemes; ++s) {
      // The text is read into a full-size setting buffer first; set_name then cuts it to the
      // shorter field.
      char name[kSettingTextCapacity];
      std::snprintf(key, sizeof key, "Schema%d", s);
      read_string_setting(ini_file, kColorSection, key, name, kSchemeNames[s]);
      set_name(table.schemes[s], name);
      std::snprintf(key, sizeof key, "Schema%d_C", s);
      read_colors(ini_file, key, builtin_list(s), table.schemes[s].colors);
    }
    read_colors(ini_file, "SchemaU_C", kScreenList, table.custom);
    return 0;
  }
  if (mode != 1) return -1;
  // Writes the number unclamped, so a 9 read from the file goes back as 9.
  write_int_setting(ini_file, kColorSection, "CURRENT_SCHEMA", table.current);
  for (int s = 0; s < kColorSchemes; ++s) {
    std::snprintf(key, sizeof key, "Schema%d", s);
    // A scheme without a name is written under its built-in one.
    const char* name = table.schemes[s].name[0] != '\0' ? table.schemes[s].name : kSchemeNames[s];
    write_string_setting(ini_file, kColorSection, key, name);
    std::snprintf(key, sizeof key, "Schema%d_C", s);
    write_colors(ini_file, key, table.schemes[s].colors);
  }
  write_colors(ini_file, "SchemaU_C", table.custom);
  return 0;
}
