// GetLibRecord on the final result of the example run: the caller's capacity, the retry with the
// full length, and the cases that answer 0.
#include "jobs/services/record_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/services/tests/example_run.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

class GetLibRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip;
    if (!example_run::analyse(dir, &skip)) {
      if (!HasFailure()) GTEST_SKIP() << skip;
      return;
    }
    fin = dir.file("EXAMPLE.FIN");
    // The first hit of the first component block: from its "|CA" line to the block's spectrum.
    const std::string bytes = dir.read("EXAMPLE.FIN");
    const std::size_t block = bytes.find("\n*****");
    const std::size_t start = bytes.find("\n|CA", block);
    const std::size_t end = bytes.find("\nEXTRACTED SPECTRUM", start);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(bytes.find("\n|CA", start + 1), bytes.find("\n|CA", end)) << "one hit in block 0";
    first_hit = bytes.substr(start + 1, end - start);
  }

  int call(int component, int hit, std::vector<char>& buffer, int capacity) {
    return GetLibRecord(fin.c_str(), "unused.ini", component, hit, buffer.data(), capacity);
  }

  TempDir dir;
  std::string fin;
  std::string first_hit;
};

TEST_F(GetLibRecordTest, AnswersTheFullLengthAndCopiesWhatFits) {
  const int length = static_cast<int>(first_hit.size());
  ASSERT_GT(length, 10);
  struct Case {
    int capacity;
    std::string expected;
  } cases[] = {
      {length - 5, first_hit.substr(0, length - 6)},
      {length, first_hit.substr(0, length - 1)},
      {length + 1, first_hit},  // the caller's retry
      {2600, first_hit},
      {1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::vector<char> buffer(c.capacity + 8, 'x');
    EXPECT_EQ(call(0, 0, buffer, c.capacity), length);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    EXPECT_EQ(buffer[c.capacity], 'x');  // nothing written behind the capacity
  }
}

TEST_F(GetLibRecordTest, MissingHitFileOrBufferAnswersZero) {
  std::vector<char> buffer(2600, 'x');
  EXPECT_EQ(call(0, 1, buffer, 2600), 0);  // block 0 has one hit
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_EQ(call(999, 0, buffer, 2600), 0);
  EXPECT_EQ(call(-1, 0, buffer, 2600), 0);
  EXPECT_EQ(GetLibRecord(fin.c_str(), nullptr, 0, 0, nullptr, 2600), 0);
  buffer[0] = 'x';
  EXPECT_EQ(GetLibRecord(dir.file("MISSING.FIN").c_str(), nullptr, 0, 0, buffer.data(), 2600), 0);
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_FALSE(platform::file_exists(dir.file("MISSING.FIN")));  // a missing file is not created
  EXPECT_EQ(GetLibRecord(nullptr, nullptr, 0, 0, buffer.data(), 2600), 0);
}

TEST_F(GetLibRecordTest, CapacityZeroWritesNothingAndStillAnswersTheLength) {
  std::vector<char> buffer(4, 'x');
  EXPECT_EQ(call(0, 0, buffer, 0), static_cast<int>(first_hit.size()));
  EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
