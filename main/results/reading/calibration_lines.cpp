// The list lines of an RI calibration.
#include "main/results/reading/calibration_lines.h"

#include <vector>

namespace {

bool is_word_break(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// "%*s": the word after blanks up to `width` characters.
std::string right_aligned(std::string_view word, std::size_t width) {
  std::string text(word.size() < width ? width - word.size() : 0, ' ');
  return text.append(word);
}

}  // namespace

std::optional<std::string> calibration_list_line(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t name_start = std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size() && words.size() < 5) {
    while (i < line.size() && is_word_break(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !is_word_break(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
    if (words.size() == 5) name_start = start;
  }
  if (words.size() < 5) return std::nullopt;
  // The name is the rest of the line: a name of several words stays whole.
  std::string_view name = line.substr(name_start);
  while (!name.empty() && is_word_break(name.back())) name.remove_suffix(1);
  return right_aligned(words[0], 9) + '\t' + right_aligned(words[1], 8) + '\t' + std::string(name);
}
