// Large blocks: every size is usable to its last byte, large ones start on a large page and are
// offered for large pages, and a vector that grows past the threshold keeps what it holds.
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The "THPeligible" line of the mapping that holds `address` in /proc/self/smaps: -1 when there is
// none.
int large_page_eligible(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return std::stoi(line.substr(12));
    }
  }
  return -1;
}

bool large_pages_offered() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return !text.empty() && text.find("[never]") == std::string::npos;
}

TEST(LargeMemoryTest, BlocksOfEverySizeHoldTheirBytes) {
  using platform::kLargeBlockBytes;
  using platform::kLargePageBytes;
  const std::size_t sizes[] = {0,
                               1,
                               4096,
                               kLargeBlockBytes - 1,
                               kLargeBlockBytes,
                               kLargeBlockBytes + 1,
                               3 * kLargePageBytes + 5};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* block = static_cast<unsigned char*>(platform::allocate_large(size));
    ASSERT_NE(block, nullptr);
    if (size >= kLargeBlockBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0U);
      if (large_pages_offered()) {
        EXPECT_EQ(large_page_eligible(block), 1);
      }
    }
    if (size > 0) {
      std::memset(block, 0xA5, size);
      EXPECT_EQ(block[0], 0xA5);
      EXPECT_EQ(block[size - 1], 0xA5);
    }
    platform::free_large(block, size);
  }
  platform::free_large(nullptr, kLargeBlockBytes);
}

TEST(LargeMemoryTest, AVectorGrowingPastTheThresholdKeepsItsValues) {
  std::vector<std::uint32_t, platform::LargeAllocator<std::uint32_t>> values;
  const std::size_t count = 3 * platform::kLargeBlockBytes / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; ++i) values.push_back(static_cast<std::uint32_t>(i * 7));
  for (std::size_t i = 0; i < count; i += 4099) ASSERT_EQ(values[i], i * 7) << i;
  EXPECT_EQ(values.back(), (count - 1) * 7);
}

}  // namespace
