// The manual deconvolution request: zero-filled allocation of the record and its ten arrays, and
// nothing kept when any one allocation fails.
#include "main/engine/run/manual_deconv_request.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Memory that counts its live blocks and fails the allocation numbered `fail_at` (from 0).
struct CountingMemory {
  // These are static because the two functions handed over in kCounting take no object that could
  // carry the counts.
  static inline int calls = 0;
  // With -1 no call fails, since the count starts at 0.
  static inline int fail_at = -1;
  static inline std::set<void*> live;

  // Clears only the records and frees no block, so it belongs before a test's first allocation.
  static void reset(int fail) {
    calls = 0;
    fail_at = fail;
    live.clear();
  }
  static void* allocate(std::size_t bytes) {
    // The failed call is counted too, so exactly one allocation fails: with fail_at 3, calls 0 to
    // 2 succeed, the fourth returns null and later ones succeed again.
    if (calls++ == fail_at) return nullptr;
    // Not zeroed, so that the request's own zero-filling is what the test sees.
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    for (std::size_t i = 0; i < bytes; ++i) block[i] = 0xA5;
    live.insert(block);
    return block;
  }
  static void release(void* block) {
    // erase gives 0 for a pointer that is not in the set, null included, so releasing a null array
    // fails the test as well.
    EXPECT_EQ(live.erase(block), 1u) << "a block freed twice or never allocated";
    std::free(block);
  }
};

constexpr RequestMemory kCounting{CountingMemory::allocate, CountingMemory::release};
constexpr int kBlocks = 1 + 2 * kManualModelSlots;  // the record and its ten arrays

bool all_zero(const void* block, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < bytes; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST(ManualDeconvRequest, AllocatesTheRecordAndItsArraysZeroFilled) {
  CountingMemory::reset(-1);
  ManualDeconvRequest* request = alloc_manual_request(nullptr, kRequestAllocate, kCounting);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(CountingMemory::live.size(), static_cast<std::size_t>(kBlocks));
  EXPECT_EQ(request->model_count, 0);
  EXPECT_EQ(request->first_scan, 0);
  EXPECT_EQ(request->last_scan, 0);
  EXPECT_TRUE(all_zero(request->drawn_profiles, sizeof request->drawn_profiles));
  EXPECT_TRUE(all_zero(request->computed_profiles, sizeof request->computed_profiles));
  // A set keeps equal pointers once, so an array shared by two slots would leave fewer than ten
  // entries.
  std::set<const void*> arrays;
  for (int k = 0; k < kManualModelSlots; ++k) {
    ASSERT_NE(request->result_spectra[k], nullptr) << k;
    ASSERT_NE(request->result_marks[k], nullptr) << k;
    EXPECT_TRUE(all_zero(request->result_spectra[k], kManualSpectrumMz * sizeof(float))) << k;
    EXPECT_TRUE(all_zero(request->result_marks[k], kManualSpectrumMz * kManualMarkBytes)) << k;
    arrays.insert(request->result_spectra[k]);
    arrays.insert(request->result_marks[k]);
  }
  EXPECT_EQ(arrays.size(), static_cast<std::size_t>(2 * kManualModelSlots));
  // Each block must go through release exactly once: a second release fails there, and a forgotten
  // one stays in live.
  EXPECT_EQ(alloc_manual_request(request, kRequestFree, kCounting), nullptr);
  EXPECT_TRUE(CountingMemory::live.empty());
}

TEST(ManualDeconvRequest, FailedAllocationGivesNullAndKeepsNothing) {
  // Walks the failure through all eleven allocations; when the last one fails (10), the ten blocks
  // before it must be released before null comes back.
  for (int fail = 0; fail < kBlocks; ++fail) {
    CountingMemory::reset(fail);
    EXPECT_EQ(alloc_manual_request(nullptr, kRequestAllocate, kCounting), nullptr) << fail;
    EXPECT_TRUE(CountingMemory::live.empty()) << "allocation " << fail << " failed";
  }
}

TEST(ManualDeconvRequest, OtherModesAndNullAllocateAndFreeNothing) {
  CountingMemory::reset(-1);
  EXPECT_EQ(alloc_manual_request(nullptr, kRequestFree, kCounting), nullptr);
  EXPECT_EQ(alloc_manual_request(nullptr, 2, kCounting), nullptr);
  // This counts allocations only; a release would already have failed inside release, as live is
  // empty here.
  EXPECT_EQ(CountingMemory::calls, 0);
  ManualDeconvRequest* request = alloc_manual_request(nullptr, kRequestAllocate, kCounting);
  ASSERT_NE(request, nullptr);
  // The null result does not mean the request was freed, so the caller's own pointer must be kept
  // for the real free below.
  EXPECT_EQ(alloc_manual_request(request, -1, kCounting), nullptr);
  EXPECT_EQ(CountingMemory::live.size(), static_cast<std::size_t>(kBlocks));  // still allocated
  alloc_manual_request(request, kRequestFree, kCounting);
  EXPECT_TRUE(CountingMemory::live.empty());
}

TEST(ManualDeconvRequest, DefaultMemoryAllocatesAndFrees) {
  ManualDeconvRequest* request = alloc_manual_request(nullptr, kRequestAllocate);
  ASSERT_NE(request, nullptr);
  // Slot 4 is the last of the five, and the index is its last element, so an array allocated too
  // short would be written past its end.
  request->result_spectra[4][kManualSpectrumMz - 1] = 1.0f;  // the whole array is there
  request->result_marks[4][kManualSpectrumMz * kManualMarkBytes - 1] = 'N';
  EXPECT_EQ(alloc_manual_request(request, kRequestFree), nullptr);
}

}  // namespace
