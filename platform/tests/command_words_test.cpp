// Command-line words: separators, both kinds of quotes, joined parts, literal backslashes and the
// word spans that let a caller take one word out.
#include "platform/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits command lines and checks two views of the result: the text of each word once its quotes
// are gone, and the begin and end offsets, which still cover the quotes. texts() keeps only the
// first view, so that a whole list of words can be compared at once.
std::vector<std::string> texts(const std::vector<platform::CommandWord>& words) {
  std::vector<std::string> result;
  for (const platform::CommandWord& word : words) result.push_back(word.text);
  return result;
}

// A quote does not end a word: a"b c"d is the one word ab cd, and "" alone is an empty word. A
// quote left open runs to the end of the line, blanks included. A backslash does not escape, so
// \"x gives \x.
TEST(CommandWordsTest, SplitsLikeAShellWithoutExpanding) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"/A /E run1.D", {"/A", "/E", "run1.D"}},
      {"  /A\t\t/E\r\nrun1.D  ", {"/A", "/E", "run1.D"}},
      {"/O:\"/home/u/my run.ini\" /S", {"/O:/home/u/my run.ini", "/S"}},
      {"'/data/a b.D' x", {"/data/a b.D", "x"}},
      {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}},
      {"a\"b c\"d 'e'f\"g\"", {"ab cd", "efg"}},
      {"\"\" x ''", {"", "x", ""}},
      {"C:\\data\\run1.D \\\"x", {"C:\\data\\run1.D", "\\x"}},
      {"$HOME ~/a *.ini `x`", {"$HOME", "~/a", "*.ini", "`x`"}},
      {"/V\"open end", {"/Vopen end"}},
      {"a 'open  ", {"a", "open  "}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(platform::split_command_words(c.line)), c.words) << c.line;
}

TEST(CommandWordsTest, SpansCoverEachWordAsWritten) {
  const std::string line = " run1.D  /O:\"a b.ini\"\t/S";
  std::vector<platform::CommandWord> words = platform::split_command_words(line);
  // Stops here on another count, since the loop below indexes three written forms.
  ASSERT_EQ(words.size(), 3u);
  const char* written[] = {"run1.D", "/O:\"a b.ini\"", "/S"};
  // end is one past the last byte: run1.D begins at 1 and ends at 7.
  for (std::size_t i = 0; i < words.size(); ++i)
    EXPECT_EQ(line.substr(words[i].begin, words[i].end - words[i].begin), written[i]) << i;
}

}  // namespace
