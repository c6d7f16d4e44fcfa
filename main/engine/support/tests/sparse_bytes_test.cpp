// Sparse copies of byte stretches: what is put back is what was kept, byte for byte, over whatever
// the place held; only the blocks that are not all zero take room.
#include "main/engine/support/sparse_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SparseBytesTest, PutsBackEveryByteKeptOverWhatThePlaceHeld) {
  struct Case {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> set;  // the bytes that are not zero
    bool every = false;            // or every byte
  } cases[] = {
      {"all zero", 300, {}},
      {"first and last byte", 300, {0, 299}},
      {"a byte at each block edge", 256, {63, 64, 127, 128}},
      {"a short last block", 130, {129}},
      {"shorter than a block", 10, {3}},
      {"every byte", 70, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes(c.size, 0);
    for (std::size_t i = 0; i < c.size && c.every; ++i)
      bytes[i] = static_cast<unsigned char>(i + 1);
    for (std::size_t i : c.set) bytes[i] = static_cast<unsigned char>(0x80 | i);
    SparseBytes copy;
    copy.keep(bytes.data(), bytes.size());
    std::vector<unsigned char> place(c.size, 0xAB);  // what the place held before
    copy.put(place.data());
    EXPECT_EQ(place, bytes);
  }
}

TEST(SparseBytesTest, KeepingAgainForgetsWhatWasKeptBefore) {
  std::vector<unsigned char> first(200, 7), second(100, 0);
  second[50] = 9;
  SparseBytes copy;
  copy.keep(first.data(), first.size());
  copy.keep(second.data(), second.size());
  std::vector<unsigned char> place(200, 0xAB);
  copy.put(place.data());
  EXPECT_EQ(std::vector<unsigned char>(place.begin(), place.begin() + 100), second);
  EXPECT_EQ(place[150], 0xAB) << "bytes beyond the stretch kept are left alone";
}

}  // namespace
