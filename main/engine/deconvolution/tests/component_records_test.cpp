// The component file of a pass: kept open between the records of a pass, each record readable once
// written; outside a pass opened and closed for every record.
#include "main/engine/deconvolution/component_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

TEST(ComponentRecordsTest, APassKeepsItsFileOpenAndEveryRecordCanBeReadOnceWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.write("RUN.ELU", "");
  ComponentRecords records;
  records.keep_open();
  std::FILE* first = nullptr;
  std::FILE* second = nullptr;
  ASSERT_TRUE(append(records, path, "one\n", &first));
  EXPECT_EQ(dir.read("RUN.ELU"), "one\n");
  ASSERT_TRUE(append(records, path, "two\n", &second));
  EXPECT_EQ(first, second) << "the file stays open between the records of a pass";
  EXPECT_EQ(dir.read("RUN.ELU"), "one\ntwo\n");
  // Another file is opened and closed for its record; the kept one stays.
  const std::string other = dir.write("OTHER.ELU", "");
  ASSERT_TRUE(append(records, other, "elsewhere\n"));
  EXPECT_EQ(dir.read("OTHER.ELU"), "elsewhere\n");
  ASSERT_TRUE(append(records, path, "three\n"));
  EXPECT_TRUE(records.finish());
  EXPECT_EQ(dir.read("RUN.ELU"), "one\ntwo\nthree\n");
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
