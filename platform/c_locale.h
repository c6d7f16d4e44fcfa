// Number texts in the C locale whatever the process locale is, so every file gets "." as decimal
// point.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform_export.h"

namespace platform {

// printf-style formatting with the C locale.
KELVO_PLATFORM_API std::string format_c(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
KELVO_PLATFORM_API std::string vformat_c(const char* format, va_list args);
KELVO_PLATFORM_API int snprintf_c(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// strtod with the C locale: leading blanks, sign, digits, "." fraction, exponent; stops at the
// first character that does not fit, as atof does ("1.25xyz" gives 1.25, "abc" gives 0).
KELVO_PLATFORM_API double strtod_c(const char* text, char** end);
inline double atof_c(const char* text) {
  return strtod_c(text, nullptr);
}

}  // namespace platform
