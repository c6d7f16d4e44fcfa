// Locating the search program through the settings, WIN.INI and its own INI files, and telling
// library folders of each kind by their files, alias redirection included.
#include "jobs/services/search_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "outside/search/library_folder.h"
#include "outside/search/library_writer.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// One small spectrum is enough for the library writer to produce a complete folder, and these
// tests look at file names, not at spectra.
constexpr const char* kSpectra = "Name: Ethanol\nNum Peaks: 2\n31 999\n45 510\n";

// Every "@" of the text replaced with the folder.
std::string at_folder(std::string_view text, const std::string& folder) {
  // The text is copied character by character, so an "@" cannot be escaped and a backslash after
  // it stays: "@\s" becomes the folder followed by "\s".
  std::string out;
  for (char c : text) out += c == '@' ? folder : std::string(1, c);
  return out;
}

// The table has no count; it ends with a row whose name is empty. The result holds pointers into
// the table itself, not copies of its rows.
std::vector<const brenix::LibraryFileRow*> table_rows(int kind) {
  std::vector<const brenix::LibraryFileRow*> rows;
  for (const brenix::LibraryFileRow* row = brenix::LibraryFileTable(kind); row->name[0] != '\0';
       ++row)
    rows.push_back(row);
  return rows;
}

// The sources are tried in a fixed order, and a source that leads to no executable hands over to
// the next. In the PATH32 row the settings folder holds just "other", so WIN.INI leads to prog,
// the INI file there names lib, and lib holds the executable.
TEST(FindSearchProgramTest, FollowsTheSettingsThenWinIniThenTheProgramsIniFiles) {
  struct Case {
    const char* name;
    // Paths with folders in them are written below the test's own folder, and the executables are
    // empty files, since the search looks for their names and does not run them.
    std::vector<std::pair<std::string, std::string>> files;  // "@" is the test's folder
    std::string settings;                                    // the INI given; "" for none
    // A folder that was found ends with a slash and has its backslashes turned into slashes; an
    // empty text means that no program was found.
    std::string expected;
  } cases[] = {
      {"the executable beside the settings' command",
       {{"s/VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=@/s/VORNMS$.EXE /INSTRUMENT\r\n",
       "@/s/"},
      {"a folder with blanks",
       {{"my search/VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=@/my search/VORNMS$.EXE /INSTRUMENT\r\n",
       "@/my search/"},
      {"the quoted form with two blanks",
       {{"q s/VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=\"@/q s/VORNMS$.EXE\"  /INSTRUMENT\r\n",
       "@/q s/"},
      {"backslashes",
       {{"s/VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=@\\s\\VORNMS$.EXE /INSTRUMENT\r\n",
       "@/s/"},
      {"the executable in lower case",
       {{"low/vornms$.exe", ""}},
       "[VORNMS]\r\nVORNMSPATH=@/low/VORNMS$.EXE /INSTRUMENT\r\n",
       "@/low/"},
      {"a settings folder without the executable falls through to PATH32",
       {{"empty/other", ""},
        {"win.ini", "[VORNMS]\r\nPATH32=@/prog\r\n"},
        {"prog/vornms.ini", "[MAIN]\r\nLibrary Directory=@/lib\r\n"},
        {"lib/VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=@/empty/VORNMS$.EXE /INSTRUMENT\r\n",
       "@/lib/"},
      {"a folder named like the executable is none",
       {{"dir/VORNMS$.EXE/x", ""}},
       "[VORNMS]\r\nVORNMSPATH=@/dir/VORNMS$.EXE /INSTRUMENT\r\n",
       ""},
      {"PATH32 empty: PATH16, with backslashes",
       {{"win.ini", "[VORNMS]\r\nPATH32=\r\nPATH16=@\\prog16\r\n"},
        {"prog16/VORNMS.INI", "[MAIN]\r\nLibrary Directory=@\\lib16\r\n"},
        {"lib16/vornms$.exe", ""}},
       "",
       "@/lib16/"},
      {"Library Directory empty: Startup.ini's BaseDirectoryPath",
       {{"win.ini", "[VORNMS]\r\nPATH32=@/prog/\r\n"},
        {"prog/vornms.ini", "[MAIN]\r\nLibrary Directory=\r\n"},
        {"prog/STARTUP.INI", "[Directories]\r\nBaseDirectoryPath=@/base/\r\n"},
        {"base/VORNMS$.EXE", ""}},
       "",
       "@/base/"},
      {"no vornms.ini: Startup.ini",
       {{"win.ini", "[VORNMS]\r\nPATH32=@/prog\r\n"},
        {"prog/Startup.ini", "[Directories]\r\nBaseDirectoryPath=@/base\r\n"},
        {"base/VORNMS$.EXE", ""}},
       "",
       "@/base/"},
      {"the value read without the executable",
       {{"win.ini", "[VORNMS]\r\nPATH32=@/prog\r\n"},
        {"prog/vornms.ini", "[MAIN]\r\nLibrary Directory=@/lib\r\n"},
        {"lib/other", ""},
        {"prog/VORNMS$.EXE", ""}},
       "",
       ""},
      {"both values empty",
       {{"win.ini", "[VORNMS]\r\nPATH32=@/prog\r\n"},
        {"prog/vornms.ini", "[MAIN]\r\nLibrary Directory=\r\n"},
        {"prog/VORNMS$.EXE", ""}},
       "",
       ""},
      {"PATH32 and PATH16 empty",
       {{"win.ini", "[VORNMS]\r\nPATH32=\r\nPATH16=\r\n"}, {"VORNMS$.EXE", ""}},
       "[VORNMS]\r\nVORNMSPATH=\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, at_folder(text, dir.path()));
    // The variable is set in every row, even where the row writes no win.ini and the path
    // therefore names a missing file. It is declared after the folder, so it is restored before
    // the folder goes away.
    testing_support::ScopedEnvironment win_ini("KELVO_WININI", dir.file("win.ini").c_str());
    // Rows without settings pass an empty path, so the lookup has to start from WIN.INI.
    const std::string settings = c.settings.empty()
                                     ? std::string()
                                     : dir.write("settings.ini", at_folder(c.settings, dir.path()));
    // Two rows put the executable into prog, the folder of the INI files, and still expect
    // nothing: that folder is read for its INI files and is no fallback for the executable.
    EXPECT_EQ(brenix::FindSearchProgram(settings), at_folder(c.expected, dir.path()));
  }
}

// The table is compared row by row with the list the library writer works from, so names, order
// and required flags have to change in both places together.
TEST(LibraryFileTableTest, HoldsEachKindsFilesAsTheSearchProgramWritesThem) {
  struct Case {
    int kind;
    VornLibraryKind written;
    std::size_t rows;
    // Rows that are not required may be absent from a valid folder: a main library has 31 rows and
    // needs 24 of them, a replicates library has 16 and needs 15, and a user library needs all 16.
    std::size_t required;
    const char* spectra;
  } cases[] = {
      {brenix::kMainLibraryKind, kVornMainLibrary, 31, 24, "VORN.DB"},
      {brenix::kUserLibraryKind, kVornUserLibrary, 16, 16, "VORN.DB"},
      {brenix::kReplicatesLibraryKind, kVornReplicateLibrary, 16, 15, "VORN.DBR"},
      {3, kVornUserLibrary, 16, 16, "VORN.DB"},  // other kinds take the user table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::vector<const brenix::LibraryFileRow*> rows = table_rows(c.kind);
    ASSERT_EQ(rows.size(), c.rows);
    const std::vector<vornms::FolderFile> written = vornms::folder_files(c.written);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(written.size(), rows.size());
    std::size_t required = 0;
    bool has_spectra = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->name, written[i].name);
      EXPECT_EQ(rows[i]->required == 1, written[i].required) << rows[i]->name;
      // The comparison adds 1 for a required row and 0 for any other, which gives the total
      // checked below.
      required += rows[i]->required == 1;
      has_spectra = has_spectra || std::string(rows[i]->name) == c.spectra;
    }
    EXPECT_EQ(required, c.required);
    EXPECT_TRUE(has_spectra);
  }
}

// Starting from a complete folder, one file at a time is moved away and put back, so each answer
// depends on that file alone.
TEST(IsLibraryDirTest, EveryRequiredFileOfTheKindIsNeeded) {
  for (int kind :
       {brenix::kMainLibraryKind, brenix::kUserLibraryKind, brenix::kReplicatesLibraryKind}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    const std::string folder = dir.file("lib");
    // The cast relies on the locator's kinds and the writer's kinds having the same numbers.
    ASSERT_TRUE(
        vornms::write_search_library(static_cast<VornLibraryKind>(kind), folder, {kSpectra}));
    EXPECT_EQ(brenix::IsLibraryDir(folder, kind), 1);
    // A slash and blanks at the end of the folder name must not change the answer.
    EXPECT_EQ(brenix::IsLibraryDir(folder + "/  ", kind), 1);
    EXPECT_EQ(brenix::HasLibraryFiles(folder, kind), 1);
    for (const brenix::LibraryFileRow* row : table_rows(kind)) {
      const std::string path = folder + "/" + row->name;
      fs::rename(path, path + ".away");
      // A missing required file turns the answer to 0, while a missing optional one leaves it at
      // 1.
      EXPECT_EQ(brenix::IsLibraryDir(folder, kind), row->required == 1 ? 0 : 1) << row->name;
      EXPECT_EQ(brenix::HasLibraryFiles(folder, kind), row->required == 1 ? 0 : 1) << row->name;
      // Without putting the file back, the next pass would miss two files and could no longer tell
      // which one decided the answer.
      fs::rename(path + ".away", path);
    }
    // A folder in place of a required file is no file of the library.
    const std::string first = folder + "/" + table_rows(kind).front()->name;
    fs::rename(first, first + ".away");
    fs::create_directory(first);
    EXPECT_EQ(brenix::IsLibraryDir(folder, kind), 0);
  }
}

TEST(IsLibraryDirTest, FileNamesAreFoundWithoutRegardToCase) {
  TempDir dir;
  const std::string folder = dir.file("lib");
  ASSERT_TRUE(vornms::write_search_library(kVornReplicateLibrary, folder, {kSpectra}));
  // The files are renamed while the folder is being listed, so a renamed entry may turn up again;
  // its name is in lower case by then and renaming it to itself changes nothing.
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string lower = entry.path().filename().string();
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    fs::rename(entry.path(), fs::path(folder) / lower);
  }
  EXPECT_EQ(brenix::IsLibraryDir(folder, brenix::kReplicatesLibraryKind), 1);
}

// The kinds are told apart by their required files alone, so the relation is one-sided: a main
// library also passes as a user library, but a user library does not pass as a main one.
TEST(IsLibraryDirTest, AFolderOfOneKindIsAnotherOnlyWhenItHoldsItsFiles) {
  struct Case {
    VornLibraryKind written;
    int kind;
    int expected;
  } cases[] = {
      {kVornUserLibrary, brenix::kMainLibraryKind, 0},
      {kVornUserLibrary, brenix::kReplicatesLibraryKind, 0},
      {kVornReplicateLibrary, brenix::kUserLibraryKind, 0},
      {kVornMainLibrary, brenix::kReplicatesLibraryKind, 0},
      {kVornMainLibrary, brenix::kUserLibraryKind, 1},  // holds every file of a user library
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.written) << " as " << c.kind);
    TempDir dir;
    ASSERT_TRUE(vornms::write_search_library(c.written, dir.file("lib"), {kSpectra}));
    EXPECT_EQ(brenix::IsLibraryDir(dir.file("lib"), c.kind), c.expected);
  }
}

// An alias file replaces the folder completely. The first line of its text counts, with blanks and
// line ends dropped from its end, and a relative name starts from the library folder itself, so
// "../Real" in MyLib leads to the Real folder beside it.
TEST(IsLibraryDirTest, AnAliasMovesTheLibraryToTheFolderItNames) {
  struct Case {
    const char* name;
    // The rows that expect 0 give MyLib a complete library of its own, which proves that a bad
    // alias is not answered by falling back to the folder's own files.
    bool own_files;     // MyLib itself is a main library
    // In the last row the 260 extra slashes would still lead to the Real folder as a path, so it
    // is the length alone that makes the alias unusable.
    std::string alias;  // the alias file's text ("@" is the folder of the libraries)
    const char* alias_name;
    // No value means that the alias leads to no folder at all. An existing folder without a
    // library, such as Empty, is still resolved and fails later, when its files are checked.
    std::optional<std::string> resolved;
    int expected;
  } cases[] = {
      {"an absolute folder", false, "@/Real/\r\n", "Alias.msd", "@/Real", 1},
      {"backslashes, no line end", false, "@\\Real", "Alias.msd", "@/Real", 1},
      {"the name in upper case, a second line", false, "@/Real  \r\n@/Empty\r\n", "ALIAS.MSD",
       "@/Real", 1},
      {"relative to the library folder", false, "../Real\n", "alias.msd", "@/Real", 1},
      {"a folder that is no library", true, "@/Empty\r\n", "Alias.msd", "@/Empty", 0},
      {"a missing folder", true, "@/Missing\r\n", "Alias.msd", std::nullopt, 0},
      {"a file", true, "@/Real/VORN.DB\r\n", "Alias.msd", std::nullopt, 0},
      {"an empty line", true, "\r\n@/Real\r\n", "Alias.msd", std::nullopt, 0},
      {"a name longer than 259 characters", true, "@/Real/" + std::string(260, '/'), "Alias.msd",
       std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The expected folders are compared as text, so symbolic links in the temporary path are
    // resolved first; otherwise two spellings of one folder could differ.
    const std::string libs = fs::canonical(dir.path()).string();
    ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, libs + "/Real", {kSpectra}));
    fs::create_directories(libs + "/Empty");
    if (c.own_files) {
      ASSERT_TRUE(vornms::write_search_library(kVornMainLibrary, libs + "/MyLib", {kSpectra}));
    }
    // Where MyLib has no library of its own, writing the alias is what creates the folder.
    dir.write(std::string("MyLib/") + c.alias_name, at_folder(c.alias, libs));
    const std::string folder = libs + "/MyLib";
    std::optional<std::string> expected;
    if (c.resolved) expected = at_folder(*c.resolved, libs);
    EXPECT_EQ(brenix::ResolveLibraryFolder(folder), expected);
    EXPECT_EQ(brenix::ResolveLibraryFolder(folder + "/"), expected);
    EXPECT_EQ(brenix::IsLibraryDir(folder, brenix::kMainLibraryKind), c.expected);
  }
}

// An alias that cannot be read counts as no alias, unlike one that is read and has an empty first
// line, which gives no folder. The answer is the folder itself without its closing slash.
TEST(IsLibraryDirTest, AnAliasFileThatCannotBeReadKeepsTheFolder) {
  TempDir dir;
  const std::string folder = dir.file("MyLib");
  ASSERT_TRUE(vornms::write_search_library(kVornUserLibrary, folder, {kSpectra}));
  // A folder with the alias's name can be found but not read as a file, and this works without
  // changing permissions.
  fs::create_directory(folder + "/Alias.msd");
  EXPECT_EQ(brenix::ResolveLibraryFolder(folder + "/"), folder);
  EXPECT_EQ(brenix::IsLibraryDir(folder, brenix::kUserLibraryKind), 1);
}

TEST(HasSearchProgramExeTest, FindsTheExecutableWithoutRegardToCase) {
  TempDir dir;
  dir.write("a/VORNMS$.EXE", "");
  dir.write("b/Vornms$.exe", "");
  dir.write("c/VORNMS.EXE", "");
  // A folder that carries the executable's name must not count as the executable.
  fs::create_directories(dir.file("d/VORNMS$.EXE"));
  struct Case {
    // The folder may end with a slash, a backslash or no separator, and a missing folder gives 0
    // just like one without the executable.
    std::string folder;
    int expected;
  } cases[] = {{dir.file("a/"), 1}, {dir.file("b"), 1},  {dir.file("a") + "\\", 1},
               {dir.file("c/"), 0}, {dir.file("d/"), 0}, {dir.file("none/"), 0}};
  for (const Case& c : cases)
    EXPECT_EQ(brenix::HasSearchProgramExe(c.folder), c.expected) << c.folder;
}

}  // namespace
