// The component file of a pass: kept open between the records of a pass, its records written in
// blocks, when asked to be stored or when the pass ends, a record that cannot be written failing
// the pass at the latest then; outside a pass opened and closed for every record.
#include "main/engine/deconvolution/component_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

// Appends a record of one line through the records.
bool append(ComponentRecords& records, const std::string& path, const char* line,
            std::FILE** used = nullptr) {
  std::FILE* file = records.open(path.c_str());
  if (file == nullptr) return false;
  if (used != nullptr) *used = file;
  std::fputs(line, file);
  return records.written(file);
}

TEST(ComponentRecordsTest, APassKeepsItsFileOpenAndWritesItsRecordsInBlocks) {
  testing_support::TempDir dir;
  const std::string path = dir.write("RUN.ELU", "");
  ComponentRecords records;
  records.keep_open();
  std::FILE* first = nullptr;
  std::FILE* second = nullptr;
  ASSERT_TRUE(append(records, path, "one\n", &first));
  ASSERT_TRUE(append(records, path, "two\n", &second));
  EXPECT_EQ(first, second) << "the file stays open between the records of a pass";
  EXPECT_EQ(dir.read("RUN.ELU"), "") << "the records wait for their block";
  EXPECT_EQ(records.kept_records(), 2u);
  ASSERT_TRUE(records.stored(1));
  EXPECT_EQ(dir.read("RUN.ELU"), "one\ntwo\n") << "the block is written whole";
  ASSERT_TRUE(records.stored(2));
  // Another file is opened and closed for its record; the kept one stays.
  const std::string other = dir.write("OTHER.ELU", "");
  ASSERT_TRUE(append(records, other, "elsewhere\n"));
  EXPECT_EQ(dir.read("OTHER.ELU"), "elsewhere\n");
  ASSERT_TRUE(append(records, path, "three\n"));
  // Records that fill more than a block: the full blocks are written as they fill.
  const std::string line(999, 'x');
  const int lines = static_cast<int>(2 * kComponentBlockBytes / (line.size() + 1));
  std::string expected = "one\ntwo\nthree\n";
  for (int i = 0; i < lines; ++i) {
    ASSERT_TRUE(append(records, path, (line + "\n").c_str()));
    expected += line + "\n";
  }
  EXPECT_GE(dir.read("RUN.ELU").size(), kComponentBlockBytes);
  EXPECT_TRUE(records.finish());
  EXPECT_EQ(dir.read("RUN.ELU"), expected);
  EXPECT_TRUE(records.stored(3)) << "nothing is kept open after the pass";
}

// A block that cannot be written, as on a full disk, fails the record that filled it and every
// record after it, and the end of the pass; so does a block written for records that are to be
// stored. The records before the one the write failed in stay stored, no others.
TEST(ComponentRecordsTest, RecordsThatCannotBeWrittenFailThePass) {
  const std::string line(99, 'x');
  constexpr std::size_t kRoom = 2050;  // room for 20 records of 100 bytes and half of the next
  struct Case {
    const char* what;
    int records;  // of 100 bytes, appended under the limit
    bool filled_a_block;
  } cases[] = {
      {"a block fills", 2 * static_cast<int>(kComponentBlockBytes / 100), true},
      {"records to be stored", 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string path = dir.write("RUN.ELU", "");
    ComponentRecords records;
    records.keep_open();
    testing_support::FileSizeLimit limit(kRoom);
    int failed_at = 0;
    for (int i = 1; i <= c.records && failed_at == 0; ++i)
      if (!append(records, path, (line + "\n").c_str())) failed_at = i;
    if (c.filled_a_block) {
      EXPECT_GT(failed_at, 0);
      EXPECT_LE(failed_at, static_cast<int>(kComponentBlockBytes / 100) + 1)
          << "no later than the record after the full block, whose write failed";
      EXPECT_FALSE(append(records, path, "after\n")) << "a failed block fails every record after";
    } else {
      EXPECT_EQ(failed_at, 0) << "the records wait in their block";
      EXPECT_FALSE(records.stored(30));
    }
    EXPECT_TRUE(records.stored(20));
    EXPECT_FALSE(records.stored(21));
    EXPECT_FALSE(records.finish());
  }
}

TEST(ComponentRecordsTest, OutsideAPassEveryRecordOpensAndClosesTheFile) {
  testing_support::TempDir dir;
  const std::string path = dir.write("RUN.ELU", "");
  ComponentRecords records;
  ASSERT_TRUE(append(records, path, "one\n"));
  // The file closed, it may be replaced; the next record goes to the new one.
  std::remove(path.c_str());
  dir.write("RUN.ELU", "new\n");
  ASSERT_TRUE(append(records, path, "two\n"));
  EXPECT_EQ(dir.read("RUN.ELU"), "new\ntwo\n");
  EXPECT_TRUE(records.finish());
  EXPECT_EQ(records.open(dir.file("no/such/RUN.ELU").c_str()), nullptr);
}

// A pass that ends closes its file: the next pass appends to the file the path names then.
TEST(ComponentRecordsTest, APassThatEndsLeavesTheNextOneTheFileThePathNames) {
  testing_support::TempDir dir;
  const std::string path = dir.write("RUN.ELU", "");
  ComponentRecords records;
  records.keep_open();
  ASSERT_TRUE(append(records, path, "first pass\n"));
  EXPECT_TRUE(records.finish());
  std::remove(path.c_str());
  dir.write("RUN.ELU", "");
  records.keep_open();
  ASSERT_TRUE(append(records, path, "second pass\n"));
  EXPECT_TRUE(records.finish());
  EXPECT_EQ(dir.read("RUN.ELU"), "second pass\n");
}

}  // namespace
