// Rewriting a library: one record replaced in place, the selected records deleted, and a library
// that stays byte for byte when the rewrite cannot be done.
#include "main/libraries/records/record_rewrite.h"

#include <gtest/gtest.h>

#include "main/libraries/cid/cid_record.h"
#include "main/libraries/records/record_delete.h"
#include "main/libraries/tests/library_edit_fixture.h"
#include "platform/testing/file_size_limit.h"

namespace {

using library_edit_testing::LibraryEditTest;
using library_edit_testing::numbered_records;
using library_edit_testing::test_library_text;
using library_edit_testing::test_record_text;

// Adds two helpers to the shared library fixture: one replaces a record, the other lists the names
// in the file as it then stands.
class RecordRewriteTest : public LibraryEditTest {
 protected:
  // Replaces record `index` with a record named "New" holding one peak at m/z 77.
  int replace(int index, std::string_view text = {}) {
    // The leading blanks belong to the values: the writer puts them directly behind the tag, which
    // gives "NAME: New".
    LibraryRecordFields fields;
    fields.name = " New";
    fields.cas = " 64-17-5";
    MzSpectrum one{};
    one.abundance[77] = 500;
    return rewrite_library_records(nullptr, one, 0, index, kRewriteReplace, fields, target, text);
  }
  // Loads the list again from the file and reads each record by its index, so a wrong record
  // position shows up as a wrong name. Names keep their line end, as in " R1\n". Reading goes
  // through target.fields, which holds the last record afterwards.
  std::vector<std::string> names() {
    LibraryList list;
    load_library_list(nullptr, list, target.capacity, target, kSortByFileOrder);
    std::vector<std::string> out;
    for (int record : list.records) {
      MzSpectrum s{};
      read_library_record(target.path, record, 0, s, target, nullptr);
      out.push_back(target.fields.name);
    }
    return out;
  }
};

// A replacement usually differs in length from the old record, so what lies behind it has to move
// without loss. The three cases cover the first, a middle and the last record, and the header line
// checks that bytes before the first record are copied too.
TEST_F(RecordRewriteTest, ReplacesOneRecordAndKeepsEveryOtherByte) {
  struct Case {
    int index;
    std::vector<std::string> names;
  } cases[] = {
      {0, {" New\n", " R1\n", " R2\n"}},
      {1, {" R0\n", " New\n", " R2\n"}},
      {2, {" R0\n", " R1\n", " New\n"}},  // the last record: nothing behind it is lost
  };
  const auto records = numbered_records(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    open_library(target, target_list, "t.MSL", "header line\r\n" + test_library_text(records));
    ASSERT_EQ(replace(c.index), 0);
    EXPECT_EQ(names(), c.names);
    const std::string bytes = dir.read("t.MSL");
    EXPECT_EQ(bytes.rfind("header line\r\n", 0), 0u);
    // Each original record must still be found byte for byte, except the one replaced.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(bytes.find(test_record_text(records[i])) != std::string::npos, i != c.index) << i;
    EXPECT_NE(bytes.find("NAME: New\r\nCASNO: 64-17-5\r\n"), std::string::npos);
  }
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
}

// Three ways to fail, each with -1 and one message: no room for the rewritten file, a record that
// is not at its stored position, and an index out of range. The library must be untouched after
// each, so the new contents may not replace it before they are complete.
TEST_F(RecordRewriteTest, AFailedRewriteLeavesTheLibraryByteForByte) {
  const std::string original = test_library_text(numbered_records(40));
  open_library(target, target_list, "t.MSL", original);
  {
    // Half the original size, so writing breaks off well after it has begun.
    testing_support::FileSizeLimit limit(original.size() / 2);
    EXPECT_EQ(replace(5), -1);
  }
  EXPECT_EQ(dir.read("t.MSL"), original);
  // The file changed behind the slot's index: the record is no longer where it says.
  dir.write("t.MSL", "x" + original);
  // The extra byte in front moves each record by one while the index still holds the old
  // positions. Rewriting by those would cut records in the wrong place.
  EXPECT_EQ(replace(5), -1);
  EXPECT_EQ(dir.read("t.MSL"), "x" + original);
  // The 40 records have the indexes 0 to 39, so 40 is the first one out of range.
  EXPECT_EQ(replace(40), -1);
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 3);
  EXPECT_NE(ui->message_texts()[0].find("cannot write the library file"), std::string::npos);
}

// Positions are selected out of order, and records 1 and 3 of five go. The kept selection 0, 2, 4
// uses the numbering from before the deletion, although the file now holds just three records. The
// CID is rebuilt from what remains: 102-00-0 is in it, 101-00-0 is not.
TEST_F(RecordRewriteTest, DeletesTheSelectedRecordsAndRebuildsTheCid) {
  open_library(target, target_list, "t.MSL", test_library_text(numbered_records(5)));
  dir.write("t.CID", "");
  select_positions(target_list, {3, 1});
  ui->answers = {platform::kAnswerYes};
  target.fields.name = " R3";
  EXPECT_EQ(delete_selected_records(nullptr, target_list, target, kSortByFileOrder), 0);
  // Has to be checked before names() runs, since that fills target.fields again.
  EXPECT_TRUE(target.fields.name.empty());
  EXPECT_EQ(target_list.records.size(), 3u);
  EXPECT_EQ(target.current_record, 3);
  EXPECT_EQ(names(), (std::vector<std::string>{" R0\n", " R2\n", " R4\n"}));
  // The selection holds the records that were kept.
  EXPECT_EQ(std::vector<std::int32_t>(target.selection.begin(),
                                      target.selection.begin() + target.selected_count),
            (std::vector<std::int32_t>{0, 2, 4}));
  const std::string cid = dir.read("t.CID");
  EXPECT_NE(cid.find("102-00-0"), std::string::npos);
  EXPECT_EQ(cid.find("101-00-0"), std::string::npos);
}

// With record 2 selected but the caret on 1, the call answers 0 without a question, deletes
// nothing and makes the caret's record current. With the caret on the selected item the question
// comes up, and No gives kDeleteDeclined, a result distinct from a failure.
TEST_F(RecordRewriteTest, DeleteAsksOnlyWhenTheCaretIsOnASelectedItem) {
  const std::string original = test_library_text(numbered_records(4));
  open_library(target, target_list, "t.MSL", original);
  target_list.selected[2] = 1;
  target_list.caret = 1;
  EXPECT_EQ(delete_selected_records(nullptr, target_list, target, kSortByFileOrder), 0);
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 0);
  EXPECT_EQ(target.current_record, 1);

  target_list.caret = 2;
  ui->answers = {platform::kAnswerNo};
  EXPECT_EQ(delete_selected_records(nullptr, target_list, target, kSortByFileOrder),
            kDeleteDeclined);
  ASSERT_EQ(ui->count(platform::UiEvent::Question), 1);
  EXPECT_EQ(ui->events.back().text, "Are you sure you want to delete selected spectra ?");
  EXPECT_EQ(ui->events.back().caption, "Warning");
  EXPECT_EQ(dir.read("t.MSL"), original);
}

// The question is answered Yes, so the failure comes from writing. The selection has to survive in
// both places that hold it, the library's record numbers and the list's marks, so that the user
// can try again.
TEST_F(RecordRewriteTest, AFailedDeleteKeepsLibraryAndSelection) {
  const std::string original = test_library_text(numbered_records(60));
  open_library(target, target_list, "t.MSL", original);
  select_positions(target_list, {7, 8});
  ui->answers = {platform::kAnswerYes};
  {
    testing_support::FileSizeLimit limit(original.size() / 3);
    EXPECT_EQ(delete_selected_records(nullptr, target_list, target, kSortByFileOrder),
              kDeleteFailed);
  }
  EXPECT_EQ(dir.read("t.MSL"), original);
  EXPECT_EQ(std::vector<std::int32_t>(target.selection.begin(),
                                      target.selection.begin() + target.selected_count),
            (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(target_list.selected[7], 1);
}

// Both sides show one file. After a deletion through the target, the source's list and record
// count would describe records that are gone, so the call also takes the other side and reloads
// it.
TEST_F(RecordRewriteTest, DeleteRefillsTheOtherSideShowingTheSameLibrary) {
  open_library(target, target_list, "t.MSL", test_library_text(numbered_records(3)));
  // The source is set up by hand, not through open_library, so its index buffers must exist before
  // the list is loaded into them.
  ASSERT_EQ(library_index_buffers(1, source), 0);
  source.path = target.path;
  load_library_list(nullptr, source_list, source.capacity, source, kSortByFileOrder);
  select_positions(target_list, {0});
  ui->answers = {platform::kAnswerYes};
  EXPECT_EQ(delete_selected_records(nullptr, target_list, target, kSortByFileOrder, &source_list,
                                    &source, kSortByFileOrder),
            0);
  EXPECT_EQ(source_list.records.size(), 2u);
  EXPECT_EQ(source.record_count, 2);
}

}  // namespace
