// The component-file layer and the data-set handles: opening, reading, slots, states, paths,
// existence and erasing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/global_memory.h"
#include "platform/testing/temp_dir.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_errors.h"
#include "rawreader/raw_files.h"
#include "rawreader/raw_handles.h"
#include "rawreader/tests/raw_set_writer.h"

namespace rawreader {
namespace {

// Fields of the packed records are compared through a copy (+field): a reference to one may be
// unaligned.

using testing::write_data_set;
using testing::write_file;
using testing_support::TempDir;

// Each test starts from a handle table that SetUp initialises and ends with the handles closed.
// The table belongs to the library and not to the fixture, so a handle left open would shift the
// numbers the next open gets, and some checks here compare those numbers exactly.
class RawDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override { RawHandlesInit(); }
  void TearDown() override {
    // Closes by number instead of remembering what was opened. For a handle that isn't open the
    // call just answers kRawHandleNotInUse, which is ignored here, so this may run at any time and
    // more than once.
    for (int h = 0; h < kMaxHandles; ++h) RawReadClose(h);
  }
  // A failed open is reported but doesn't stop the caller, because EXPECT_EQ is not fatal. The
  // handle starts as -1, a number the component-file calls refuse with kRawHandleTooHigh.
  std::int32_t open(const std::string& folder) {
    std::int32_t handle = -1;
    EXPECT_EQ(RawReadOpen(folder.c_str(), &handle), kRawOk) << folder;
    return handle;
  }
};

// Runs a table of independent checks, each with a folder of its own. An ASSERT inside a check
// leaves only that lambda, so the loop at the end still closes the handles and goes on with the
// next case.
TEST_F(RawDataSetTest, FileLayerAndHandlesKeepTheirEdgeCases) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> check;
  } cases[] = {
      {"the complemented header is read in preference to the plain one",
       [&](const TempDir& dir) {
         // The text given to write_data_set becomes _HEADER.TXT, the plain header. With no
         // _HEADER.INF beside it, the reader falls back to this file and reports encrypted as 0.
         write_data_set(dir.path(), "$$ Acquired Name: TXT\r\n");
         RawHeaderInfo header;
         std::int32_t h = open(dir.path());
         ASSERT_EQ(RawReadHeader(h, &header, nullptr, nullptr, nullptr), kRawOk);
         EXPECT_STREQ(header.acquired_name, "TXT");
         EXPECT_EQ(+header.encrypted, 0);
         // Written while the handle is open and after a first successful read. The second
         // RawReadHeader must look for the header files again: a choice remembered from the open
         // or from the first read would still give "TXT".
         write_file(dir.path(), "_HEADER.INF", testing::complemented("$$ Acquired Name: INF\r\n"));
         ASSERT_EQ(RawReadHeader(h, &header, nullptr, nullptr, nullptr), kRawOk);
         EXPECT_STREQ(header.acquired_name, "INF");
         EXPECT_EQ(+header.encrypted, 1);
       }},
      {"a stored 219 reads as $ and a stored 255 as 0; only the header is complemented",
       [&](const TempDir& dir) {
         // The length 3 is passed explicitly because the last byte is a NUL, at which a plain C
         // string would end. Complementing gives 255 - 219 = 36, which is '$', then 255 - 255 = 0
         // and 255 - 0 = 255.
         write_file(dir.path(), "_HEADER.INF", std::string("\xDB\xFF\x00", 3));
         write_file(dir.path(), "_INLET.INF", std::string("\xDB\xFF\x00", 3));
         std::int32_t h = open(dir.path());
         // Filled with 7, a value that none of the three stored bytes yields, so a write past the
         // count in got would show in bytes[3].
         unsigned char bytes[4] = {7, 7, 7, 7};
         std::uint32_t got = 0;
         ASSERT_EQ(RawCompFileOpen(h, kHeaderInf, 0, kOpenRead), kRawOk);
         ASSERT_EQ(RawCompFileRead(h, kHeaderInf, 0, bytes, 4, &got), kRawOk);
         EXPECT_EQ(got, 3u);
         EXPECT_EQ(bytes[0], '$');
         EXPECT_EQ(bytes[1], 0);
         EXPECT_EQ(bytes[2], 255);
         EXPECT_EQ(bytes[3], 7);  // beyond what was read: untouched
         ASSERT_EQ(RawCompFileOpen(h, kInlet, 0, kOpenRead), kRawOk);
         ASSERT_EQ(RawCompFileRead(h, kInlet, 0, bytes, 4, &got), kRawOk);
         // The same three bytes come back as stored from this slot, so the complementing depends
         // on the component and not on the content.
         EXPECT_EQ(bytes[0], 0xDB);
       }},
      {"reading 0 bytes succeeds on an invalid handle, 1 byte does not",
       [&](const TempDir&) {
         char byte = 0;
         // The byte count is looked at before the handle: with 0 bytes neither 25, beyond the
         // table, nor 7, in range but not open, is reported. With 1 byte the two get different
         // errors, and -1 is answered like a number that is too high.
         EXPECT_EQ(RawCompFileRead(25, kHeaderText, 0, &byte, 0, nullptr), kRawOk);
         EXPECT_EQ(RawCompFileRead(7, kHeaderText, 0, &byte, 0, nullptr), kRawOk);
         EXPECT_EQ(RawCompFileRead(25, kHeaderText, 0, &byte, 1, nullptr), kRawHandleTooHigh);
         EXPECT_EQ(RawCompFileRead(7, kHeaderText, 0, &byte, 1, nullptr), kRawHandleNotInUse);
         EXPECT_EQ(RawCompFileRead(-1, kHeaderText, 0, &byte, 1, nullptr), kRawHandleTooHigh);
       }},
      {"a second open of an open slot fails with 4005 and the first stays intact",
       [&](const TempDir& dir) {
         write_data_set(dir.path(), "abcdef");
         std::int32_t h = open(dir.path());
         ASSERT_EQ(RawCompFileOpen(h, kHeaderText, 0, kOpenRead), kRawOk);
         char bytes[3] = {};
         std::uint32_t got = 0;
         ASSERT_EQ(RawCompFileRead(h, kHeaderText, 0, bytes, 2, &got), kRawOk);
         // The refused open must neither replace nor rewind the file already in the slot. Two
         // bytes, "ab", were read before it, so the next read has to continue with "cd".
         EXPECT_EQ(RawCompFileOpen(h, kHeaderText, 0, kOpenRead), kRawSlotBusy);
         ASSERT_EQ(RawCompFileRead(h, kHeaderText, 0, bytes, 2, &got), kRawOk);
         EXPECT_EQ(std::string(bytes, 2), "cd");
         EXPECT_EQ(RawCompFileClose(h, kHeaderText, 0), kRawOk);
         // Closing frees the slot, so a second close finds nothing there and reports that instead
         // of succeeding quietly.
         EXPECT_EQ(RawCompFileClose(h, kHeaderText, 0), kRawSlotNotOpen);
       }},
      {"a read at the end gives a short count, the next a count of 0; seek and size",
       [&](const TempDir& dir) {
         write_data_set(dir.path(), "0123456789");
         std::int32_t h = open(dir.path());
         ASSERT_EQ(RawCompFileOpen(h, kHeaderText, 0, kOpenRead), kRawOk);
         // From position 6 of 10 only 4 bytes are left, so the request for 8 succeeds with a count
         // of 4. The status alone doesn't reveal a short read; callers have to look at the count.
         ASSERT_EQ(RawCompFileSeek(h, kHeaderText, 6), kRawOk);
         char bytes[8];
         std::uint32_t got = 99, size = 0;
         EXPECT_EQ(RawCompFileRead(h, kHeaderText, 0, bytes, 8, &got), kRawOk);
         EXPECT_EQ(got, 4u);
         EXPECT_EQ(std::string(bytes, 4), "6789");
         // Asked between two reads on purpose: finding the size must leave the read position where
         // it was. Had it gone back to the start, the next read would return 8 bytes instead of 0.
         EXPECT_EQ(RawCompFileSize(h, kHeaderText, 0, &size), kRawOk);
         EXPECT_EQ(size, 10u);
         EXPECT_EQ(RawCompFileRead(h, kHeaderText, 0, bytes, 8, &got), kRawOk);
         EXPECT_EQ(got, 0u);
         // Seek takes a single slot number where the other file calls take a component code and a
         // number. The slot after the header's was not opened, so it is refused although the
         // handle is valid and another of its slots is open.
         EXPECT_EQ(RawCompFileSeek(h, kHeaderText + 1, 0), kRawSlotNotOpen);
         EXPECT_EQ(RawCompFileClose(h, kHeaderText, 0), kRawOk);
       }},
      {"a folder ending in a separator gets no second one",
       [&](const TempDir& dir) {
         write_data_set(dir.path(), "x");
         // The same folder is passed bare, with a slash and with a backslash. All three must build
         // the same component path with exactly one forward slash, while the cluster name gives
         // back the caller's spelling, including the separator at its end.
         for (std::string folder : {dir.path(), dir.path() + "/", dir.path() + "\\"}) {
           std::int32_t h = open(folder);
           std::string path;
           ASSERT_EQ(RawCompFileName(h, kHeaderText, 0, path), kRawOk);
           EXPECT_EQ(path, dir.path() + "/_HEADER.TXT") << folder;
           char cluster[kRawPathRoom];
           EXPECT_EQ(RawHandleGetClusterName(h, cluster), kRawOk);
           EXPECT_EQ(std::string(cluster), folder);  // as it was passed
           EXPECT_EQ(RawReadClose(h), kRawOk);
           EXPECT_EQ(RawReadClose(h), kRawHandleNotInUse);
         }
       }},
      {"the 21st open fails with 4001; closing handle 3 gives 3 to the next open",
       [&](const TempDir& dir) {
         // Opening one folder repeatedly is allowed, and each open takes a handle of its own,
         // counted up from 0. This relies on the previous case having left no handle open;
         // otherwise the first number would not be 0.
         for (int i = 0; i < kMaxHandles; ++i) EXPECT_EQ(open(dir.path()), i);
         std::int32_t handle = -1;
         EXPECT_EQ(RawReadOpen(dir.path().c_str(), &handle), kRawNoFreeHandle);
         // With the table full, handle 3 becomes the only free entry, so the following open has to
         // reuse it.
         EXPECT_EQ(RawReadClose(3), kRawOk);
         EXPECT_EQ(open(dir.path()), 3);
       }},
      {"erasing a data set that holds a subfolder deletes its files and answers 4019",
       [&](const TempDir& dir) {
         std::string set = dir.file("RUN.RAW");
         // Creates RUN.RAW and the folder inside it in one call. The erase deletes the files first
         // and removes the folder last, so a folder that can't be removed because it isn't empty
         // has already lost its data files when the error comes back.
         std::filesystem::create_directories(set + "/sub");
         write_data_set(set, "x");
         EXPECT_EQ(RawFileErase(set.c_str()), kRawRemoveFolderFailed);
         EXPECT_FALSE(std::filesystem::exists(set + "/_HEADER.TXT"));
         EXPECT_TRUE(std::filesystem::exists(set + "/sub"));
       }},
      {"a plain file is no data set: RawFileExists 0, open 2001, erase 4018",
       [&](const TempDir& dir) {
         write_file(dir.path(), "plain", "x");
         std::string plain = dir.file("plain");
         std::int32_t handle = -1;
         EXPECT_EQ(RawFileExists(plain.c_str()), 0);
         EXPECT_EQ(RawFileExists(dir.file("missing").c_str()), 0);
         // At this point the folder holds nothing but the file "plain". The answer 16 therefore
         // says that the path is a folder, not that there is a readable data set in it.
         EXPECT_EQ(RawFileExists(dir.path().c_str()), 16);
         EXPECT_EQ(RawReadOpen(plain.c_str(), &handle), kRawNotAFolder);
         EXPECT_EQ(RawReadOpen(dir.file("missing").c_str(), &handle), kRawNotAFolder);
         EXPECT_EQ(RawFileErase(plain.c_str()), kRawEraseNotADataSet);
       }},
      {"a folder without header or function file is never emptied",
       [&](const TempDir& dir) {
         write_file(dir.path(), "precious.txt", "x");
         // The check for a header or function file has to come before the first deletion. If it
         // came after, precious.txt would be gone by the time the error is returned.
         EXPECT_EQ(RawFileErase(dir.path().c_str()), kRawEraseNotADataSet);
         EXPECT_EQ(dir.read("precious.txt"), "x");
       }},
      {"erasing removes a link, never what it names",
       [&](const TempDir& dir) {
         write_file(dir.path(), "outside.txt", "keep");
         std::string set = dir.file("RUN.RAW");
         std::filesystem::create_directory(set);
         write_data_set(set, "x");
         // One link lies inside the data set and points to a file outside it; the other makes the
         // whole temporary folder reachable under a .RAW name. Following either while erasing
         // would reach outside.txt.
         std::filesystem::create_symlink(dir.file("outside.txt"), set + "/link");
         std::filesystem::create_directory_symlink(dir.path(), dir.file("linked.RAW"));
         EXPECT_EQ(RawFileErase(dir.file("linked.RAW").c_str()), kRawEraseNotADataSet);
         // That the folder is gone shows that the link inside it was deleted as a directory entry,
         // since a folder with something left in it can't be removed. The text of outside.txt is
         // compared afterwards to show that the link's target was not touched.
         EXPECT_EQ(RawFileErase(set.c_str()), kRawOk);
         EXPECT_FALSE(std::filesystem::exists(set));
         EXPECT_EQ(dir.read("outside.txt"), "keep");
       }},
      {"a component name is found without regard to case",
       [&](const TempDir& dir) {
         // The names differ in case from the usual _HEADER.TXT, _FUNCTNS.INF and _FUNC001.DAT,
         // each in its own way. On a case-sensitive file system an exact lookup would miss all
         // three.
         write_file(dir.path(), "_Header.txt", "$$ Job Code: mixed\r\n");
         write_file(dir.path(), "_functns.inf", testing::func_info_bytes(0, 0));
         write_file(dir.path(), "_func001.Dat", "data");
         std::int32_t h = open(dir.path());
         RawHeaderInfo header;
         std::uint16_t functions = 0;
         ASSERT_EQ(RawReadHeader(h, &header, nullptr, &functions, nullptr), kRawOk);
         EXPECT_STREQ(header.job_code, "mixed");
         EXPECT_EQ(functions, 1);
         // In and out: the room in the buffer before the call, the bytes delivered after it. Here
         // 8 goes in and 4 comes back, so the text is built from length and not up to a NUL, which
         // the file doesn't hold.
         std::uint32_t length = 8;
         char bytes[8];
         EXPECT_EQ(RawReadWholeFile(h, kFuncData, 1, &length, bytes), kRawOk);
         EXPECT_EQ(std::string(bytes, length), "data");
         EXPECT_EQ(RawReadWholeFile(h, kFuncData, 2, &length, bytes), kRawOpenFailed);
       }},
      {"a 200-character path opens; its cluster name answers 4008 with an empty text",
       [&](const TempDir& dir) {
         // Each step adds 31 characters and the result is then cut to exactly 200, whatever the
         // length of the temporary path. From a path of 40, six steps reach 226 before the cut.
         std::string folder = dir.path();
         while (folder.size() < 200) folder += "/" + std::string(30, 'd');
         folder = folder.substr(0, 200);
         std::filesystem::create_directories(folder);
         write_data_set(folder, "$$ Task Code: deep\r\n");
         std::int32_t h = open(folder);
         char cluster[kRawPathRoom] = "unchanged";
         // Only the copy into the caller's buffer fails. The buffer held "unchanged" and must come
         // back as an empty text, and the handle must stay usable, as the header read below shows.
         EXPECT_EQ(RawHandleGetClusterName(h, cluster), kRawPathFailed);
         EXPECT_STREQ(cluster, "");
         RawHeaderInfo header;
         ASSERT_EQ(RawReadHeader(h, &header, nullptr, nullptr, nullptr), kRawOk);
         EXPECT_STREQ(header.task_code, "deep");
         std::string erase = folder;
         EXPECT_EQ(RawReadClose(h), kRawOk);
         EXPECT_EQ(RawFileErase(erase.c_str()), kRawOk);
       }},
      {"open modes and slot codes outside the table",
       [&](const TempDir& dir) {
         std::int32_t h = open(dir.path());
         // No component file exists in this folder, which separates the two errors: mode 4 is
         // refused as a mode, while mode 2 is accepted, looks for the file and doesn't create it.
         EXPECT_EQ(RawCompFileOpen(h, kHeaderText, 0, 4), kRawBadOpenMode);
         EXPECT_EQ(RawCompFileOpen(h, kHeaderText, 0, 2), kRawOpenFailed);
         // Numbers past the end of a component's range are refused: 33 where functions end at 32,
         // 256 where processes end at 255, and 12 as a component code. Unchecked, such a number
         // could land on the slot of another component.
         EXPECT_EQ(RawCompFileOpen(h, kFuncData, 33, 2), kRawSlotTooHigh);
         EXPECT_EQ(RawCompFileOpen(h, kProcIndex, 256, 2), kRawSlotTooHigh);
         EXPECT_EQ(RawCompFileOpen(h, 12, 0, 2), kRawSlotTooHigh);
         // Creating needs no write to leave a file behind: after open and close alone,
         // _HISTORY.INF exists on disk.
         EXPECT_EQ(RawCompFileOpen(h, kHistory, 0, kOpenCreate), kRawOk);
         EXPECT_EQ(RawCompFileClose(h, kHistory, 0), kRawOk);
         EXPECT_TRUE(std::filesystem::exists(dir.file("_HISTORY.INF")));
         EXPECT_EQ(RawCompName(kFuncIndex, 32), "_FUNC032.IDX");
         EXPECT_EQ(RawCompName(kProcData, 7), "_PROC007.DAT");
         EXPECT_EQ(RawCompSlot(kProcStats, 255), 872);
       }},
  };
  // Handles are closed while dir still exists, since its destructor runs at the end of the loop
  // body. Without the call to TearDown, the case that fills the handle table would leave nothing
  // for the cases after it to open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.check(dir);
    TearDown();
  }
}

// A state is a memory block kept per handle, function and process. Functions count from 1 to 32
// and processes from 0 to 255; the rows take the first and last valid pair and then step just
// outside each range.
TEST_F(RawDataSetTest, StatesOutsideTheTableAnswerWithoutTouchingAnything) {
  TempDir dir;
  std::int32_t h = open(dir.path());
  struct Case {
    int function, process;
    // The answers expected from the three calls in the order the loop makes them. A pair outside
    // the ranges fails to allocate, but get and free report it like a valid pair that has no
    // state.
    std::int32_t alloc, get, free;
  } cases[] = {
      {1, 0, kRawOk, kRawOk, kRawOk},
      {32, 255, kRawOk, kRawOk, kRawOk},
      {0, 0, kRawStateAllocFailed, kRawNoState, kRawNoState},
      {33, 0, kRawStateAllocFailed, kRawNoState, kRawNoState},
      {1, 256, kRawStateAllocFailed, kRawNoState, kRawNoState},
      {1, -1, kRawStateAllocFailed, kRawNoState, kRawNoState},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RawStateAlloc(h, c.function, c.process, 64), c.alloc)
        << c.function << "/" << c.process;
    HGLOBAL state = nullptr;
    EXPECT_EQ(RawStateGet(h, c.function, c.process, &state), c.get);
    if (c.alloc == kRawOk) {
      // A second allocation for the same pair is refused and doesn't replace the block: state,
      // fetched before it, still has its 64 bytes.
      EXPECT_EQ(RawStateAlloc(h, c.function, c.process, 64), kRawStateExists);
      EXPECT_EQ(GlobalSize(state), 64u);
    }
    EXPECT_EQ(RawStateFree(h, c.function, c.process), c.free);
    // The first free must also forget the block, so that this one finds no state instead of
    // releasing the same memory twice.
    EXPECT_EQ(RawStateFree(h, c.function, c.process), kRawNoState);
  }
  // A state left allocated and a file left open are released by the close.
  write_data_set(dir.path(), "x");
  ASSERT_EQ(RawStateAlloc(h, 5, 9, 16), kRawOk);
  ASSERT_EQ(RawCompFileOpen(h, kHeaderText, 0, kOpenRead), kRawOk);
  EXPECT_EQ(RawReadClose(h), kRawOk);
  // The handle is checked before the state is looked up, so the null output pointer plays no part
  // in the answer.
  EXPECT_EQ(RawStateGet(h, 5, 9, nullptr), kRawHandleNotInUse);
}

}  // namespace
}  // namespace rawreader
