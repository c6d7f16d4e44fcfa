// Whole-file copy: block boundaries, and the codes of each failure.
#include "main/engine/support/file_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"

namespace {

// While set, an allocation of one copy block fails, as it does when memory runs out.
bool refuse_block_allocation = false;

// Serves both the throwing and the nothrow forms of new below, so the flag makes the first throw
// and the second give null. A request is refused only at exactly kCopyBlockSize bytes, which lets
// strings of other sizes be allocated while the flag is set.
void* allocate(std::size_t size) {
  if (refuse_block_allocation && size == kCopyBlockSize) return nullptr;
  // malloc(0) may give null, which would look like exhausted memory, so an empty request asks for
  // one byte.
  return std::malloc(size != 0 ? size : 1);
}

}  // namespace

// The test program's allocation functions, so that the copy's buffer can be refused.
void* operator new(std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
// Each form of new takes its block from malloc, so each form of delete has to end in free.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace {

using testing_support::TempDir;

TEST(FileCopyTest, CopiesWholeBlocksAndTheShortLastOne) {
  TempDir dir;
  for (std::size_t size :
       {std::size_t{0}, std::size_t{31999}, std::size_t{64000}, std::size_t{64001}}) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes; the i / 256 term shifts it, so misplaced blocks show.
    // Byte 0 is 0, byte 256 is 1792 + 1, stored as 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    std::string source = dir.write("source.bin", bytes);
    // The destination exists before each copy, so size 0 shows that old contents are dropped and
    // not just partly overwritten.
    dir.write("copy.bin", "old contents that are longer than nothing");
    ASSERT_EQ(copy_file(source.c_str(), dir.file("copy.bin").c_str()), kCopyDone) << size;
    EXPECT_EQ(dir.read("copy.bin"), bytes) << size;
  }
}

TEST(FileCopyTest, FailuresGiveTheirCodeAndLeaveNoPartialCopy) {
  TempDir dir;
  std::string source = dir.write("source.bin", std::string(1000, 'x'));
  EXPECT_EQ(copy_file(dir.file("missing.bin").c_str(), dir.file("copy.bin").c_str()),
            kCopySourceNotOpened);
  EXPECT_FALSE(platform::file_exists(dir.file("copy.bin")));
  EXPECT_EQ(copy_file(source.c_str(), dir.file("no/such/folder/copy.bin").c_str()),
            kCopyDestinationNotCreated);
}

TEST(FileCopyTest, ASourceThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  platform::make_folders(dir.file("folder"));
  // Asserted because a missing FIFO would give the same kCopySourceNotOpened, and the loop would
  // pass without testing one.
  ASSERT_TRUE(testing_support::make_fifo(dir.file("fifo")));
  // A FIFO without a writer would block the open, /dev/zero would never end.
  testing_support::Deadline deadline(10);
  for (const std::string& source :
       {dir.file("folder"), dir.file("fifo"), std::string("/dev/zero")}) {
    EXPECT_EQ(copy_file(source.c_str(), dir.file("copy.bin").c_str()), kCopySourceNotOpened)
        << source;
    EXPECT_FALSE(platform::file_exists(dir.file("copy.bin"))) << source;
  }
}

// Without memory for the buffer nothing is touched: an existing destination keeps its contents
// and a new one is not made.
TEST(FileCopyTest, NoMemoryForTheBufferLeavesTheDestinationAlone) {
  TempDir dir;
  std::string source = dir.write("source.bin", std::string(1000, 'x'));
  dir.write("old.bin", "previous copy");
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // none: no file there
  } cases[] = {{"old.bin", "previous copy"}, {"new.bin", std::nullopt}};
  for (const Case& c : cases) {
    // The flag is set just around the copy. The code is stored and checked after it is cleared, so
    // a failing check can allocate its message.
    refuse_block_allocation = true;
    int code = copy_file(source.c_str(), dir.file(c.name).c_str());
    refuse_block_allocation = false;
    EXPECT_EQ(code, kCopyNoMemory) << c.name;
    if (c.contents) {
      EXPECT_EQ(dir.read(c.name), *c.contents);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.file(c.name))) << c.name;
    }
  }
}

// The three destinations name one file: by the same path, through "./" and through a symbolic
// link. Comparing path texts would catch only the first. Opening such a destination for writing
// would empty the source before it was read.
TEST(FileCopyTest, TheSourceIsNeverItsOwnDestination) {
  TempDir dir;
  std::string source = dir.write("source.bin", std::string(1000, 'x'));
  std::filesystem::create_symlink(source, dir.file("link.bin"));
  for (std::string destination : {source, dir.file("./source.bin"), dir.file("link.bin")}) {
    EXPECT_EQ(copy_file(source.c_str(), destination.c_str()), kCopyDestinationNotCreated)
        << destination;
    // The code alone would not show a source that was emptied before the refusal, so its contents
    // are compared each time.
    EXPECT_EQ(dir.read("source.bin"), std::string(1000, 'x')) << destination;
  }
}

}  // namespace
