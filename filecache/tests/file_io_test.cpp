// The I/O objects: capacities of memory copies, stamps, the memory files' Windows results, writes
// kept in step with the disk, and read-only files.
#include "filecache/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win32_error.h"

namespace filecache {
namespace {

using testing_support::TempDir;

// Checks the file objects against real files in temporary folders, comparing the memory copy, the
// reported sizes and the bytes on disk after each step. The small copy limit that some cases pass
// lets a file of a few bytes cross from a memory copy to plain disk access. Several tests depend
// on the position left by the step before, so their calls cannot be reordered freely.
std::unique_ptr<CFileIOWithCaching> open_copy(const std::string& path, DWORD disposition,
                                              DWORD access = GENERIC_READ | GENERIC_WRITE,
                                              std::uint64_t copy_limit = 1 << 24) {
  return std::make_unique<CFileIOWithCaching>(path.c_str(), access, nullptr, disposition,
                                              FILE_ATTRIBUTE_NORMAL, nullptr, copy_limit);
}

// Moves the position, so callers seek again before their next write. It returns at most 64 bytes,
// built from the count read so that zeros inside the contents survive, and the marker text keeps a
// failed read apart from an empty file.
std::string read_from_start(CIO& file) {
  char bytes[64];
  DWORD got = 0;
  file.Seek(0, nullptr, FILE_BEGIN);
  if (!file.Read(bytes, sizeof bytes, &got, nullptr)) return "<failed>";
  return std::string(bytes, got);
}

// The capacity is the size plus a tenth plus one byte: 100 + 10 + 1 = 111 and 1000 + 100 + 1 =
// 1101. The extra byte gives an empty file a buffer of 1.
TEST(FileIoTest, MemoryCopyStartsAtATenthMoreThanTheFile) {
  struct Case {
    std::size_t size;
    std::size_t capacity;
  } cases[] = {{0, 1}, {100, 111}, {1000, 1101}};
  for (const Case& c : cases) {
    TempDir dir;
    auto file = open_copy(dir.write("f.dat", std::string(c.size, 'x')), OPEN_EXISTING);
    ASSERT_TRUE(file->valid());
    EXPECT_EQ(file->memory()->capacity(), c.capacity) << c.size;
    EXPECT_EQ(file->GetSize(nullptr), c.size);
  }
}

TEST(FileIoTest, NeverUsedMemoryCopyHasNoStamps) {
  TempDir dir;
  auto file = open_copy(dir.write("f.dat", "abc"), OPEN_EXISTING);
  FileStatusRecord status;
  ASSERT_TRUE(file->GetStatus(status));
  // Filling the copy from the disk leaves no stamp, so both times stay 0 until the first real read
  // or write.
  EXPECT_EQ(status.modified, 0);
  EXPECT_EQ(status.accessed, 0);
  EXPECT_GT(status.created, 0);  // the disk file's time stays
  char byte;
  DWORD got = 0;
  ASSERT_TRUE(file->Read(&byte, 1, &got, nullptr));
  ASSERT_TRUE(file->GetStatus(status));
  EXPECT_EQ(status.modified, 0);
  EXPECT_GT(status.accessed, 0);
}

TEST(FileIoTest, MemoryFilesAnswerAsTheWindowsCalls) {
  CMemFileIO memory;
  ASSERT_TRUE(memory.valid());
  char bytes[8];
  // Starts at a value the read cannot leave by chance, so the check for 0 proves that the count
  // was written.
  DWORD got = 9;
  // An empty file reads as the end of a disk file does.
  EXPECT_TRUE(memory.Read(bytes, sizeof bytes, &got, nullptr));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(memory.Write("hello", 5, &got, nullptr));
  EXPECT_EQ(got, 5u);
  struct Case {
    LONG distance;
    DWORD method;
    DWORD result;
    // The file holds 5 bytes here. A refused move leaves the position alone: after the two
    // failures the move by 2 starts from 1 and gives 3. From the end, -6 would land on -1 and is
    // refused, while 3 gives 8.
    DWORD error;
  } moves[] = {
      {1, FILE_BEGIN, 1, NO_ERROR},
      {-2, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {-6, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {2, FILE_CURRENT, 3, NO_ERROR},
      {0, 9, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
      {3, FILE_END, 8, NO_ERROR},
  };
  for (const Case& c : moves) {
    // Cleared first, so a row that expects NO_ERROR cannot see the error of the row before it.
    SetLastError(NO_ERROR);
    EXPECT_EQ(memory.Seek(c.distance, nullptr, c.method), c.result) << c.distance;
    EXPECT_EQ(GetLastError(), c.error) << c.distance;
  }
  // A seek past the end does not lengthen the file; a write there does, with zeros between.
  EXPECT_EQ(memory.GetSize(nullptr), 5u);
  // Written at position 8, so the length becomes 9 and bytes 5 to 7 read as zeros.
  ASSERT_TRUE(memory.Write("!", 1, &got, nullptr));
  EXPECT_EQ(memory.GetSize(nullptr), 9u);
  memory.Seek(0, nullptr, FILE_BEGIN);
  char all[16] = {};
  ASSERT_TRUE(memory.Read(all, sizeof all, &got, nullptr));
  // The length is given because the literal contains zeros, which would otherwise end the string
  // early.
  EXPECT_EQ(std::string(all, got), std::string("hello\0\0\0!", 9));
  EXPECT_FALSE(memory.SetEnd());
  EXPECT_TRUE(memory.Flush());
  ASSERT_TRUE(memory.Truncate());
  EXPECT_EQ(memory.GetSize(nullptr), 0u);
  // Truncating replaces the buffer with one of a single byte instead of keeping the old capacity.
  EXPECT_EQ(memory.memory()->capacity(), 1u);
}

// A flush has nothing left to do for a memory copy, as its writes have already gone to the disk
// file.
TEST(FileIoTest, FlushOfMemoryKindsLeavesTheDiskAlone) {
  TempDir dir;
  std::string path = dir.write("f.dat", "abc");
  auto file = open_copy(path, OPEN_EXISTING);
  ASSERT_TRUE(file->valid());
  // The disk file goes away: a flush that reached it would fail.
  std::filesystem::remove(path);
  EXPECT_TRUE(file->Flush());
  CMemFileIO memory;
  EXPECT_TRUE(memory.Flush());
}

TEST(FileIoTest, MemoryCopyGrownByteByByteHoldsEveryByte) {
  TempDir dir;
  std::string path = dir.file("grown.dat");
  auto file = open_copy(path, CREATE_ALWAYS);
  ASSERT_TRUE(file->valid());
  EXPECT_EQ(file->memory()->capacity(), 1u);
  constexpr std::size_t kSize = 1 << 20;
  std::string expected(kSize, '\0');
  int growths = 0;
  for (std::size_t i = 0; i < kSize; ++i) {
    // The i / 251 term shifts the pattern as it goes, so it does not simply repeat every 256 bytes
    // and a misplaced block would show.
    char byte = static_cast<char>(i * 7 + i / 251);
    expected[i] = byte;
    DWORD put = 0;
    std::size_t before = file->memory()->capacity();
    ASSERT_TRUE(file->Write(&byte, 1, &put, nullptr)) << i;
    growths += file->memory()->capacity() != before ? 1 : 0;
  }
  // Geometric growth: about 20 doublings to 1 MB (not one per byte), never past twice the length.
  EXPECT_LE(growths, 24);
  EXPECT_LE(file->memory()->capacity(), 2 * kSize);
  EXPECT_EQ(file->GetSize(nullptr), kSize);
  std::string back(kSize, '\0');
  DWORD got = 0;
  file->Seek(0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(file->Read(back.data(), kSize, &got, nullptr));
  EXPECT_EQ(got, kSize);
  EXPECT_TRUE(back == expected);
  // Destroys the object, and with it the open disk file, before the disk contents are compared.
  file.reset();
  EXPECT_TRUE(dir.read("grown.dat") == expected);
}

TEST(FileIoTest, WritesGoToTheDiskAtTheMemoryPosition) {
  TempDir dir;
  auto file = open_copy(dir.write("f.dat", "0123456789"), OPEN_EXISTING);
  ASSERT_TRUE(file->valid());
  DWORD done = 0;
  EXPECT_EQ(file->Seek(4, nullptr, FILE_BEGIN), 4u);
  // Replaces bytes 4 and 5 and leaves the position at 6, which is where SetEnd then cuts both the
  // copy and the disk file.
  ASSERT_TRUE(file->Write("ab", 2, &done, nullptr));
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(dir.read("f.dat"), "0123ab6789");
  // Setting the end cuts the memory copy with the disk file, and lengthens both with zeros.
  ASSERT_TRUE(file->SetEnd());
  EXPECT_EQ(dir.read("f.dat"), "0123ab");
  EXPECT_EQ(file->GetSize(nullptr), 6u);
  EXPECT_EQ(read_from_start(*file), "0123ab");
  // Two bytes past the end, so SetEnd has to lengthen both sides from 6 to 8 with zeros.
  EXPECT_EQ(file->Seek(8, nullptr, FILE_BEGIN), 8u);
  ASSERT_TRUE(file->SetEnd());
  EXPECT_EQ(dir.read("f.dat"), std::string("0123ab\0\0", 8));
  EXPECT_EQ(file->GetSize(nullptr), 8u);
  EXPECT_EQ(read_from_start(*file), std::string("0123ab\0\0", 8));
  ASSERT_TRUE(file->Truncate());
  EXPECT_EQ(dir.read("f.dat"), "");
  EXPECT_EQ(file->GetSize(nullptr), 0u);
}

// The limit of 16 is inclusive. A write of one byte at 15 makes the length 16 and keeps the copy;
// the same write at 16 makes 17 and drops it. After the seek to 40 the file is 3 + 37 + 1 = 41
// bytes long.
TEST(FileIoTest, FileBeyondTheCopyLimitIsReadAndWrittenOnDisk) {
  constexpr std::uint64_t kLimit = 16;
  struct Case {
    const char* what;
    std::string contents;
    LONG seek;  // then a write of "z" there, when not negative
    bool copied;
    std::string after;
  } cases[] = {
      {"a file at the limit is copied", std::string(16, 'a'), -1, true, std::string(16, 'a')},
      {"a larger file is not", std::string(17, 'a'), -1, false, std::string(17, 'a')},
      {"a write up to the limit keeps the copy", "abc", 15, true,
       std::string("abc", 3) + std::string(12, '\0') + "z"},
      {"a write past the limit moves the file to disk", "abc", 16, false,
       std::string("abc", 3) + std::string(13, '\0') + "z"},
      {"a seek past the limit moves the file to disk", "abc", 40, false,
       std::string("abc", 3) + std::string(37, '\0') + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto file = open_copy(dir.write("f.dat", c.contents), OPEN_EXISTING,
                          GENERIC_READ | GENERIC_WRITE, kLimit);
    ASSERT_TRUE(file->valid());
    if (c.seek >= 0) {
      // The result must be the same whether the position is kept by the memory copy or by the disk
      // file.
      EXPECT_EQ(file->Seek(c.seek, nullptr, FILE_BEGIN), static_cast<DWORD>(c.seek));
      DWORD put = 0;
      ASSERT_TRUE(file->Write("z", 1, &put, nullptr));
      EXPECT_EQ(put, 1u);
    }
    EXPECT_EQ(file->memory() != nullptr, c.copied);
    EXPECT_EQ(file->GetSize(nullptr), c.after.size());
    // A file that has moved to disk reports no cached bytes, whatever its size.
    EXPECT_EQ(file->CachedBytes(), c.copied ? c.after.size() : 0u);
    EXPECT_EQ(read_from_start(*file), c.after);
    EXPECT_EQ(dir.read("f.dat"), c.after);
  }
}

TEST(FileIoTest, ReadOnlyFileOpensForReadingWhenOnlyReadingIsAsked) {
  TempDir dir;
  std::string path = dir.write("ro.dat", "abc");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  // Some users, such as root, can write despite the permissions, and then the refusals below could
  // not happen. Opening in append mode leaves the contents alone.
  if (std::ofstream(path, std::ios::app)) GTEST_SKIP() << "this user may write any file";
  struct Case {
    DWORD access;
    bool opens;
  } cases[] = {{GENERIC_READ, true}, {GENERIC_READ | GENERIC_WRITE, false}};
  for (const Case& c : cases) {
    CFileIO file(path.c_str(), c.access, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file.valid(), c.opens) << c.access;
    if (!file.valid()) continue;
    char bytes[4] = {};
    DWORD done = 0;
    ASSERT_TRUE(file.Read(bytes, 3, &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "abc");
    // The object was opened for reading only, so the write has to fail with the same error as the
    // Windows call.
    EXPECT_FALSE(file.Write("x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(dir.read("ro.dat"), "abc");
}

// Neither constructor reports the failure by throwing; callers learn of it from valid().
TEST(FileIoTest, MissingFileMakesAnInvalidObject) {
  TempDir dir;
  EXPECT_FALSE(open_copy(dir.file("missing.dat"), OPEN_EXISTING)->valid());
  CFileIO plain(dir.file("missing.dat").c_str(), GENERIC_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(plain.valid());
}

}  // namespace
}  // namespace filecache
