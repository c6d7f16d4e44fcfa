// Shell-like splitting of command lines into words, without expansion.
#include "command_words.h"

namespace platform {
namespace {

// Cuts a line into words in one left-to-right pass, keeping each word's unquoted text beside its
// raw byte range.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::vector<CommandWord> split_command_words(std::string_view line) {
  std::vector<CommandWord> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (is_separator(line[i])) {
      ++i;
      continue;
    }
    CommandWord word;
    word.begin = i;
    while (i < line.size() && !is_separator(line[i])) {
      char c = line[i++];
      if (c != '"' && c != '\'') {
        word.text += c;
        continue;
      }
      // In a'b c'd the quote at 1 closes at 5, so the blank is kept and d still joins: text "ab
      // cd", range 0 to 7.
      std::size_t close = line.find(c, i);
      if (close == std::string_view::npos) close = line.size();
      word.text.append(line.substr(i, close - i));
      i = close < line.size() ? close + 1 : close;
    }
    word.end = i;
    // Pushed even with empty text, so a bare "" still counts as a word.
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace platform
