// The stored choice of search libraries: keys written by the save, names the load keeps and drops.
#include "jobs/dialogs/selected_user_libs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outside/search/library_writer.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

using brenix::SelectedUserLibs;
using Keys = std::map<std::string, std::string>;

constexpr const char* kSection = "SelectedUsersLibs";
constexpr const char* kSpectrum = "Name: Alpha\nNum Peaks: 2\n41 100\n57 999\n";

// Fifteen different names of 30 characters each.
std::vector<std::string> long_names() {
  std::vector<std::string> names;
  for (int i = 0; i < brenix::kMaxSelectedUserLibs; ++i) {
    std::string name = "UserLibrary" + std::to_string(10 + i);
    // "UserLibrary10" has 13 characters and gets 17 more. Counting from 10 to 24 keeps the number
    // at two digits, so the names differ before the padding begins.
    names.push_back(name + std::string(30 - name.size(), 'x'));
  }
  return names;
}

// Names beyond the array's size are dropped and unused places stay empty. The count passed to the
// save is separate, so a case can give 20 or -1 with any list.
SelectedUserLibs to_array(const std::vector<std::string>& names) {
  SelectedUserLibs array;
  for (std::size_t i = 0; i < names.size() && i < array.size(); ++i) array[i] = names[i];
  return array;
}

// Takes the names from "from" up to but not including "to", each with "//" in front, as the keys
// store them.
std::string joined(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += "//" + names[i];
  return text;
}

// Returns the whole section, so an old key left behind by the save makes the comparison fail too.
Keys section_keys(const std::string& ini) {
  Keys keys;
  for (auto& [key, value] : platform::profile_read_section(ini, kSection)) keys[key] = value;
  return keys;
}

class SelectedUserLibsTest : public ::testing::Test {
 protected:
  // A library folder holding: "mainlib" (main), "MYLIB" (user), "replib" and "RepCopy"
  // (replicates), "Broken" (a user library without one of its required files) and the fifteen long
  // user names.
  void SetUp() override {
    libs_ = temp_.file("libs");
    library("mainlib", kVornMainLibrary);
    library("MYLIB", kVornUserLibrary);
    // "MAINLIB" and "mainlib", like "REPLIB" and "replib", are separate folders of different
    // kinds, so these tests need a file system that tells upper from lower case.
    library("MAINLIB", kVornUserLibrary);
    library("REPLIB", kVornUserLibrary);
    library("replib", kVornReplicateLibrary);
    library("RepCopy", kVornReplicateLibrary);
    library("Broken", kVornUserLibrary);
    // remove() returns false when there was no such file, so the check also proves that the writer
    // had made it.
    ASSERT_TRUE(std::filesystem::remove(libs_ + "/Broken/VORN.M01"));
    for (const std::string& name : long_names()) library(name, kVornUserLibrary);
  }
  void library(const std::string& name, VornLibraryKind kind) {
    ASSERT_TRUE(vornms::write_search_library(kind, libs_ + "/" + name, {kSpectrum}));
  }

  testing_support::TempDir temp_;
  std::string libs_;
};

// NUserLibs counts keys, not names. The result is the count limited to 0 to 15, not the number of
// names written: the case with "A/B" returns 3 and stores one name.
TEST_F(SelectedUserLibsTest, SavePacksTheNamesIntoKeysAfterDeletingTheOldOnes) {
  const std::vector<std::string> names = long_names();
  const std::string prior =
      "[SelectedUsersLibs]\r\nNUserLibs=3\r\nSELUSERLIBS0=//A\r\nSELUSERLIBS1=//B\r\n"
      "SELUSERLIBS2=//C\r\n";
  // Each long name takes 32 characters with its slashes, so eight make 256 and a ninth would make
  // 288, past the 259 a joined key may reach. Likewise 2 + 226 + 2 + 29 = 259 still fits, and one
  // character more starts a new key. A name standing alone may have 258 characters, which makes
  // 260 with the slashes; one of 259 is left out.
  struct Case {
    const char* what;
    std::string prior;
    int count;
    std::vector<std::string> names;
    int result;
    Keys keys;
  } cases[] = {
      {"two names in one key",
       prior,
       2,
       {"MAINLIB", "MYLIB"},
       2,
       {{"NUserLibs", "1"}, {"SELUSERLIBS0", "//MAINLIB//MYLIB"}}},
      {"fifteen names of 30 characters over two keys",
       prior,
       15,
       names,
       15,
       {{"NUserLibs", "2"},
        {"SELUSERLIBS0", joined(names, 0, 8)},
        {"SELUSERLIBS1", joined(names, 8, 15)}}},
      {"a count above 15 stores 15",
       "",
       20,
       names,
       15,
       {{"NUserLibs", "2"},
        {"SELUSERLIBS0", joined(names, 0, 8)},
        {"SELUSERLIBS1", joined(names, 8, 15)}}},
      {"a negative count stores none", prior, -1, {"MAINLIB"}, 0, {{"NUserLibs", "0"}}},
      {"without NUserLibs the one old key is deleted",
       "[SelectedUsersLibs]\r\nSELUSERLIBS0=//A\r\n",
       0,
       {},
       0,
       {{"NUserLibs", "0"}}},
      {"a huge old count deletes the keys there are",
       "[SelectedUsersLibs]\r\nNUserLibs=2000000000\r\nSELUSERLIBS7=//A\r\n",
       1,
       {"MYLIB"},
       1,
       {{"NUserLibs", "1"}, {"SELUSERLIBS0", "//MYLIB"}}},
      {"a name with a slash or too long for a key is left out",
       "",
       3,
       {"A/B", std::string(259, 'n'), "MYLIB"},
       3,
       {{"NUserLibs", "1"}, {"SELUSERLIBS0", "//MYLIB"}}},
      {"a key may grow to 259 characters",
       "",
       2,
       {std::string(226, 'n'), std::string(29, 'b')},
       2,
       {{"NUserLibs", "1"},
        {"SELUSERLIBS0", "//" + std::string(226, 'n') + "//" + std::string(29, 'b')}}},
      {"a name that would make a key 260 characters long starts the next key",
       "",
       2,
       {std::string(226, 'n'), std::string(30, 'c')},
       2,
       {{"NUserLibs", "2"},
        {"SELUSERLIBS0", "//" + std::string(226, 'n')},
        {"SELUSERLIBS1", "//" + std::string(30, 'c')}}},
      {"a name of 258 characters fills one key",
       "",
       2,
       {"MYLIB", std::string(258, 'n')},
       2,
       {{"NUserLibs", "2"},
        {"SELUSERLIBS0", "//MYLIB"},
        {"SELUSERLIBS1", "//" + std::string(258, 'n')}}},
  };
  int file_number = 0;
  for (const Case& c : cases) {
    // A file of its own per case, as files rewritten within the clock's resolution may be cached.
    std::string ini = temp_.write("save" + std::to_string(++file_number) + ".ini", c.prior);
    EXPECT_EQ(brenix::SaveSelectedUserLibs(c.count, to_array(c.names), ini), c.result) << c.what;
    EXPECT_EQ(section_keys(ini), c.keys) << c.what;
  }
}

// Each name is checked against the library on disk. One that fails leaves no gap, so the names
// after it move forward.
TEST_F(SelectedUserLibsTest, LoadKeepsTheValidLibrariesInStoredOrder) {
  const std::vector<std::string> names = long_names();
  // In the last case "Missing" and the 15 long names make 16. The first 15 looked at are "Missing"
  // and 14 long ones, so 14 are kept and the last is never reached.
  struct Case {
    const char* what;
    std::string section;  // lines of [SelectedUsersLibs]
    std::vector<std::string> kept;
  } cases[] = {
      {"an invalid first name takes no place",
       "SELUSERLIBS0=//Missing//MYLIB//mainlib",
       {"MYLIB", "mainlib"}},
      {"mainlib in lower case is the main library", "SELUSERLIBS0=//mainlib", {"mainlib"}},
      {"replib in lower case is judged as replicates library, others as user library",
       "SELUSERLIBS0=//replib//RepCopy",
       {"replib"}},
      {"a main or replicates name holding a user library counts",
       "SELUSERLIBS0=//MAINLIB//REPLIB",
       {"MAINLIB", "REPLIB"}},
      {"a library without a required file is dropped", "SELUSERLIBS0=//Broken//MYLIB", {"MYLIB"}},
      {"text before the first slashes is no name", "SELUSERLIBS0=MYLIB//mainlib", {"mainlib"}},
      {"the keys below NUserLibs are joined",
       "NUserLibs=2\r\nSELUSERLIBS0=//MYLIB\r\nSELUSERLIBS1=//mainlib\r\nSELUSERLIBS2=//replib",
       {"MYLIB", "mainlib"}},
      {"a huge NUserLibs reads the keys there are",
       "NUserLibs=2000000000\r\nSELUSERLIBS1=//mainlib\r\nSELUSERLIBS0=//MYLIB",
       {"MYLIB", "mainlib"}},
      {"NUserLibs 0 reads nothing", "NUserLibs=0\r\nSELUSERLIBS0=//MYLIB", {}},
      {"only the first 15 names are looked at",
       "NUserLibs=2\r\nSELUSERLIBS0=//Missing" + joined(names, 0, 7) +
           "\r\nSELUSERLIBS1=" + joined(names, 7, 15),
       std::vector<std::string>(names.begin(), names.begin() + 14)},
  };
  for (const Case& c : cases) {
    // PATHTOMAINLIB must work with and without a slash at its end.
    for (const char* lib_dir_end : {"", "/"}) {
      std::string ini =
          temp_.write("load.ini", "[VORNMS]\r\nPATHTOMAINLIB=" + libs_ + lib_dir_end +
                                      "\r\n[SelectedUsersLibs]\r\n" + c.section + "\r\n");
      SelectedUserLibs read;
      // Filled beforehand to show that the load also empties the places it does not use.
      read.fill("stale");
      EXPECT_EQ(brenix::LoadSelectedUserLibs(read, ini), static_cast<int>(c.kept.size())) << c.what;
      std::vector<std::string> expected = c.kept;
      // Pads the expected names with empty strings to the array's size, so all places are compared
      // and not just the kept ones.
      expected.resize(read.size());
      EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), expected) << c.what;
    }
  }
}

// Two ways to fail: the path is a folder, or it lies in a folder that does not exist. Both give
// -1, which differs from the 0 returned when no names are stored.
TEST_F(SelectedUserLibsTest, SaveReportsAnIniFileItCannotWrite) {
  std::string folder = temp_.file("not_a_file.ini");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_EQ(brenix::SaveSelectedUserLibs(1, to_array({"MYLIB"}), folder), -1);
  EXPECT_EQ(brenix::SaveSelectedUserLibs(1, to_array({"MYLIB"}), temp_.file("none/x.ini")), -1);
}

TEST_F(SelectedUserLibsTest, SavedListReadsBackWhole) {
  // The load needs PATHTOMAINLIB to find the libraries, so the save must leave this other section
  // in place.
  std::string ini = temp_.write("round.ini", "[VORNMS]\r\nPATHTOMAINLIB=" + libs_ + "\r\n");
  const SelectedUserLibs names = to_array(long_names());
  // The fifteen names fill two keys, so this also covers joining them again in order. SetUp made a
  // user library for each, or the load would drop them.
  ASSERT_EQ(brenix::SaveSelectedUserLibs(15, names, ini), 15);
  SelectedUserLibs read;
  EXPECT_EQ(brenix::LoadSelectedUserLibs(read, ini), 15);
  EXPECT_EQ(read, names);
}

}  // namespace
