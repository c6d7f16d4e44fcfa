// The component file of a pass: kept open between the records of a pass, its records written in
// blocks, at a flush or when the pass ends, a record that cannot be written failing the pass at the
// latest then; outside a pass opened and closed for every record.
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
  ASSERT_TRUE(records.flush());
  EXPECT_EQ(dir.read("RUN.ELU"), "one\ntwo\n");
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
  EXPECT_TRUE(records.flush()) << "nothing is kept open after the pass";
}

// A block that cannot be written, as on a full disk, fails the record that filled it and every
// check after it, the flush and the end of the pass; so does a flush of records that cannot be
// written.
TEST(ComponentRecordsTest, RecordsThatCannotBeWrittenFailThePass) {
  const std::string line(99, 'x');
  struct Case {
    const char* what;
    std::size_t limit;  // bytes the file may hold
    int records;        // of 100 bytes, appended under the limit
    bool filled_a_block;
  } cases[] = {
      {"a block fills", 2000, 2 * static_cast<int>(kComponentBlockBytes / 100), true},
      {"a flush", 2000, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string path = dir.write("RUN.ELU", "");
    ComponentRecords records;
    records.keep_open();
    testing_support::FileSizeLimit limit(c.limit);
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
    }
    EXPECT_FALSE(records.flush());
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
