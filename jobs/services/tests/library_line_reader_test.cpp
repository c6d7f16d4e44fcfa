// The line reader: line starts as byte offsets whatever ends the lines, long lines whole.
#include "jobs/services/library_line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LibraryLineReader, GivesLineStartsAndLongLinesWhole) {
  std::string long_line(5000, 'x');
  std::istringstream in("ab\r\n\ncd\n" + long_line + "\r\nend");
  LibraryLineReader reader(in);
  std::vector<std::pair<std::string, std::int64_t>> got;
  std::string_view line;
  std::int64_t start = 0;
  while (reader.next(line, start)) got.emplace_back(std::string(line), start);
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {"ab", 0}, {"", 4}, {"cd", 5}, {long_line, 8}, {"end", 8 + 5000 + 2}};
  EXPECT_EQ(got, expected);
}

}  // namespace
