// Resolving a chosen library folder with its kind, and freeing a library list.
#include "jobs/services/library_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "outside/search/library_writer.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// One small spectrum is enough to build each library folder; the test looks only at paths and
// kinds, never at the spectrum.
constexpr const char* kSpectra = "Name: Ethanol\nNum Peaks: 2\n31 999\n45 510\n";

// The kind comes from the last name of the folder given, ignoring case: 1 for MainLib, 4 for
// REPLIB, 2 for any other name here. The buffer is rewritten in place with the resolved path,
// without trailing blanks or separators.
TEST(GetPathVORNMSLibTest, TellsTheKindByTheLastNameAndResolvesTheAlias) {
  TempDir dir;
  const std::string libs = dir.path();
  ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, libs + "/mainlib", {kSpectra}));
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, libs + "/MyLib", {kSpectra}));
  ASSERT_TRUE(vornms::write_search_library(kVornReplicateLibrary, libs + "/REPLIB", {kSpectra}));
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, libs + "/Real", {kSpectra}));
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, libs + "/MainLibCopy", {kSpectra}));
  dir.write("Aliased/Alias.msd", libs + "/Real/\r\n");
  dir.write("Dangling/Alias.msd", libs + "/Missing\r\n");
  dir.write("ToUser/Alias.msd", libs + "/MyLib\r\n");
  // The folder is named like a main library but leads to a user library. The call fails with kind
  // 1, taken from the given name, yet the buffer already holds the alias target.
  dir.write("Main/MainLib/Alias.msd", libs + "/MyLib\r\n");
  // A short relative alias that leads to a path longer than the buffer.
  const std::string parent = std::string(150, 'd');
  ASSERT_TRUE(vornms::write_search_library(
      kVornUserLibrary, libs + "/" + parent + "/" + std::string(150, 'e'), {kSpectra}));
  // The given path is short enough for the buffer, but the resolved one has two names of 150
  // characters behind the temporary folder. The call must then fail and leave the buffer alone.
  dir.write(parent + "/Long/Alias.msd", "../" + std::string(150, 'e') + "\r\n");

  struct Case {
    const char* name;
    std::string folder;
    int result;
    int kind;
    std::string buffer;  // the buffer afterwards
  } cases[] = {
      {"a main library without a trailing separator", libs + "/mainlib", 1, 1, libs + "/mainlib"},
      {"a user library", libs + "/MyLib", 1, 2, libs + "/MyLib"},
      {"a trailing backslash and blanks", libs + "\\MyLib\\  ", 1, 2, libs + "/MyLib"},
      {"a replicates library", libs + "/REPLIB/", 1, 4, libs + "/REPLIB"},
      {"a name that only begins with MainLib", libs + "/MainLibCopy", 1, 2, libs + "/MainLibCopy"},
      {"an alias to another folder", libs + "/Aliased", 1, 2, libs + "/Real"},
      {"an alias to a missing folder", libs + "/Dangling", 0, 2, libs + "/Dangling"},
      {"a main name whose alias leads to a user library", libs + "/Main/MainLib", 0, 1,
       libs + "/MyLib"},
      {"an alias to a user library", libs + "/ToUser", 1, 2, libs + "/MyLib"},
      {"a resolved path longer than the buffer", libs + "/" + parent + "/Long", 0, 2,
       libs + "/" + parent + "/Long"},
      {"a folder that is no library", libs, 0, 2, libs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[kLibraryPathLength] = {};
    // Copying one character less than the size keeps the last zero of the cleared buffer as
    // terminator.
    std::strncpy(buffer, c.folder.c_str(), sizeof buffer - 1);
    // No case expects -1, so a call that leaves the kind unset is noticed.
    int kind = -1;
    EXPECT_EQ(GetPathVORNMSLib(buffer, &kind), c.result);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(std::string(buffer), c.buffer);
  }
}

TEST(FreeNMLibsTest, FreesTheFirstEntriesAndSkipsNullPaths) {
  // A null list is accepted even with a count above 0.
  FreeNMLibs(3, nullptr);
  // calloc leaves every path null, and entry 1 stays that way, so the loop has to pass a gap
  // between two filled entries. The test frees nothing itself: both paths and the list are left to
  // FreeNMLibs.
  auto* list = static_cast<SearchLibraryEntry*>(std::calloc(3, sizeof(SearchLibraryEntry)));
  ASSERT_NE(list, nullptr);
  list[0].path = static_cast<char*>(std::malloc(kLibraryPathLength));
  list[2].path = static_cast<char*>(std::malloc(kLibraryPathLength));
  FreeNMLibs(3, list);  // the sanitizer build finds a leak or a double free
}

}  // namespace
