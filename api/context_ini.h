// The keys of a context's INI file and section, read and written as the INI exports do.
#pragma once

#include <string>

#include "api/interface_context.h"

namespace kelvo2 {

constexpr int kIniTextLength = 260;   // characters of a value that are read
constexpr int kArrayTextLimit = 255;  // an integer list stops growing once this long

void write_int_info(const InterfaceContext& context, const char* key, int value);
// The key's text, with the default's "%d" text for a missing key, read as an integer: an optional
// sign and the leading digits, 0 when there are none (and the default beyond the int range).
int read_int_info(const InterfaceContext& context, const char* key, int default_value);
void write_str_info(const InterfaceContext& context, const char* key, const char* text);
// At most kIniTextLength characters of the key's text, or of the default for a missing key.
std::string read_str_info(const InterfaceContext& context, const char* key,
                          const char* default_text);
// The key's values, split at commas and blanks and read as read_int_info reads one: at most
// `max_count` stored; their number.
int read_array_info(const InterfaceContext& context, const char* key, int* values, int max_count);
// "%d " per value, stopping before a value once the text holds kArrayTextLimit characters, with
// the blanks and line ends at both ends removed.
void write_array_info(const InterfaceContext& context, const char* key, const int* values,
                      int count);

}  // namespace kelvo2
