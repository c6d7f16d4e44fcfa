// The exports with the cache off and on: opens shared by name, closes, stale handles, renames,
// moves, titles, temporary names, times, flushes, copies, deletes and names differing in case.
#include "filecache/lutrix_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "filecache/file_cache.h"
#include "platform/testing/temp_dir.h"
#include "platform/win32_error.h"

namespace {

using filecache::CFileCache;
using testing_support::TempDir;

// The cache behind the exports is one process-wide instance, so whatever a test leaves in it would
// reach the next one. Each test switches the modes it needs, and the destructor puts them back.
class LutrixExportsTest : public testing::Test {
 protected:
  // This body runs before the member dir is destroyed, so the cache has dropped its entries before
  // the temporary folder goes. PerfClearCache(1) comes first and also drops memory-only files,
  // which PerfClearCache(0) would leave behind.
  ~LutrixExportsTest() override {
    PerfClearCache(1);
    PerfUseCache(0);
    PerfCacheHandleOnly(0);
  }
  // Opens for reading and writing with share mode 0. Failure comes back as INVALID_HANDLE_VALUE,
  // not as null, so callers compare against that.
  static HANDLE open(const std::string& name, DWORD disposition = OPEN_EXISTING) {
    return PerfCreateFileHelper(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // Gives -1 for a handle the cache does not know, which keeps such a handle apart from a cached
  // object with a count of 0.
  static int open_count(HANDLE file) {
    filecache::CIO* object = CFileCache::Instance().ObjectOf(file);
    return object == nullptr ? -1 : object->open_count;
  }
  // Reads from the current position, not from the start, and takes 64 bytes at most. Callers
  // rewind or reopen first. The text "<failed>" separates a failed read from an empty one.
  static std::string read_all(HANDLE file) {
    char bytes[64];
    DWORD got = 0;
    if (!PerfReadFile(file, bytes, sizeof bytes, &got, nullptr)) return "<failed>";
    return std::string(bytes, got);
  }
  TempDir dir;
};

TEST_F(LutrixExportsTest, OneNameOpenedTwiceIsOneObjectRewound) {
  PerfUseCache(1);
  struct Case {
    const char* name;
    DWORD disposition;
    // The created f.tmp carries one count of its own besides its opens: 2 after the first open, 3
    // after the second. The two files opened from disk go from 1 to 2.
    int count;
  } cases[] = {
      {"f.dat", OPEN_EXISTING, 2}, {"f.txt", OPEN_EXISTING, 2}, {"f.tmp", CREATE_ALWAYS, 3}};
  for (const Case& c : cases) {
    std::string path = dir.write(c.name, "abcdef");
    HANDLE first = open(path, c.disposition);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.name;
    DWORD put = 0;
    ASSERT_TRUE(PerfWriteFile(first, "xyz", 3, &put, nullptr));
    // A second open with CREATE_ALWAYS does not empty the file.
    HANDLE second = open(path, CREATE_ALWAYS);
    EXPECT_EQ(second, first) << c.name;
    EXPECT_EQ(open_count(first), c.count) << c.name;
    // Moving by 0 from the current position only reports it. The write left it at 3, so 0 shows
    // that the second open rewound the shared object.
    EXPECT_EQ(PerfSetFilePointer(first, 0, nullptr, FILE_CURRENT), 0u) << c.name;
    // An opened disk file now reads "xyzdef", since the write replaced only "abc". Comparing three
    // characters lets the newly created f.tmp share the check.
    EXPECT_EQ(read_all(first).substr(0, 3), "xyz") << c.name;
  }
}

TEST_F(LutrixExportsTest, MemoryOnlyFileOutlivesItsClose) {
  PerfUseCache(1);
  HANDLE file = open(dir.file("m.tmp"), CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ASSERT_TRUE(PerfWriteFile(file, "kept", 4, &put, nullptr));
  // The close takes the count from 2 to 1, and the handle stays usable for the reads further down.
  EXPECT_TRUE(PerfCloseHandle(file));
  EXPECT_EQ(open_count(file), 1);  // never idle, so never evicted
  PerfClearCache(0);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("m.tmp").c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("m.tmp")));
  // The write left the position at 4, the end of the data, so without this rewind the read would
  // return nothing.
  PerfSetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(read_all(file), "kept");
}

TEST_F(LutrixExportsTest, EmptyNameFailsInBothModes) {
  for (int on : {0, 1}) {
    PerfUseCache(on);
    EXPECT_EQ(open(""), INVALID_HANDLE_VALUE) << on;
    // A name of 300 characters is longer than MAX_PATH, which is 260, so even CREATE_ALWAYS cannot
    // make the file.
    EXPECT_EQ(open(std::string(300, 'x'), CREATE_ALWAYS), INVALID_HANDLE_VALUE) << on;
  }
}

TEST_F(LutrixExportsTest, TimesAndPresenceOfUncachedFiles) {
  std::string path = dir.write("f.dat", "x");
  struct Case {
    int on;
    bool times;
    // With the cache off, times and presence come from the disk. With it on, a file that was never
    // opened through the cache has no times and counts as absent, although it exists on disk.
    int present;
  } cases[] = {{0, true, 1}, {1, false, 0}};
  for (const Case& c : cases) {
    PerfUseCache(c.on);
    EXPECT_EQ(PerfGetFileModifiedTime(path.c_str()) > 0, c.times) << c.on;
    EXPECT_EQ(PerfGetFileCreatedTime(path.c_str()) > 0, c.times) << c.on;
    EXPECT_EQ(PerfGetFileAccessedTime(path.c_str()) > 0, c.times) << c.on;
    EXPECT_EQ(PerfIsFileExistentInCache(path.c_str()), c.present) << c.on;
  }
  PerfUseCache(0);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.path().c_str()), 0);  // a folder
}

TEST_F(LutrixExportsTest, RenamesByKind) {
  PerfUseCache(1);
  std::string disk = dir.write("d.dat", "d");
  // For a disk file 0 means success. The memory-only rename below answers 1 on success and 0 on
  // refusal, so the result can be read only together with the kind of file.
  EXPECT_EQ(PerfRenameFile(disk.c_str(), dir.file("e.dat").c_str()), 0);
  EXPECT_EQ(dir.read("e.dat"), "d");
  HANDLE memory = open(dir.file("m.tmp"), CREATE_ALWAYS);
  ASSERT_NE(memory, INVALID_HANDLE_VALUE);
  EXPECT_EQ(PerfRenameFile(dir.file("m.tmp").c_str(), dir.file("n.tmp").c_str()), 1);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("n.tmp").c_str()), 1);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("m.tmp").c_str()), 0);
  // A new name already cached is refused, and the file stays under its old name.
  HANDLE other = open(dir.file("o.tmp"), CREATE_ALWAYS);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // Here 0 is the refusal. The old name is looked up afterwards because the number alone would
  // look like a successful disk rename.
  EXPECT_EQ(PerfRenameFile(dir.file("n.tmp").c_str(), dir.file("o.tmp").c_str()), 0);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("n.tmp").c_str()), 1);
}

TEST_F(LutrixExportsTest, RenamedOpenFileKeepsItsHandleUnderTheNewName) {
  PerfUseCache(1);
  struct Case {
    const char* what;
    // With 1 the file is opened as a plain file without a memory copy, so both kinds of
    // disk-backed object go through the same rename steps.
    int handle_only;
    const char *from, *to;
    int result;
    bool on_disk;
  } cases[] = {
      {"file with memory copy", 0, "a.dat", "b.dat", 0, true},
      {"plain file", 1, "c.dat", "d.dat", 0, true},
      {"memory-only file", 0, "e.tmp", "f.tmp", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PerfCacheHandleOnly(c.handle_only);
    // Only the disk cases need a file beforehand, because they open with OPEN_EXISTING. The
    // memory-only case is created by the open itself.
    if (c.on_disk) dir.write(c.from, "");
    HANDLE file = open(dir.file(c.from), c.on_disk ? OPEN_EXISTING : CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(PerfWriteFile(file, "before", 6, &put, nullptr));
    EXPECT_EQ(PerfRenameFile(dir.file(c.from).c_str(), dir.file(c.to).c_str()), c.result);
    EXPECT_EQ(PerfIsFileExistentInCache(dir.file(c.from).c_str()), 0);
    EXPECT_EQ(PerfIsFileExistentInCache(dir.file(c.to).c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file(c.from)));
    // The handle keeps its position of 6 across the rename, so these six bytes follow "before" and
    // the file ends up 12 bytes long.
    ASSERT_TRUE(PerfWriteFile(file, "+after", 6, &put, nullptr));
    EXPECT_EQ(open(dir.file(c.to)), file);  // rewound
    EXPECT_EQ(read_all(file), "before+after");
    if (c.on_disk) {
      // The disk file is compared while the handle is still open and without a flush, so the
      // writes must already have reached the file under its new name.
      EXPECT_EQ(dir.read(c.to), "before+after");
    }
  }
}

TEST_F(LutrixExportsTest, RenameOntoAnotherCachedFileIsRefused) {
  PerfUseCache(1);
  HANDLE first = open(dir.write("a.dat", "first"));
  HANDLE second = open(dir.write("b.dat", "second"));
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // Both names are cached disk files, where any result but 0 is a failure. The checks that follow
  // make sure neither the disk files nor the cached objects were mixed up.
  EXPECT_NE(PerfRenameFile(dir.file("a.dat").c_str(), dir.file("b.dat").c_str()), 0);
  EXPECT_EQ(dir.read("a.dat"), "first");
  EXPECT_EQ(dir.read("b.dat"), "second");
  EXPECT_EQ(open(dir.file("a.dat")), first);
  // Nothing has read from the second handle yet, so it still stands at the start and returns the
  // whole text.
  EXPECT_EQ(read_all(second), "second");
  // A disk rename that fails leaves the entry under its old name.
  std::filesystem::remove(dir.file("a.dat"));
  // The entry for a.dat is still cached while its disk file is gone, so the rename fails on disk
  // and must not change the cached name.
  EXPECT_NE(PerfRenameFile(dir.file("a.dat").c_str(), dir.file("c.dat").c_str()), 0);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("a.dat").c_str()), 1);
  EXPECT_EQ(PerfIsFileExistentInCache(dir.file("c.dat").c_str()), 0);
}

TEST_F(LutrixExportsTest, SetEndCutsWhatTheHandleReads) {
  PerfUseCache(1);
  HANDLE file = open(dir.write("f.dat", "0123456789"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The current position becomes the new length: with 4, the ten bytes shrink to "0123" both in
  // the memory copy and on disk.
  EXPECT_EQ(PerfSetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(PerfSetEndOfFile(file));
  EXPECT_EQ(PerfGetFileSizeCache(file, nullptr), 4u);
  PerfSetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(read_all(file), "0123");
  EXPECT_EQ(dir.read("f.dat"), "0123");
}

// Whether the cached object of `file` is a file on disk without a memory copy.
bool on_disk_alone(HANDLE file) {
  // The cast gives null for a handle the cache does not know and for any other kind of object, so
  // both answer false. True needs a disk-backed object whose memory() is null.
  auto* object =
      dynamic_cast<filecache::CFileIOWithCaching*>(CFileCache::Instance().ObjectOf(file));
  return object != nullptr && object->memory() == nullptr;
}

TEST_F(LutrixExportsTest, FilesBeyondTheCopyLimitStayOnDisk) {
  PerfUseCache(1);
  // Taken before the open, so that the later comparison shows the 3 GiB were not added to the
  // cache's total.
  const std::uint64_t before = CFileCache::Instance().total();
  // A sparse file of 3 GiB opens without being read.
  std::string big = dir.write("big.dat", "");
  std::filesystem::resize_file(big, std::uint64_t{3} << 30);
  HANDLE file = open(big);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(on_disk_alone(file));
  // Starts at a value other than 0, so the check below proves that the call wrote the high half.
  DWORD high = 9;
  // 3 GiB is 3 x 0x40000000 = 0xC0000000, which still fits the low 32 bits and leaves the high
  // half 0.
  EXPECT_EQ(PerfGetFileSizeCache(file, &high), 0xC0000000u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(CFileCache::Instance().total(), before);
  // One byte written 2 GiB into a new file leaves a sparse disk file and no memory copy.
  HANDLE grown = open(dir.file("grown.dat"), CREATE_ALWAYS);
  ASSERT_NE(grown, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(on_disk_alone(grown));
  // The distance is a signed 32-bit number, in which 0x80000000 would be negative. Two steps of
  // 0x40000000 reach 2 GiB instead, the second one relative to the first.
  EXPECT_EQ(PerfSetFilePointer(grown, 0x40000000, nullptr, FILE_BEGIN), 0x40000000u);
  EXPECT_EQ(PerfSetFilePointer(grown, 0x40000000, nullptr, FILE_CURRENT), 0x80000000u);
  DWORD put = 0;
  ASSERT_TRUE(PerfWriteFile(grown, "z", 1, &put, nullptr));
  EXPECT_TRUE(on_disk_alone(grown));
  // The single byte sits at offset 0x80000000, so the size is one more than that.
  EXPECT_EQ(std::filesystem::file_size(dir.file("grown.dat")), 0x80000001u);
  // One byte back from the end is the offset of the "z", and the read then returns just that byte.
  EXPECT_EQ(PerfSetFilePointer(grown, -1, nullptr, FILE_END), 0x80000000u);
  EXPECT_EQ(read_all(grown), "z");
}

TEST_F(LutrixExportsTest, MoveWithTheCacheOnMovesNothing) {
  std::string from = dir.write("a.dat", "a");
  PerfUseCache(1);
  // The move answers false and touches neither name. The same call succeeds once the cache is off,
  // so the refusal comes from the mode and not from the paths.
  EXPECT_FALSE(PerfMoveFile(from.c_str(), dir.file("b.dat").c_str()));
  EXPECT_TRUE(std::filesystem::exists(from));
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.dat")));
  PerfUseCache(0);
  EXPECT_TRUE(PerfMoveFile(from.c_str(), dir.file("b.dat").c_str()));
  EXPECT_EQ(dir.read("b.dat"), "a");
}

TEST_F(LutrixExportsTest, FileTitles) {
  struct Case {
    int on;
    const char* name;
    int result;
    const char* buffer;
  } cases[] = {
      {1, "/x/run.tmp", 1, "untouched"},
      {1, "/x/run.txt", 1, "untouched"},
      {1, "/x/run.dat", 0, "run.dat"},
      {0, "/x/run.tmp", 0, "run.tmp"},
  };
  for (const Case& c : cases) {
    PerfUseCache(c.on);
    // Filled anew for each case, so a result of 1 can be shown to leave the caller's buffer alone.
    // With the cache on, .tmp and .txt names get that answer, while a result of 0 copies the name
    // without its folder.
    char buffer[32] = "untouched";
    EXPECT_EQ(PerfGetFileTitle(c.name, buffer, sizeof buffer), c.result) << c.name;
    EXPECT_STREQ(buffer, c.buffer) << c.name;
  }
}

TEST_F(LutrixExportsTest, TemporaryNamesAreNewMemoryFiles) {
  PerfUseCache(1);
  char first[MAX_PATH], second[MAX_PATH];
  std::string path = dir.path() + "/";
  ASSERT_EQ(PerfGetTempFileNameCache(path.c_str(), "ab", 7, first), 1u);
  // The same prefix and number as in the first call must still give a different name, because the
  // first name is already taken in the cache.
  ASSERT_EQ(PerfGetTempFileNameCache(path.c_str(), "ab", 7, second), 1u);
  // The folder name may contain characters that mean something in a regular expression, so each
  // gets a backslash before the pattern is joined. The optional minus allows for a negative number
  // in the name.
  std::regex shape(std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                   "ab-?[0-9]+\\.tmp");
  EXPECT_TRUE(std::regex_match(std::string(first), shape)) << first;
  EXPECT_STRNE(first, second);
  EXPECT_EQ(PerfIsFileExistentInCache(first), 1);
  EXPECT_FALSE(std::filesystem::exists(first));  // memory only
  // Without a separator the prefix follows the path directly.
  ASSERT_EQ(PerfGetTempFileNameCache(dir.path().c_str(), "ab", 0, first), 1u);
  // rfind with position 0 matches only at the very start. A path "/t/d" therefore has to give a
  // name beginning with "/t/dab".
  EXPECT_EQ(std::string(first).rfind(dir.path() + "ab", 0), 0u) << first;
}

TEST_F(LutrixExportsTest, FlushAnswersItsRealOutcome) {
  PerfUseCache(1);
  EXPECT_FALSE(PerfFlushFileBuffers(nullptr));
  HANDLE memory = open(dir.file("f.tmp"), CREATE_ALWAYS);
  EXPECT_TRUE(PerfFlushFileBuffers(memory));
  // Set after the memory file was opened, so only p.dat becomes a plain file and both kinds are
  // flushed in one test.
  PerfCacheHandleOnly(1);
  HANDLE plain = open(dir.write("p.dat", "p"));
  EXPECT_TRUE(PerfFlushFileBuffers(plain));
  PerfClearCache(1);
  // The clear dropped the object behind this handle, so the flush must report an invalid handle
  // instead of answering true.
  EXPECT_FALSE(PerfFlushFileBuffers(plain));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(LutrixExportsTest, StaleHandlesFailAndCloseNoOtherFile) {
  PerfUseCache(1);
  std::string path = dir.write("a.dat", "aaa");
  struct Case {
    const char* how;
    // Each way gets both the path and the handle, though the three use at most the path. The
    // lambdas capture nothing, which lets them convert to a plain function pointer.
    void (*drop)(const std::string& path, HANDLE file);
  } cases[] = {
      {"clear", [](const std::string&, HANDLE) { PerfClearCache(1); }},
      {"reload", [](const std::string& name, HANDLE) { PerfCloseHandleToReload(name.c_str()); }},
      {"delete", [](const std::string& name, HANDLE) { PerfDeleteFile(name.c_str()); }},
  };
  for (const Case& c : cases) {
    // Written again in each round because the delete case removes the file from disk.
    dir.write("a.dat", "aaa");
    HANDLE stale = open(path);
    ASSERT_NE(stale, INVALID_HANDLE_VALUE) << c.how;
    c.drop(path, stale);
    HANDLE live = open(dir.write("b.dat", "bbb"));  // may take the freed slot
    ASSERT_NE(live, INVALID_HANDLE_VALUE) << c.how;
    char byte;
    DWORD got = 0;
    EXPECT_FALSE(PerfReadFile(stale, &byte, 1, &got, nullptr)) << c.how;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.how;
    EXPECT_FALSE(PerfCloseHandle(stale)) << c.how;
    EXPECT_EQ(PerfGetFileSizeCache(stale, nullptr), INVALID_FILE_SIZE) << c.how;
    // The failed close of the stale handle must not have closed or moved the newer file, even if
    // both handles came from the same slot.
    EXPECT_EQ(read_all(live), "bbb") << c.how;
    // Drops b.dat from the cache, so the next round opens it afresh and at its start.
    PerfCloseHandleToReload(dir.file("b.dat").c_str());
  }
}

TEST_F(LutrixExportsTest, PlatformHandlesPassThrough) {
  HANDLE file = open(dir.write("a.dat", "abc"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The cache is off here, as the fixture leaves it, so the handle belongs to the platform and has
  // no cached object. Size, read and close still have to work on it.
  EXPECT_EQ(CFileCache::Instance().ObjectOf(file), nullptr);
  EXPECT_EQ(PerfGetFileSizeCache(file, nullptr), 3u);
  EXPECT_EQ(read_all(file), "abc");
  EXPECT_TRUE(PerfCloseHandle(file));
  EXPECT_FALSE(PerfCloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(LutrixExportsTest, DeleteAndCopyAnswerTheirRealOutcome) {
  PerfUseCache(1);
  std::string source = dir.write("s.dat", "source");
  EXPECT_TRUE(PerfCopyFile(source.c_str(), dir.file("t.dat").c_str(), FALSE));
  EXPECT_EQ(dir.read("t.dat"), "source");
  // The last argument asks for failure when the target exists, and t.dat was created by the copy
  // before.
  EXPECT_FALSE(PerfCopyFile(source.c_str(), dir.file("t.dat").c_str(), TRUE));
  // S.DAT differs from the source s.dat only in case, and the copy refuses such a target even
  // though overwriting is allowed.
  EXPECT_FALSE(PerfCopyFile(source.c_str(), dir.file("S.DAT").c_str(), FALSE));
  EXPECT_TRUE(PerfDeleteFile(dir.file("t.dat").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.dat")));
  // The disk file went away behind the cache's back: the delete cannot succeed.
  std::filesystem::remove(source);
  EXPECT_FALSE(PerfDeleteFile(source.c_str()));
  // The entry is gone although the delete answered false, so a failed delete leaves no cached name
  // without a file.
  EXPECT_EQ(PerfIsFileExistentInCache(source.c_str()), 0);
}

TEST_F(LutrixExportsTest, NamesDifferingInCaseAreTwoFilesWhenBothExist) {
  PerfUseCache(1);
  HANDLE upper = open(dir.write("A.DAT", "upper"));
  HANDLE lower = open(dir.write("a.dat", "lower"));
  ASSERT_NE(upper, INVALID_HANDLE_VALUE);
  ASSERT_NE(lower, INVALID_HANDLE_VALUE);
  // Both spellings exist on disk, so each gets its own object. This needs a file system that tells
  // case apart.
  EXPECT_NE(upper, lower);
  EXPECT_EQ(read_all(upper), "upper");
  EXPECT_EQ(read_all(lower), "lower");
  // Without a file of its own, the other spelling is the cached entry.
  HANDLE other = open(dir.write("B.DAT", "b"));
  // No b.dat exists on disk, so the lookup falls back to the cached B.DAT and returns its handle.
  EXPECT_EQ(open(dir.file("b.dat")), other);
}

}  // namespace
