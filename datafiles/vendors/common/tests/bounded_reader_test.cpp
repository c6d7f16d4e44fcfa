// BoundedReader: reads and allocations of a vendor file checked against its size.
#include "datafiles/vendors/common/bounded_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include "datafiles/core/data_file_codes.h"

namespace {

using dorax::vendor::BoundedReader;

// Checks a reader that measures its input once and then refuses ranges beyond that size. The cases
// sit on the edges: ranges that end exactly at the last byte, one byte past it, empty reads, and
// sizes whose sum or product overflows. Later tests mix refused, empty and large reads on one
// reader, so that state left by one read would show in the next.
TEST(BoundedReaderTest, HoldsOnlyWhatTheFileHolds) {
  std::istringstream input(std::string(100, 'x'));
  BoundedReader reader;
  reader.Measure(input);
  EXPECT_EQ(reader.size(), 100);
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
  struct Case {
    // An empty range at position 100, the very end, is held. The cases with the largest 64-bit
    // value would overflow if position and length were simply added.
    std::int64_t position, n;
    bool holds;
  } cases[] = {{0, 100, true}, {99, 1, true},  {100, 0, true},    {100, 1, false},
               {-1, 1, false}, {0, -1, false}, {1, kHuge, false}, {kHuge, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(reader.Holds(c.position, c.n), c.holds) << c.position;
  // Six entries of 16 bytes from position 4 end exactly at 100, while seven end at 116. Four
  // entries of 2^62 bytes make 2^64, which wraps to 0 and would pass a check on the plain product.
  // An entry size of 0 is refused.
  struct EntryCase {
    std::int64_t position, count, size;
    bool holds;
  } entries[] = {
      {4, 6, 16, true},           {4, 7, 16, false},
      {0, 0, 16, true},           {0, -1, 16, false},
      {0, 0xFFFFFFFF, 16, false}, {0, kHuge / 2, 4, false},
      {0, 1, 0, false},           {0, 4, std::int64_t{1} << 62, false}};  // product wraps
  for (const EntryCase& c : entries)
    EXPECT_EQ(reader.HoldsEntries(c.position, c.count, c.size), c.holds) << c.count;
}

TEST(BoundedReaderTest, ReadsOutsideTheFileFailWithoutAllocatingAndLeaveTheStreamUsable) {
  std::istringstream input(std::string("0123456789"));
  BoundedReader reader;
  reader.Measure(input);
  std::vector<char> out;
  // The vector stays empty because the length is refused before any room is made for it.
  EXPECT_EQ(reader.Read(input, 8, 0xFFFFFFFFu, out), kStatusReadFailure);
  EXPECT_TRUE(out.empty());
  char bytes[4];
  EXPECT_EQ(reader.Read(input, 7, 4, bytes), kStatusReadFailure);
  // Bytes 6 to 9 end exactly at the file's end; reading them after two refusals shows that no fail
  // state stays on the stream.
  ASSERT_EQ(reader.Read(input, 6, 4, bytes), kStatusOk);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  ASSERT_EQ(reader.Read(input, 2, 3, out), kStatusOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "234");
}

TEST(BoundedReaderTest, EmptyReadsInsideTheFileSucceedWithoutCopying) {
  std::istringstream input(std::string("0123456789"));
  BoundedReader reader;
  reader.Measure(input);
  char bytes[1];
  ASSERT_EQ(reader.Read(input, 2, 1, bytes), kStatusOk);  // fills the read-ahead block
  struct Case {
    std::int64_t position;
    std::int16_t status;
  } cases[] = {{0, kStatusOk}, {5, kStatusOk}, {10, kStatusOk}, {11, kStatusReadFailure}};
  for (const Case& c : cases) {
    std::vector<char> out;  // empty: its data() may be null
    EXPECT_EQ(reader.Read(input, c.position, 0, out), c.status) << c.position;
    EXPECT_TRUE(out.empty()) << c.position;
    // With a length of 0 the destination may be null, and the position alone decides the status:
    // 10 is the end and passes, 11 does not.
    EXPECT_EQ(reader.Read(input, c.position, 0, nullptr), c.status) << c.position;
  }
  char last[2];
  ASSERT_EQ(reader.Read(input, 8, 2, last), kStatusOk);
  EXPECT_EQ(std::string(last, 2), "89");
}

TEST(BoundedReaderTest, MeasuresOnce) {
  std::istringstream input(std::string(10, 'x'));
  BoundedReader reader;
  // Before Measure the size counts as nothing, so even the first byte is not held.
  EXPECT_FALSE(reader.Holds(0, 1));
  reader.Measure(input);
  std::istringstream longer(std::string(50, 'x'));
  reader.Measure(longer);
  EXPECT_EQ(reader.size(), 10);
}

}  // namespace

namespace {

TEST(BoundedReaderTest, ReadsAheadWithoutServingStaleOrShortBytes) {
  std::string bytes(600 * 1024, '\0');
  // The pattern repeats every 251 bytes, which does not divide the power-of-two block size, so
  // bytes taken from the wrong block differ from the expected ones.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::istringstream input(bytes);
  BoundedReader reader;
  reader.Measure(input);
  // The order matters: after reads far into the file, position 10 goes back to the start, where a
  // stale block would show. Two reads end exactly at the file's 614400 bytes.
  struct Case {
    std::int64_t position;
    std::size_t n;
  } cases[] = {{0, 16},          {100, 4000}, {262140, 8},  // across the first block
               {300000, 300000}, {10, 20},    {614390, 10}, {614399, 1}, {250000, 262144}};
  for (const Case& c : cases) {
    std::vector<char> out;
    ASSERT_EQ(reader.Read(input, c.position, c.n, out), kStatusOk) << c.position;
    EXPECT_EQ(std::string(out.begin(), out.end()),
              bytes.substr(static_cast<std::size_t>(c.position), c.n))
        << c.position;
  }
}

}  // namespace
