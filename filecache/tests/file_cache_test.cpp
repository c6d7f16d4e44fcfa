// The file cache: names without regard to case, charges and credits, handles, and the eviction
// pass over objects of chosen sizes and access times.
#include "filecache/file_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace filecache {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// An object of a chosen size and last access that counts how often its status is asked.
class SizedObject : public CIO {
 public:
  SizedObject(std::uint64_t size, std::int64_t accessed, int* status_calls = nullptr)
      : size_(size), accessed_(accessed), status_calls_(status_calls) {}
  int GetKind() const override { return 0; }
  DWORD Seek(LONG, PLONG, DWORD) override { return 0; }
  BOOL Read(LPVOID, DWORD, LPDWORD, OVERLAPPED*) override { return TRUE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD, OVERLAPPED*) override { return TRUE; }
  // Splits the size as GetFileSize does, with the upper 32 bits going through the pointer and the
  // lower 32 returned.
  DWORD GetSize(LPDWORD high) override {
    if (high != nullptr) *high = static_cast<DWORD>(size_ >> 32);
    return static_cast<DWORD>(size_);
  }
  BOOL SetEnd() override { return TRUE; }
  BOOL GetStatus(FileStatusRecord& status) override {
    if (status_calls_ != nullptr) ++*status_calls_;
    status.accessed = accessed_;
    return TRUE;
  }
  BOOL Truncate() override { return TRUE; }
  BOOL Flush() override { return TRUE; }
  // Public so that a test can change the size after the object has been charged.
  std::uint64_t size_;

 private:
  std::int64_t accessed_;
  int* status_calls_;
};

class FileCacheTest : public testing::Test {
 protected:
  // The instance outlives the fixture, so entries left behind would count towards the next test's
  // total.
  ~FileCacheTest() override { cache.Clear(); }
  // Adds an idle object; false when the cache refused it.
  bool add(const std::string& name, std::uint64_t size, std::int64_t accessed, int open = 0,
           int* status_calls = nullptr) {
    // Declared as the base type because Add takes a reference to a unique_ptr<CIO>.
    std::unique_ptr<CIO> object = std::make_unique<SizedObject>(size, accessed, status_calls);
    object->open_count = open;
    return cache.Add(object, name) == 1;
  }
  std::vector<std::string> cached(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const std::string& name : names)
      if (cache.Find(name) != nullptr) kept.push_back(name);
    return kept;
  }
  CFileCache& cache = CFileCache::Instance();
};

TEST_F(FileCacheTest, PassStartsExactlyAtTheThreshold) {
  struct Case {
    std::uint64_t charge;
    bool evicts;
  } cases[] = {{kEvictionThreshold - 100 * kMiB, true},
               {kEvictionThreshold - 100 * kMiB - 1, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(add("old", 100 * kMiB, 1));
    // The first case brings the total to exactly the threshold and evicts "old"; the second ends
    // one byte below it and evicts nothing. "new" is open, so only "old" can go.
    ASSERT_TRUE(add("new", c.charge, 2, 1));
    EXPECT_EQ(cache.Find("old") == nullptr, c.evicts) << c.charge;
    cache.Clear();
  }
}

// In the first case b and then c go, 200 MiB together, and a stays because 300 would pass the
// limit. In the second the oldest object alone is too large, and the pass stops there instead of
// skipping to the small one. In the third a new object of 300 MiB raises the limit enough for a, b
// and c to go.
TEST_F(FileCacheTest, PassFreesUpToItsLimitInOrderOfLastAccess) {
  struct Case {
    std::vector<std::uint64_t> sizes;  // idle objects "a", "b", "c" ...
    std::vector<std::int64_t> accessed;
    std::uint64_t new_size;
    std::vector<std::string> kept;
  } cases[] = {
      {{100 * kMiB, 100 * kMiB, 100 * kMiB}, {30, 10, 20}, 1, {"a"}},
      {{250 * kMiB, 10 * kMiB}, {1, 2}, 1, {"a", "b"}},
      {{100 * kMiB, 100 * kMiB, 100 * kMiB, 100 * kMiB}, {1, 2, 3, 4}, 300 * kMiB, {"d"}},
      // Equal times go in the order of addition.
      {{150 * kMiB, 150 * kMiB}, {5, 5}, 1, {"b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    std::uint64_t idle = 0;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      names.push_back(std::string(1, static_cast<char>('a' + i)));
      ASSERT_TRUE(add(names.back(), c.sizes[i], c.accessed[i]));
      idle += c.sizes[i];
    }
    // The oldest, but open: it brings the total one byte short of a pass.
    ASSERT_TRUE(add("open", kEvictionThreshold - idle - 1, 0, 1));
    // Shows that no pass has run yet, so whatever is missing later was removed by adding "new".
    ASSERT_EQ(cached(names), names);
    ASSERT_TRUE(add("new", c.new_size, 100, 1));
    EXPECT_EQ(cached(names), c.kept) << c.new_size;
    EXPECT_NE(cache.Find("open"), nullptr);
    cache.Clear();
  }
}

TEST_F(FileCacheTest, PassAsksEachCandidateForItsStatusOnce) {
  int calls = 0;
  // Access times fall from 50 to 1 as names are added, so the pass has to reorder them all. Asking
  // for the status inside the sort's comparisons would push the count above 50.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(add("f" + std::to_string(i), kMiB, 50 - i, 0, &calls));
  ASSERT_TRUE(add("big", kEvictionThreshold, 100, 1));
  EXPECT_EQ(calls, 50);
}

TEST_F(FileCacheTest, TotalIsCreditedWhatWasCharged) {
  std::unique_ptr<CIO> grown = std::make_unique<SizedObject>(10, 0);
  CIO* object = grown.get();
  ASSERT_EQ(cache.Add(grown, "grown"), 1);
  ASSERT_TRUE(add("other", 5, 0));
  std::unique_ptr<CIO> memory = std::make_unique<CMemFileIO>();
  ASSERT_EQ(cache.Add(memory, "m.tmp"), 1);
  // 10 and 5 for the sized objects, plus the first buffer of the memory file.
  EXPECT_EQ(cache.total(), 15 + kMemoryFileFirstBuffer);
  static_cast<SizedObject*>(object)->size_ = 1000;  // grew after it was added
  // A second add of a name, in any case, is refused and leaves the total alone.
  EXPECT_FALSE(add("GROWN", 7, 0));
  EXPECT_EQ(cache.total(), 15 + kMemoryFileFirstBuffer);
  // Only the 10 bytes charged at the start may be credited. Crediting the present 1000 would leave
  // the total wrong, and the check for 0 below would fail.
  EXPECT_NE(cache.Remove(object), nullptr);
  EXPECT_NE(cache.RemoveName("OTHER"), nullptr);
  EXPECT_NE(cache.RemoveName("m.tmp"), nullptr);
  EXPECT_EQ(cache.total(), 0u);
  EXPECT_EQ(cache.RemoveName("other"), nullptr);
}

TEST_F(FileCacheTest, HandlesDieWithTheirEntries) {
  std::unique_ptr<CIO> first = std::make_unique<SizedObject>(1, 0);
  CIO* object = first.get();
  ASSERT_EQ(cache.Add(first, "a.dat"), 1);
  HANDLE handle = cache.HandleOf(object);
  EXPECT_EQ(cache.ObjectOf(handle), object);
  EXPECT_EQ(*cache.NameOf(object), "a.dat");
  std::unique_ptr<CIO> taken = cache.Remove(object);
  // The object is still alive in "taken", so it is the entry's removal that ends the handle, not
  // the object's destruction.
  EXPECT_EQ(cache.ObjectOf(handle), nullptr);
  ASSERT_EQ(cache.Add(taken, "b.dat"), 1);  // takes the slot again, with a new generation
  EXPECT_EQ(cache.ObjectOf(handle), nullptr);
  EXPECT_NE(cache.HandleOf(object), handle);
  HANDLE others[] = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x10001)};
  for (HANDLE other : others) EXPECT_EQ(cache.ObjectOf(other), nullptr);
  HANDLE live = cache.HandleOf(object);
  cache.Clear();
  EXPECT_EQ(cache.ObjectOf(live), nullptr);
  EXPECT_EQ(cache.total(), 0u);
}

TEST_F(FileCacheTest, NamesDifferingInCaseAreOneEntryUnlessBothFilesExist) {
  testing_support::TempDir dir;
  // Needs a file system that tells case apart, because "A.DAT" and "a.dat" must be able to exist
  // side by side.
  std::string upper = dir.write("A.DAT", "upper");
  std::string lower = dir.file("a.dat");
  ASSERT_TRUE(add(upper, 1, 0));
  EXPECT_NE(cache.Find(lower), nullptr);  // no such file: the same entry
  EXPECT_FALSE(add(lower, 1, 0));
  dir.write("a.dat", "lower");
  EXPECT_EQ(cache.Find(lower), nullptr);
  EXPECT_TRUE(add(lower, 1, 0));
  EXPECT_NE(cache.Find(upper), cache.Find(lower));
  // One character over the limit is neither found nor accepted.
  EXPECT_EQ(cache.Find(std::string(kMaxNameLength + 1, 'x')), nullptr);
  EXPECT_FALSE(add(std::string(kMaxNameLength + 1, 'x'), 1, 0));
}

}  // namespace
}  // namespace filecache
