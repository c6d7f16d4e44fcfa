// The Windows file calls: open modes and records, reads and seeks, stale handles, searches,
// deletion and their last-error codes.
#include "platform/win32_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win32_error.h"

namespace {

using testing_support::TempDir;

// Runs one table of opens, good and bad. A missing file and a missing folder on the way to it must
// give different codes, and a directory is refused even for reading.
TEST(Win32FileTest, OpenFailsWithTheWindowsCodes) {
  TempDir dir;
  dir.write("data.bin", "abc");
  std::filesystem::create_directory(dir.file("sub"));
  struct Case {
    std::string path;
    UINT mode;
    DWORD error;  // NO_ERROR: the open succeeds
  } cases[] = {
      {dir.file("data.bin"), OF_READ, NO_ERROR},
      {dir.file("data.bin"), OF_READWRITE, NO_ERROR},
      {dir.file("missing.bin"), OF_READ, ERROR_FILE_NOT_FOUND},
      {dir.file("nofolder/missing.bin"), OF_READ, ERROR_PATH_NOT_FOUND},
      {dir.file("sub"), OF_READ, ERROR_ACCESS_DENIED},
      {dir.file("new.bin"), OF_CREATE, NO_ERROR},
  };
  for (const Case& c : cases) {
    // Not initialised, so the size and the error code checked below must have been written by the
    // call, also when the open fails.
    OFSTRUCT record;
    // Clears the code of the previous case, which could otherwise pass for the one expected here.
    SetLastError(NO_ERROR);
    HFILE file = OpenFile(c.path.c_str(), &record, c.mode);
    EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT)) << c.path;
    if (c.error == NO_ERROR) {
      EXPECT_NE(file, HFILE_ERROR) << c.path;
      EXPECT_STREQ(record.szPathName, c.path.c_str());
      EXPECT_EQ(_lclose(file), 0);
    } else {
      EXPECT_EQ(file, HFILE_ERROR) << c.path;
      EXPECT_EQ(GetLastError(), c.error) << c.path;
      // The failure is told twice, in the record and as the last error, and both must agree.
      EXPECT_EQ(record.nErrCode, c.error) << c.path;
    }
  }
}

TEST(Win32FileTest, LongPathOpensAndTheRecordKeepsWhatFits) {
  TempDir dir;
  std::string folder = dir.path();
  // Each round adds a slash and 40 letters, 41 characters in all, until the folder has at least
  // 300. The folder is made in every round because create_directory makes a single level.
  while (folder.size() < 300) {
    folder += "/" + std::string(40, 'f');
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  std::string path = folder + "/x.bin";
  OFSTRUCT record;
  HFILE file = OpenFile(path.c_str(), &record, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  // The path itself opens in full; only the copy in the record is cut, to OFS_MAXPATHNAME - 1
  // characters and the terminating zero.
  EXPECT_EQ(std::string(record.szPathName), path.substr(0, OFS_MAXPATHNAME - 1));
  EXPECT_EQ(_lclose(file), 0);
}

TEST(Win32FileTest, ReadsSeeksAndEndOfFile) {
  TempDir dir;
  std::string path = dir.write("data.bin", "0123456789");
  OFSTRUCT record;
  HFILE file = OpenFile(path.c_str(), &record, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // A move by 0 from the current position changes nothing and reports where the file stands, here
  // after the 4 bytes just read.
  EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 4);
  // Two back from the end of 10 bytes is 8, so the next read asks for 16 bytes and gets only the
  // two that remain.
  EXPECT_EQ(_llseek(file, -2, FILE_END), 8);
  EXPECT_EQ(_lread(file, buffer, 16), 2u);
  EXPECT_EQ(std::string(buffer, 2), "89");
  // At the end of the file a read returns 0, which is distinct from the HFILE_ERROR of a failure.
  EXPECT_EQ(_lread(file, buffer, 16), 0u);
  // A target before the start of the file is an error, not a move to 0.
  EXPECT_EQ(_llseek(file, -1, FILE_BEGIN), HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 3, FILE_BEGIN), 3);
  EXPECT_EQ(_lread(file, buffer, 1), 1u);
  EXPECT_EQ(buffer[0], '3');
  EXPECT_EQ(_lclose(file), 0);
}

TEST(Win32FileTest, StaleAndForgedHandlesFailWithInvalidHandle) {
  TempDir dir;
  std::string path = dir.write("data.bin", "abc");
  OFSTRUCT record;
  HFILE closed = OpenFile(path.c_str(), &record, OF_READ);
  ASSERT_NE(closed, HFILE_ERROR);
  ASSERT_EQ(_lclose(closed), 0);
  // The next open may take the same entry; the closed handle must not name it.
  HFILE live = OpenFile(path.c_str(), &record, OF_READ);
  ASSERT_NE(live, HFILE_ERROR);
  // Even if the entry is used again, the handle value must be new; otherwise the old owner could
  // read or close the new file.
  EXPECT_NE(live, closed);
  char buffer[4];
  // Besides the closed handle, these are small and negative numbers and two near misses of the
  // live one: its neighbour and the same value with one high bit flipped.
  for (HFILE bad : {closed, 0, 1, 2, -5, live + 1, live ^ (1 << 20)}) {
    SetLastError(NO_ERROR);
    // _lread returns an unsigned count, so its failure value is HFILE_ERROR converted to UINT.
    EXPECT_EQ(_lread(bad, buffer, 1), static_cast<UINT>(HFILE_ERROR)) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << bad;
    SetLastError(NO_ERROR);
    EXPECT_EQ(_llseek(bad, 0, FILE_BEGIN), HFILE_ERROR) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << bad;
    SetLastError(NO_ERROR);
    EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << bad;
  }
  // Three bytes are still there to read, so none of the bad calls closed the live file or moved
  // its pointer.
  EXPECT_EQ(_lread(live, buffer, 3), 3u);
  EXPECT_EQ(_lclose(live), 0);
}

// Runs a search from first match to last and returns the names as a set, so the order of the
// entries does not matter. When nothing matches, the set is empty and first_error, if given, holds
// the code of the first call.
std::set<std::string> names_found(const std::string& pattern, DWORD* first_error = nullptr) {
  std::set<std::string> names;
  WIN32_FIND_DATAA data;
  SetLastError(NO_ERROR);
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (first_error != nullptr) *first_error = GetLastError();
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first entry, so it is stored before FindNextFileA
  // overwrites it.
  do names.insert(data.cFileName);
  while (FindNextFileA(search, &data));
  // Read before the search is closed, because the closing calls may set the last error themselves.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  // A search handle can be closed once; the second attempt must fail.
  EXPECT_FALSE(FindClose(search));
  return names;
}

// The patterns differ in case from the names on disk. "*.*" must also find README, which has no
// dot, and a name without wildcards works as a pattern for itself.
TEST(Win32FileTest, SearchMatchesWithoutRegardToCase) {
  TempDir dir;
  dir.write("_HEADER.TXT", "x");
  dir.write("_func001.dat", "x");
  dir.write("README", "x");
  struct Case {
    std::string pattern;
    std::set<std::string> names;
    DWORD error;
  } cases[] = {
      {"*.*", {"_HEADER.TXT", "_func001.dat", "README"}, NO_ERROR},
      {"*.DAT", {"_func001.dat"}, NO_ERROR},
      {"_FUNC00?.*", {"_func001.dat"}, NO_ERROR},
      {"*.xyz", {}, ERROR_FILE_NOT_FOUND},
      {"README", {"README"}, NO_ERROR},
      {"missing", {}, ERROR_FILE_NOT_FOUND},
      {"nofolder/*.*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(names_found(dir.file(c.pattern), &error), c.names) << c.pattern;
    // The code is compared only where the search is expected to fail.
    if (c.error != NO_ERROR) {
      EXPECT_EQ(error, c.error) << c.pattern;
    }
  }
}

TEST(Win32FileTest, SearchDescribesEntriesWithoutFollowingLinks) {
  TempDir dir;
  dir.write("plain", "12345");
  std::filesystem::create_directory(dir.file("sub"));
  // The link targets are relative and so resolve from the folder that holds the links, wherever
  // the temporary folder is.
  std::filesystem::create_directory_symlink("sub", dir.file("tosub"));
  std::filesystem::create_symlink("plain", dir.file("toplain"));
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"plain", FILE_ATTRIBUTE_NORMAL, 5},
      {"sub", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"tosub", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0},
      {"toplain", FILE_ATTRIBUTE_REPARSE_POINT, 5},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(dir.file(c.name).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.name;
    // Sizes are compared only for entries that are not links.
    if (!(c.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      EXPECT_EQ(data.nFileSizeLow, c.size) << c.name;
    }
    FindClose(search);
  }
}

// A file written an hour ago by its time stamp: the search and the open file agree on its
// creation time, which is not its last write where the file system keeps a birth time.
TEST(Win32FileTest, SearchAndOpenFileGiveTheSameCreationTime) {
  TempDir dir;
  const std::string path = dir.write("aged.dat", "abc");
  // Moves the last write back by an hour, so that a creation time wrongly taken from it would show
  // on file systems with a birth time.
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(1));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The entry was copied into `found`, so the search can end before the values are used.
  FindClose(search);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME creation{}, access{}, written{};
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &written));
  CloseHandle(file);
  // A FILETIME is a 64-bit count split in two halves, and both must match for the times to be
  // equal.
  EXPECT_EQ(found.ftCreationTime.dwLowDateTime, creation.dwLowDateTime);
  EXPECT_EQ(found.ftCreationTime.dwHighDateTime, creation.dwHighDateTime);
  EXPECT_EQ(found.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
}

TEST(Win32FileTest, DeleteRemovesLinksNeverTheirTargets) {
  TempDir dir;
  dir.write("plain", "x");
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_symlink("plain", dir.file("link"));
  dir.write("sub/inner", "x");
  struct Case {
    std::string path;
    bool deleted;
    DWORD error;
  } cases[] = {
      {dir.file("link"), true, NO_ERROR},
      {dir.file("missing"), false, ERROR_FILE_NOT_FOUND},
      {dir.file("sub"), false, ERROR_ACCESS_DENIED},
  };
  // The link goes first, so its target `plain` can be checked after the loop. A directory is
  // refused with access denied, whether or not it is empty.
  for (const Case& c : cases) {
    SetLastError(NO_ERROR);
    EXPECT_EQ(DeleteFileA(c.path.c_str()), c.deleted ? TRUE : FALSE) << c.path;
    if (!c.deleted) {
      EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
  }
  EXPECT_EQ(dir.read("plain"), "x");
  // The folder still holds `inner`; removal works only once that file is deleted, and a second
  // removal finds nothing.
  EXPECT_FALSE(RemoveDirectoryA(dir.file("sub").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(DeleteFileA(dir.file("sub/inner").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(dir.file("sub").c_str()));
  EXPECT_FALSE(RemoveDirectoryA(dir.file("sub").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
