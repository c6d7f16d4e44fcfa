// The library cache: one load per library whatever the case of its name; failures are not cached.
#include "datafiles/core/library_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

namespace {

// The platform's sample module is built beside the test executables, in their program folder.
TEST(LibraryCacheTest, LoadsALibraryOnceWhateverTheCaseOfItsName) {
  dorax::LibraryCache cache;
  platform::ModuleHandle first = cache.LoadCachedLibrary("sample_module.dll", false);
  ASSERT_NE(first, nullptr) << platform::module_error();
  EXPECT_EQ(cache.LoadCachedLibrary("SAMPLE_MODULE.DLL", false), first);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.LoadCachedLibrary(nullptr, true), nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(LibraryCacheTest, AFailedLoadIsNotCachedAndLeavesItsError) {
  dorax::LibraryCache cache;
  SetLastError(NO_ERROR);
  EXPECT_EQ(cache.LoadCachedLibrary("no_such_library.dll", false), nullptr);
  EXPECT_EQ(GetLastError(), dorax::kErrorModuleNotFound);
  EXPECT_EQ(cache.size(), 0u);
}

// Eleven copies of the sample module under distinct names, in a private folder named by path.
TEST(LibraryCacheTest, AnEleventhLibraryIsRefusedForLackOfMemory) {
  testing_support::TempDir temp;
  const std::string sample = platform::program_folder() + "/libsample_module.so";
  dorax::LibraryCache cache;
  for (int i = 0; i <= 10; ++i) {
    const std::string name = "libcopy" + std::to_string(i) + ".so";
    std::filesystem::copy_file(sample, temp.file(name));
    const std::string path = temp.file("copy" + std::to_string(i) + ".dll");
    SetLastError(NO_ERROR);
    platform::ModuleHandle module = cache.LoadCachedLibrary(path.c_str(), false);
    if (i < 10) {
      EXPECT_NE(module, nullptr) << i << ": " << platform::module_error();
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
  }
  EXPECT_EQ(cache.size(), dorax::LibraryCache::kCapacity);
}

}  // namespace
