// The handle calls of the Windows file unit: creation dispositions, reads and writes, the file
// pointer, size and end, stale handles, copy, move, temporary names, titles and times.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win32_error.h"
#include "platform/win32_file.h"

namespace {

using testing_support::TempDir;

// Opens for reading and writing with no sharing and default attributes, so only the disposition
// varies between callers. It returns INVALID_HANDLE_VALUE on failure and leaves the last error as
// CreateFileA set it; the caller closes the handle.
HANDLE open_rw(const std::string& path, DWORD disposition) {
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Crosses each disposition with a missing and an existing file. CREATE_ALWAYS and OPEN_ALWAYS
// succeed on an existing file yet report ERROR_ALREADY_EXISTS, so a last error alone does not mean
// failure. The row with disposition 9 is no valid choice and must leave the old bytes alone.
TEST(Win32HandleFileTest, DispositionsCreateTruncateOrFail) {
  struct Case {
    DWORD disposition;
    bool exists;
    DWORD error;  // the last error after the call; success unless the handle is invalid
    bool opens;
    std::string after;  // the file's bytes afterwards ("-" when there is none)
  } cases[] = {
      {CREATE_NEW, false, NO_ERROR, true, ""},
      {CREATE_NEW, true, ERROR_FILE_EXISTS, false, "old"},
      {CREATE_ALWAYS, false, NO_ERROR, true, ""},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, true, ""},
      {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, false, "-"},
      {OPEN_EXISTING, true, NO_ERROR, true, "old"},
      {OPEN_ALWAYS, false, NO_ERROR, true, ""},
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, true, "old"},
      {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, false, "-"},
      {TRUNCATE_EXISTING, true, NO_ERROR, true, ""},
      {9, true, ERROR_INVALID_PARAMETER, false, "old"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so f.dat exists only when the case writes it.
    TempDir dir;
    std::string path = dir.file("f.dat");
    if (c.exists) dir.write("f.dat", "old");
    HANDLE file = open_rw(path, c.disposition);
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // The last error was not cleared beforehand, so the open itself has to set it, to NO_ERROR
    // too.
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) EXPECT_TRUE(CloseHandle(file));
    // "-" marks a missing file and an empty string an empty one, which tells a refused open from
    // one that created or truncated.
    EXPECT_EQ(std::filesystem::exists(path) ? dir.read("f.dat") : "-", c.after);
  }
}

TEST(Win32HandleFileTest, OpenFailsWithTheWindowsCodes) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {dir.file("nofolder/x.dat"), ERROR_PATH_NOT_FOUND},
      {dir.file("sub"), ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    // OPEN_ALWAYS creates a missing file, so what fails here is the folder, the empty path or the
    // directory, not the absence of the file.
    EXPECT_EQ(open_rw(c.path, OPEN_ALWAYS), INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

TEST(Win32HandleFileTest, ReadWriteSeekSizeAndEnd) {
  TempDir dir;
  HANDLE file = open_rw(dir.file("f.dat"), CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Starts at a wrong count, so the 10 checked below must come from the call.
  DWORD done = 99;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);

  // The moves build on each other and must run in this order. After the write the file has 10
  // bytes: 3, then 3 + 2 = 5, then 10 - 1 = 9. From there -10 would give -1 and is refused, 20
  // lies past the end and is accepted, method 7 is refused, and the last row returns to 4.
  struct Case {
    LONG distance;
    DWORD method;
    DWORD result;
    DWORD error;  // for a failure
  } moves[] = {
      {3, FILE_BEGIN, 3, NO_ERROR},
      {2, FILE_CURRENT, 5, NO_ERROR},
      {-1, FILE_END, 9, NO_ERROR},
      {-10, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {20, FILE_BEGIN, 20, NO_ERROR},
      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
      {4, FILE_BEGIN, 4, NO_ERROR},
  };
  for (const Case& c : moves) {
    // A successful move must leave this value, and a failed one must replace it.
    SetLastError(NO_ERROR);
    EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.result) << c.distance;
    EXPECT_EQ(GetLastError(), c.error) << c.distance;
  }
  // A failed move leaves the pointer where it was.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  char bytes[16] = {};
  ASSERT_TRUE(ReadFile(file, bytes, 3, &done, nullptr));
  // The pointer stood at 4 after the last row, so three bytes from there are "456".
  EXPECT_EQ(std::string(bytes, done), "456");

  // The high part joins the distance and receives the upper bits of the result.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
  EXPECT_EQ(high, 0);
  // The file is cut at the pointer, which was just set to 2, so 10 bytes become "01".
  ASSERT_TRUE(SetEndOfFile(file));
  // Starts at 7 to show that the call writes the upper half even when it is 0.
  DWORD size_high = 7;
  EXPECT_EQ(GetFileSize(file, &size_high), 2u);
  EXPECT_EQ(size_high, 0u);
  // The pointer still stands at the new end, so it goes back to the start before reading.
  ASSERT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
  ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &done, nullptr));
  EXPECT_EQ(std::string(bytes, done), "01");
  // At the end a read succeeds with 0 bytes.
  ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &done, nullptr));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Win32HandleFileTest, OverlappedRecordIsRefused) {
  TempDir dir;
  HANDLE file = open_rw(dir.write("f.dat", "abc"), OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Zeroed storage, aligned to 8 bytes, gives a non-null OVERLAPPED pointer without setting any of
  // its fields.
  alignas(8) char record[32] = {};
  auto* overlapped = reinterpret_cast<OVERLAPPED*>(record);
  char byte;
  DWORD done = 5;
  EXPECT_FALSE(ReadFile(file, &byte, 1, &done, overlapped));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The count is reset from 5 to 0 even though the read is refused, so a caller never sees a stale
  // count.
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, overlapped));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(file);
  // The refused write left the contents as they were.
  EXPECT_EQ(dir.read("f.dat"), "abc");
}

// A null buffer is an error only if bytes would have to be moved. With a count of 0 both calls
// succeed and transfer nothing; with 1 both fail, and the count is set to 0 either way.
TEST(Win32HandleFileTest, AMissingBufferIsRefusedUnlessNothingMoves) {
  TempDir dir;
  HANDLE file = open_rw(dir.write("f.dat", "abc"), OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  struct Case {
    DWORD count;
    BOOL accepted;
  } cases[] = {{1, FALSE}, {0, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    DWORD done = 5;
    SetLastError(NO_ERROR);
    EXPECT_EQ(ReadFile(file, nullptr, c.count, &done, nullptr), c.accepted);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(GetLastError(), c.accepted ? NO_ERROR : ERROR_INVALID_PARAMETER);
    // Set again, since the read above has already cleared it and the write has to do so itself.
    done = 5;
    SetLastError(NO_ERROR);
    EXPECT_EQ(WriteFile(file, nullptr, c.count, &done, nullptr), c.accepted);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(GetLastError(), c.accepted ? NO_ERROR : ERROR_INVALID_PARAMETER);
  }
  CloseHandle(file);
  EXPECT_EQ(dir.read("f.dat"), "abc");
}

TEST(Win32HandleFileTest, ReadOnlyAccessRefusesWrites) {
  TempDir dir;
  // open_rw asks for write access as well, so this test calls CreateFileA directly.
  HANDLE file = CreateFileA(dir.write("f.dat", "abc").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Changing the length counts as writing. The pointer is at 0, so if this went through, the file
  // would be emptied, which the last check would notice.
  EXPECT_FALSE(SetEndOfFile(file));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(file);
  EXPECT_EQ(dir.read("f.dat"), "abc");
}

TEST(Win32HandleFileTest, ClosedOrForgedHandlesFailAndTouchNoOtherFile) {
  TempDir dir;
  HANDLE first = open_rw(dir.write("a.dat", "aaa"), OPEN_EXISTING);
  ASSERT_TRUE(CloseHandle(first));
  HANDLE second = open_rw(dir.write("b.dat", "bbb"), OPEN_EXISTING);  // may reuse the entry
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // A handle that was closed, a null one, the failure value itself, and a number that no open
  // returned.
  HANDLE stale[] = {first, nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345)};
  for (HANDLE handle : stale) {
    char byte;
    DWORD done;
    LONG high = 0;
    EXPECT_FALSE(ReadFile(handle, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(handle, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // INVALID_SET_FILE_POINTER can also be the low half of a valid position when a high part is
    // passed, so the last error has to settle it.
    EXPECT_EQ(SetFilePointer(handle, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(SetEndOfFile(handle));
    EXPECT_FALSE(FlushFileBuffers(handle));
    // No times are asked for, so the handle alone can make the call fail.
    EXPECT_FALSE(GetFileTime(handle, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  DWORD done = 0;
  char bytes[4] = {};
  // All three bytes come from the start of the file, so the calls on stale handles neither closed
  // it, cut it, wrote to it nor moved its pointer.
  ASSERT_TRUE(ReadFile(second, bytes, 3, &done, nullptr));
  EXPECT_EQ(std::string(bytes, done), "bbb");
  EXPECT_TRUE(CloseHandle(second));
}

// Covers both values of the flag with and without a target. Only an existing target together with
// fail_if_exists is refused, and the target then keeps its old bytes.
TEST(Win32HandleFileTest, CopyReplacesOnlyWhenAllowed) {
  struct Case {
    bool target_exists;
    BOOL fail_if_exists;
    BOOL result;
    DWORD error;
    std::string target_after;
  } cases[] = {
      {false, TRUE, TRUE, NO_ERROR, "source"},
      {false, FALSE, TRUE, NO_ERROR, "source"},
      {true, TRUE, FALSE, ERROR_FILE_EXISTS, "target"},
      {true, FALSE, TRUE, NO_ERROR, "source"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("s.dat", "source");
    if (c.target_exists) dir.write("t.dat", "target");
    // A successful copy is expected to leave this value in place.
    SetLastError(NO_ERROR);
    SCOPED_TRACE(testing::Message() << c.target_exists << c.fail_if_exists);
    EXPECT_EQ(CopyFileA(dir.file("s.dat").c_str(), dir.file("t.dat").c_str(), c.fail_if_exists),
              c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(dir.read("t.dat"), c.target_after);
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  }
  // A missing source fails even where replacing is allowed.
  TempDir dir;
  EXPECT_FALSE(CopyFileA(dir.file("missing").c_str(), dir.file("t.dat").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Win32HandleFileTest, MoveNeverReplaces) {
  TempDir dir;
  dir.write("a.dat", "a");
  dir.write("b.dat", "b");
  EXPECT_FALSE(MoveFileA(dir.file("a.dat").c_str(), dir.file("b.dat").c_str()));
  // An occupied target gives a different code here than in CopyFileA, which reports
  // ERROR_FILE_EXISTS.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(dir.read("a.dat"), "a");
  EXPECT_EQ(dir.read("b.dat"), "b");
  EXPECT_TRUE(MoveFileA(dir.file("a.dat").c_str(), dir.file("c.dat").c_str()));
  EXPECT_EQ(dir.read("c.dat"), "a");
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.dat")));
  // The earlier move took a.dat away, so the same source is now missing.
  EXPECT_FALSE(MoveFileA(dir.file("a.dat").c_str(), dir.file("d.dat").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Win32HandleFileTest, TemporaryNamesAreNewFiles) {
  TempDir dir;
  char name[MAX_PATH];
  // With a number given, the call only builds the name: the prefix is cut to three letters, "abcd"
  // to "abc", the number follows in hexadecimal, and no file is made. The number itself is
  // returned.
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "abcd", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::string(name), dir.path() + "/abc1A2B.TMP");
  EXPECT_FALSE(std::filesystem::exists(name));

  char first[MAX_PATH], second[MAX_PATH];
  // With 0 the call picks the number and creates the file, so two calls with the same prefix give
  // two names. The trailing slash of this folder must not be doubled, which the check of the
  // name's start would reveal.
  UINT one = GetTempFileNameA((dir.path() + "/").c_str(), "t", 0, first);
  UINT two = GetTempFileNameA(dir.path().c_str(), "t", 0, second);
  ASSERT_NE(one, 0u);
  ASSERT_NE(two, 0u);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(std::string(first).rfind(dir.path() + "/t", 0), 0u) << first;
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat status;
  ASSERT_EQ(stat(first, &status), 0);
  EXPECT_EQ(status.st_size, 0);
  // Only the owner may read and write the new file.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Failure is the return value 0, which is why a chosen number must never be 0.
  EXPECT_EQ(GetTempFileNameA(dir.file("nofolder").c_str(), "t", 0, first), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Gives the last part of a path, after a slash or a backslash. If the buffer is too small, the
// result is the size needed: "run1.dat" has 8 characters and a terminating zero, so a size of 8
// returns 9. A path without a last part gives -1.
TEST(Win32HandleFileTest, FileTitles) {
  struct Case {
    const char* name;
    WORD size;
    short result;
    const char* title;  // the buffer afterwards
  } cases[] = {
      {"/a/b/run1.dat", 20, 0, "run1.dat"}, {"run1.dat", 20, 0, "run1.dat"},
      {"c:\\x\\y.tmp", 20, 0, "y.tmp"},     {"/a/b/run1.dat", 8, 9, "untouched"},
      {"/a/b/", 20, -1, "untouched"},       {"", 20, -1, "untouched"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the failing cases can show that the buffer was not written.
    char buffer[20] = "untouched";
    EXPECT_EQ(GetFileTitleA(c.name, buffer, c.size), c.result) << c.name;
    EXPECT_STREQ(buffer, c.title) << c.name;
  }
}

TEST(Win32HandleFileTest, TimesAndIdentifiers) {
  TempDir dir;
  HANDLE file = open_rw(dir.write("f.dat", "x"), OPEN_EXISTING);
  FILETIME created{}, accessed{}, written{};
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
  // Joins the two halves into one number. The high half is widened first, since shifting a 32-bit
  // value by 32 is undefined.
  auto value = [](FILETIME t) { return std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime; };
  // 100-ns steps since 1601: 2001 is 0x01C0... and later.
  EXPECT_GT(value(written), 0x01C0000000000000u);
  // The file was written no earlier than it was created; equality is allowed because both may
  // carry the same stamp.
  EXPECT_LE(value(created), value(written));
  CloseHandle(file);
  GUID a{}, b{};
  ASSERT_TRUE(platform::make_guid(a));
  ASSERT_TRUE(platform::make_guid(b));
  EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
  // The top four bits of Data3 hold the version of the identifier, and version 4 is the random
  // kind.
  EXPECT_EQ(a.Data3 >> 12, 4);  // a random identifier
}

}  // namespace
