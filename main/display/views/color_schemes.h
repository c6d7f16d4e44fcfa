// The program-wide table of colour schemes and its INI form, section "COLOR_SETTING".
#pragma once

#include <cstdint>

constexpr int kColorSchemes = 8;
constexpr int kPrintScheme = 7;         // the scheme printing draws with
constexpr int kSchemeElements = 16;     // screen elements used per scheme
constexpr int kSchemeRoom = 25;         // colours kept per scheme
constexpr int kSchemeNameLength = 16;   // 15 characters and the NUL
constexpr int kSchemeListNumbers = 48;  // R, G, B of each element in a scheme's colour list
constexpr const char* kColorSection = "COLOR_SETTING";

// The screen elements in their order.
enum SchemeElement {
  kElementActiveScreen = 0,
  kElementInactiveScreen = 1,
  kElementBackground = 2,
  kElementButtons = 3,
  kElementActiveFrame = 4,
  kElementFirstIon = 5,  // 5-13: the colours of the traced m/z 1-9
  kElementTic = 14,      // "TIC and Component color"
  kElementUncertain = 15,
};

using ColorValue = std::uint32_t;  // a Windows colour value: red | green << 8 | blue << 16

constexpr ColorValue color_value(int red, int green, int blue) {
  return static_cast<ColorValue>((red & 255) | (green & 255) << 8 | (blue & 255) << 16);
}
constexpr int red_of(ColorValue c) {
  return static_cast<int>(c & 255);
}
constexpr int green_of(ColorValue c) {
  return static_cast<int>(c >> 8 & 255);
}
constexpr int blue_of(ColorValue c) {
  return static_cast<int>(c >> 16 & 255);
}

struct ColorScheme {
  ColorValue colors[kSchemeRoom] = {};
  char name[kSchemeNameLength] = {};
};

struct ColorSchemeTable {
  ColorScheme schemes[kColorSchemes];
  int current = 0;                          // CURRENT_SCHEMA
  ColorValue custom[kSchemeElements] = {};  // SchemaU_C: the colour dialog's custom colours
};

ColorSchemeTable& color_schemes();

// The element names as the colour dialog lists them, and the built-in scheme names.
const char* scheme_element_name(int element);
const char* builtin_scheme_name(int scheme);
// The built-in colour lists (48 numbers): the screen list of schemes 0-6 and SchemaU_C, and the
// print scheme's.
const char* default_screen_list();
const char* default_print_list();

// Schemes 0-6 take the built-in screen colours and names.
void default_screen_schemes();
// Current scheme 0, schemes 0-6 and then scheme 7 the built-in colours and names.
void default_print_scheme();

// The current scheme clamped to 0-7.
int current_scheme();

// Mode 0 reads, mode 1 writes the table in section "COLOR_SETTING" of `ini_file`; 0, or -1 for
// another mode. A colour list shorter than 48 numbers takes the missing components from the
// built-in list of its scheme.
int load_or_save_color_schemes(int mode, const char* ini_file);
