// Splitting the search program's stored command into executable and argument words.
#include "jobs/services/search_program_command.h"

#include "platform/ascii_text.h"
#include "platform/command_words.h"

namespace brenix {
namespace {

constexpr std::string_view kExecutableName = "VORNMS$.EXE";  // the search program's executable

// True when text[begin, end) is a whole path component: a separator, a quote or the start before
// it, and a blank, a quote or the end after it.
bool is_whole_component(std::string_view text, std::size_t begin, std::size_t end) {
  const bool starts =
      begin == 0 || text[begin - 1] == '/' || text[begin - 1] == '\\' || text[begin - 1] == '"';
  const bool ends = end == text.size() || platform::is_blank(text[end]) || text[end] == '"' ||
                    text[end] == '\r' || text[end] == '\n';
  return starts && ends;
}

void add_words(std::string_view text, std::vector<std::string>& words) {
  for (platform::CommandWord& word : platform::split_command_words(text))
    words.push_back(std::move(word.text));
}

}  // namespace

SearchProgramCommand SplitSearchProgramCommand(std::string_view command) {
  while (!command.empty() && platform::is_blank(command.front())) command.remove_prefix(1);
  SearchProgramCommand split;
  const std::string upper = platform::upper_ascii(command);
  for (std::size_t at = upper.find(kExecutableName); at != std::string::npos;
       at = upper.find(kExecutableName, at + 1)) {
    const std::size_t end = at + kExecutableName.size();
    if (!is_whole_component(command, at, end)) continue;
    std::string_view executable = command.substr(0, end);
    std::size_t rest = end;
    if (executable.front() == '"') {
      executable.remove_prefix(1);
      if (rest < command.size() && command[rest] == '"') ++rest;
    }
    split.executable = std::string(executable);
    add_words(command.substr(rest), split.arguments);
    return split;
  }
  add_words(command, split.arguments);
  if (!split.arguments.empty()) {
    split.executable = std::move(split.arguments.front());
    split.arguments.erase(split.arguments.begin());
  }
  return split;
}

}  // namespace brenix
