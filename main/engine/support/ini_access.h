// Reading and writing settings in INI files: integers, doubles, strings and integer lists, each by
// INI file, section and key. A null section reads no file and yields the default, so one loading
// routine fills a record with defaults only.
#pragma once

#include <limits>

constexpr const char* kMainSection = "DA-ZIDO PARMS";  // the program's settings section
constexpr int kSettingTextCapacity = 260;  // characters a string setting holds, with its NUL
constexpr int kIntListTextLimit = 255;     // longest text an integer list is written as

// Stores the key's integer (or the default) in `out` and returns it.
int read_int_setting(const char* ini_file, const char* section, const char* key, int* out,
                     int default_value);
// Reads the key as text with the default's "%0.3f" text as its default and converts it as atof does
// (a missing key with default 0.0001 reads 0.0); without a section stores the default unchanged.
// Returns 0.
int read_double_setting(const char* ini_file, const char* section, const char* key, double* out,
                        double default_value);
// Copies the value (or the default) into `out`, which holds kSettingTextCapacity characters;
// returns its length.
int read_string_setting(const char* ini_file, const char* section, const char* key, char* out,
                        const char* default_value);
// Splits the value at commas and blanks into at most `max` integers (platform::profile_int_of_text)
// and returns how many were stored: the list ends before the first that lies outside low..high.
int read_int_list_setting(const char* ini_file, const char* section, const char* key, int* out,
                          int max, const char* default_value,
                          int low = std::numeric_limits<int>::min(),
                          int high = std::numeric_limits<int>::max());

// The writers return non-zero on success and 0 when the file cannot be written. A null key removes
// the section; write_string_setting with a null value removes the key.
int write_int_setting(const char* ini_file, const char* section, const char* key, int value);
int write_double_setting(const char* ini_file, const char* section, const char* key, double value);
int write_double_setting_prec(const char* ini_file, const char* section, const char* key,
                              double value, int decimals);
int write_string_setting(const char* ini_file, const char* section, const char* key,
                         const char* value);
// Writes "%d " items, cut before the first item that would pass kIntListTextLimit characters, with
// the trailing blanks removed.
int write_int_list_setting(const char* ini_file, const char* section, const char* key,
                           const int* values, int count);
