// The search program's stored command (executable and arguments in one text) split into the
// executable and its argument words, so that nothing of it ever passes through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brenix {

struct SearchProgramCommand {
  std::string executable;              // as written, "\" separators kept
  std::vector<std::string> arguments;  // each word as it is to be passed
};

// The executable is the text up to and including the first "VORNMS$.EXE" (any case) that is a
// whole path component, blanks before it and one pair of double quotes around it removed; without
// that name it is the first word. The rest is split into words as a shell splits them, quotes
// allowed and nothing expanded.
SearchProgramCommand SplitSearchProgramCommand(std::string_view command);

}  // namespace brenix
