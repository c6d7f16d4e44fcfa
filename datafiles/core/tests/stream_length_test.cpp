// The length of an input stream, whatever state a read left it in.
#include "datafiles/core/stream_length.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace {

// A stream buffer that cannot seek, as a pipe would be.
class UnseekableBuffer : public std::streambuf {};

TEST(StreamLengthTest, GivesTheLengthAndLeavesTheStreamReadable) {
  struct Case {
    const char* name;
    std::string contents;
    int readBeforehand;  // bytes read first; more than the contents leaves the stream failed
    std::int64_t expected;
  };
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"fresh", "abcdef", 0, 6},
      {"part read", "abcdef", 4, 6},
      {"read past its end", "abcdef", 10, 6},
  };
  for (const Case& c : cases) {
    std::istringstream input(c.contents);
    std::string sink(static_cast<std::size_t>(c.readBeforehand), '\0');
    input.read(sink.data(), c.readBeforehand);
    EXPECT_EQ(dorax::StreamLength(input), c.expected) << c.name;
    EXPECT_TRUE(input.good()) << c.name;
    input.seekg(0);
    char first = '\0';
    EXPECT_EQ(static_cast<bool>(input.get(first)), !c.contents.empty()) << c.name;
  }
}

TEST(StreamLengthTest, AStreamThatCannotSeekHasLengthZeroAndNoFailure) {
  UnseekableBuffer buffer;
  std::istream input(&buffer);
  EXPECT_EQ(dorax::StreamLength(input), 0);
  EXPECT_TRUE(input.good());
}

}  // namespace
