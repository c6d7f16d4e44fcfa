// Module loading by Windows library names: case, folders, both file-name forms, and failures.
#include "platform/modules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::ModuleHandle;

// The sample module (tests/fixtures/sample_module.cpp) is built beside the test program.
int call_answer(ModuleHandle module) {
  auto answer =
      reinterpret_cast<int (*)()>(platform::module_symbol(module, "sample_module_answer"));
  return answer != nullptr ? answer() : -1;
}

TEST(ModulesTest, LoadsByWindowsNameFromTheProgramFolder) {
  for (const char* name : {"SAMPLE_MODULE.DLL", "sample_module", "Sample_Module.dll"}) {
    ModuleHandle module = platform::load_module(name);
    ASSERT_NE(module, nullptr) << name << ": " << platform::module_error();
    EXPECT_EQ(call_answer(module), 42) << name;
    EXPECT_TRUE(platform::free_module(module));
  }
}

TEST(ModulesTest, BareNameNotInTheProgramFolderIsFoundOnTheSystemPaths) {
  // libz.so comes with zlib1g-dev, which the set-up installs.
  ModuleHandle module = platform::load_module("Z.DLL");
  ASSERT_NE(module, nullptr) << platform::module_error();
  EXPECT_NE(platform::module_symbol(module, "zlibVersion"), nullptr) << platform::module_error();
  EXPECT_TRUE(platform::free_module(module));
}

// A system library by its own file name, as the program would be linked with it; a missing one and
// a name with a folder fail with a reason.
TEST(ModulesTest, LoadsASharedObjectOfTheSystemByItsFileName) {
  struct Case {
    const char* name;
    const char* symbol;  // exported by the library; null when the load must fail
  } cases[] = {
      {"libz.so.1", "zlibVersion"},  // zlib1g, which Qt needs
      {"libkelvo_no_such_library.so.7", nullptr},
      {"", nullptr},
      {"/lib/x86_64-linux-gnu/libz.so.1", nullptr},
      {"x86_64-linux-gnu\\libz.so.1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleHandle module = platform::load_shared_object(c.name);
    if (c.symbol == nullptr) {
      EXPECT_EQ(module, nullptr);
      EXPECT_NE(platform::module_error().find(c.name), std::string::npos)
          << platform::module_error();
      continue;
    }
    ASSERT_NE(module, nullptr) << platform::module_error();
    EXPECT_NE(platform::module_symbol(module, c.symbol), nullptr) << platform::module_error();
    EXPECT_TRUE(platform::free_module(module));
  }
}

// A load begun ahead answers the next load of its name as that load answers by itself: the same
// module, or a failure with the same reason on the calling thread.
TEST(ModulesTest, ALoadBegunAheadAnswersAsTheLoadItself) {
  for (const char* name :
       {"libz.so.1", "libkelvo_no_such_library.so.8", "", "x86_64-linux-gnu\\libz.so.1"}) {
    SCOPED_TRACE(name);
    platform::begin_loading_shared_object(name);
    EXPECT_EQ(platform::module_symbol(nullptr, "none"), nullptr);  // another reason meanwhile
    ModuleHandle early = platform::load_shared_object(name);
    const std::string early_error = platform::module_error();
    ModuleHandle plain = platform::load_shared_object(name);
    EXPECT_EQ(early, plain);
    if (plain == nullptr) {
      EXPECT_EQ(early_error, platform::module_error());
      EXPECT_NE(early_error.find(name), std::string::npos) << early_error;
      continue;
    }
    EXPECT_NE(platform::module_symbol(early, "zlibVersion"), nullptr) << platform::module_error();
    EXPECT_TRUE(platform::free_module(early));
    EXPECT_TRUE(platform::free_module(plain));
  }
}

// A process that begins a load and never asks for it ends normally: the load is waited for.
TEST(ModulesTest, ALoadBegunAndNeverAskedForLetsTheProcessEnd) {
  std::optional<platform::ProcessId> helper = platform::start_process(
      platform::program_folder() + "/platform_test_helper", {"early_load", "libz.so.1"});
  ASSERT_TRUE(helper.has_value());
  EXPECT_EQ(platform::wait_process(*helper), 0);
}

TEST(ModulesTest, LoadsFromAFolderGivenWithBackslashes) {
  std::string folder = platform::program_folder();
  std::string windows_folder = folder;
  for (char& c : windows_folder)
    if (c == '/') c = '\\';
  ModuleHandle module = platform::load_module(windows_folder + "\\SAMPLE_MODULE.DLL");
  ASSERT_NE(module, nullptr) << platform::module_error();
  EXPECT_EQ(call_answer(module), 42);
  EXPECT_TRUE(platform::free_module(module));
}

TEST(ModulesTest, FindsTheNameWithoutLibPrefixInAFolder) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(platform::program_folder() + "/libsample_module.so",
                             dir.file("copied.so"));
  ModuleHandle module = platform::load_module(dir.path() + "/COPIED.DLL");
  ASSERT_NE(module, nullptr) << platform::module_error();
  EXPECT_EQ(call_answer(module), 42);
  EXPECT_TRUE(platform::free_module(module));

  // A name with a folder is looked up there only.
  EXPECT_EQ(platform::load_module(dir.path() + "/SAMPLE_MODULE.DLL"), nullptr);
}

TEST(ModulesTest, MissingModuleGivesNullAndAnErrorText) {
  EXPECT_EQ(platform::load_module("no_such_module.dll"), nullptr);
  EXPECT_NE(platform::module_error().find("no_such_module"), std::string::npos)
      << platform::module_error();
  EXPECT_EQ(platform::load_module(".dll"), nullptr);
  EXPECT_FALSE(platform::module_error().empty());
}

// A folder whose last change lies well in the past, so that a miss in it is remembered.
void make_settled(const std::string& folder) {
  std::filesystem::last_write_time(
      folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(ModulesTest, ALibraryThatArrivesAfterAMissIsFound) {
  struct Case {
    const char* arriving;  // the file that is put into the folder after the misses
    bool by_rename;        // moved in from a neighbouring folder instead of copied
  } cases[] = {{"liblate.so", false}, {"LATE.SO", false}, {"libLate.so", true}};
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.file("run"));
    const std::string folder = dir.file("run");
    make_settled(folder);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(platform::load_module(folder + "/late.dll"), nullptr) << c.arriving;
      EXPECT_NE(platform::module_error().find("late.dll"), std::string::npos)
          << platform::module_error();
    }
    const std::string source = platform::program_folder() + "/libsample_module.so";
    if (c.by_rename) {
      std::filesystem::copy_file(source, dir.file(c.arriving));
      std::filesystem::rename(dir.file(c.arriving), folder + "/" + c.arriving);
    } else {
      std::filesystem::copy_file(source, folder + "/" + c.arriving);
    }
    ModuleHandle module = platform::load_module(folder + "/late.dll");
    ASSERT_NE(module, nullptr) << c.arriving << ": " << platform::module_error();
    EXPECT_EQ(call_answer(module), 42);
    EXPECT_TRUE(platform::free_module(module));
  }
}

// The helper misses a bare name on its library path, gets the library there, and loads it.
TEST(ModulesTest, ALibraryThatArrivesOnTheSystemPathsAfterAMissIsFound) {
  testing_support::TempDir dir;
  make_settled(dir.path());
  const char* before = getenv("LD_LIBRARY_PATH");
  const std::string kept = before != nullptr ? before : "";
  setenv("LD_LIBRARY_PATH", dir.path().c_str(), 1);
  std::optional<platform::ProcessId> helper =
      platform::start_process(platform::program_folder() + "/platform_test_helper",
                              {"module", "arriving_module", dir.path(),
                               platform::program_folder() + "/libsample_module.so"});
  if (before != nullptr)
    setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
  else
    unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(helper.has_value());
  EXPECT_EQ(platform::wait_process(*helper), 0);
}

TEST(ModulesTest, MissingSymbolGivesNullAndAnErrorText) {
  ModuleHandle module = platform::load_module("sample_module.dll");
  ASSERT_NE(module, nullptr) << platform::module_error();
  EXPECT_EQ(platform::module_symbol(module, "no_such_symbol"), nullptr);
  EXPECT_NE(platform::module_error().find("no_such_symbol"), std::string::npos)
      << platform::module_error();
  EXPECT_TRUE(platform::free_module(module));
  EXPECT_FALSE(platform::free_module(nullptr));
}

TEST(ModulesTest, ModuleFolderIsTheFolderOfTheFileHoldingTheAddress) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::copy_file(platform::program_folder() + "/libsample_module.so",
                             dir.file("sub/libcopied.so"));
  // Loaded through a path with a ".." part, which the answer does not keep.
  ModuleHandle module = platform::load_module(dir.path() + "/sub/../sub/copied.dll");
  ASSERT_NE(module, nullptr) << platform::module_error();
  void* code = platform::module_symbol(module, "sample_module_answer");
  ASSERT_NE(code, nullptr) << platform::module_error();
  EXPECT_EQ(platform::module_folder(code), dir.file("sub"));
  EXPECT_TRUE(platform::free_module(module));

  // Code of the program itself.
  EXPECT_EQ(platform::module_folder(reinterpret_cast<const void*>(&call_answer)),
            platform::program_folder());
  // Memory that no module holds.
  auto heap = std::make_unique<int>(0);
  EXPECT_EQ(platform::module_folder(heap.get()), std::nullopt);
}

}  // namespace
