// The shared texts of the job library: module folder, folder of a path, text after a tag and the
// short number texts, also under a decimal-comma locale.
#include "jobs/services/text_utilities.h"

#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/testing/built_program.h"

namespace brenix {
namespace {

TEST(TextUtilitiesTest, DirOfPathKeepsTheTextUpToTheLastSeparator) {
  struct Case {
    const char* path;
    const char* dir;
  } cases[] = {
      {"/data/run1.D/DATA.MS", "/data/run1.D/"},
      {"c:\\data\\run1.cdf", "c:\\data\\"},
      {"data\\sub/run1.cdf", "data\\sub/"},
      {"/data/", "/data/"},
      {"run1.cdf", ""},   // no separator
      {"/run1.cdf", ""},  // the separator is the first character
      {"\\run1.cdf", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDirOfPath(c.path), c.dir) << c.path;
}

TEST(TextUtilitiesTest, TextAfterTagRunsToTheTagsFirstCharacter) {
  struct Case {
    const char* text;
    const char* tag;
    const char* after;
  } cases[] = {
      {"|CA|FO|NASynthetic example compound A", "|NA", "Synthetic example compound A"},
      {"|SC81|RT1.6683|MP57", "|RT", "1.6683"},
      {"|SC81|RT1.6683|RT2.0", "|RT", "1.6683"},  // the first occurrence
      {"|SC81|rt1.6683", "|RT", ""},              // the tag is compared with its case
      {"|SC81|RT", "|RT", ""},
      {"", "|RT", ""},
      {"|SC81", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetTextAfterTag(c.text, c.tag), c.after) << c.text << " " << c.tag;
}

// Makes a named locale the C++ and C locale for the life of the object; `active` tells whether
// the locale exists.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) {
    try {
      old_ = std::locale::global(std::locale(name));
      active = true;
    } catch (const std::runtime_error&) {
    }
  }
  ~ScopedLocale() {
    if (active) std::locale::global(old_);
  }
  bool active = false;

 private:
  std::locale old_;
};

TEST(TextUtilitiesTest, FloatTextDropsTheLastDigitAndTrailingZerosButOne) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {10.0f, "10.0"},        {0.5f, "0.50"},   {12.345f, "12.3450"},
      {1.234567f, "1.23456"}, {0.0f, "0.0"},    {-2.5f, "-2.50"},
      {100.0f, "100.0"},      {2.25f, "2.250"}, {1000.5f, "1000.50"},
  };
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    ScopedLocale scoped(locale);
    if (!scoped.active) {
      std::cout << "skipped the rows under " << locale << ": the locale is not installed\n";
      continue;
    }
    for (const Case& c : cases)
      EXPECT_EQ(FloatToString(c.value), c.text) << locale << " " << c.value;
  }
}

TEST(TextUtilitiesTest, NonFiniteFloatKeepsItsWholeText) {
  EXPECT_EQ(FloatToString(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(FloatToString(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(TextUtilitiesTest, ModuleDirIsTheFolderOfTheModuleHoldingTheCode) {
  // The probe module lies in a folder of its own, so its answer cannot be the program folder.
  const std::string folder = platform::program_folder() + "/module_dir_probe";
  platform::ModuleHandle probe = platform::load_module(folder + "/module_dir_probe.dll");
  ASSERT_NE(probe, nullptr) << platform::module_error();
  auto answer =
      reinterpret_cast<int (*)(char*, int)>(platform::module_symbol(probe, "module_dir_probe"));
  ASSERT_NE(answer, nullptr) << platform::module_error();
  char dir[4096] = {};
  ASSERT_LT(answer(dir, sizeof dir), static_cast<int>(sizeof dir));
  EXPECT_EQ(std::string(dir), folder + "/");
  platform::free_module(probe);

  // Code linked into the program answers the program folder.
  EXPECT_EQ(GetModuleDir(), platform::program_folder() + "/");
}

TEST(TextUtilitiesTest, TheJobLibrarysFolderIsTheBuiltProgramFolder) {
  std::optional<std::string> bin = testing_support::built_program_folder();
  if (!bin) GTEST_SKIP() << "KELVO_BIN_DIR is not set";
  platform::ModuleHandle library = platform::load_module(platform::join_path(*bin, "brenix32.dll"));
  ASSERT_NE(library, nullptr) << platform::module_error();
  void* code = platform::module_symbol(library, "GetLibRecord");
  ASSERT_NE(code, nullptr) << platform::module_error();
  EXPECT_EQ(platform::module_folder(code), *bin);
  platform::free_module(library);
}

}  // namespace
}  // namespace brenix
