// Small path, tag and number texts that the job library's dialogs and exports share.
#pragma once

#include <string>
#include <string_view>

namespace brenix {

// The folder of the job library's own file with a trailing "/"; the program folder with a trailing
// "/" when the library's file cannot be found.
std::string GetModuleDir();

// The path up to and including its last separator ("/" or "\"); empty when there is none or it is
// the first character.
std::string GetDirOfPath(std::string_view path);

// What follows the first occurrence of `tag` (with case) up to, not including, the next occurrence
// of the tag's first character, or to the end; empty when the text or the tag is empty or the tag
// does not occur.
std::string GetTextAfterTag(std::string_view text, std::string_view tag);

// The value's six-decimal text in the C locale without its last digit and without trailing zeros,
// one zero staying after the last other digit: 10.0 gives "10.0", 0.5 "0.50", 12.345 "12.3450",
// 1.234567 "1.23456". Infinite and NaN values keep their whole text.
std::string FloatToString(float value);

}  // namespace brenix
