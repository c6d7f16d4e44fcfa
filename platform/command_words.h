// Splitting a command line into words as a shell does, quotes allowed and nothing expanded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform_export.h"

namespace platform {

struct CommandWord {
  std::string text;       // the word with its quotes taken away
  std::size_t begin = 0;  // where the word starts in the line
  std::size_t end = 0;    // one past its last byte in the line
};

// The words of `line`. Blanks, tabs, CR and LF outside quotes separate words. Inside a pair of
// double quotes or of apostrophes every byte is taken as it is (the other quote character too), and
// quoted and unquoted parts that touch make one word ("a"'b'c is abc). A backslash is an ordinary
// byte, since paths in command lines may use it as separator, and "$", "*", "~" and the like stay
// as they are. A quote that is never closed runs to the end of the line. begin and end give the
// word's text as written, so a caller can take a word out and leave the others as they were.
KELVO_PLATFORM_API std::vector<CommandWord> split_command_words(std::string_view line);

}  // namespace platform
