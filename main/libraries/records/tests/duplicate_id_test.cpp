// The duplicate chemical-ID check of an add: matching through CAS formatting, the texts the ID
// dialogs show and the answers that follow from them.
#include "main/libraries/records/duplicate_id.h"

#include <gtest/gtest.h>

#include "main/libraries/tests/library_edit_fixture.h"

namespace {

using library_edit_testing::LibraryEditTest;
using library_edit_testing::test_library_text;

// Checks how an entry about to be added is compared with the records of a target library by
// chemical ID. The first tests cover the texts alone: lines cut to a capacity, fields laid out as
// lines, and the ID read from a record. The later ones run the whole check with the dialogs
// replaced by functions that note what they were shown and give a preset answer.
TEST(DuplicateIdTexts, LinesAndFieldsAsTheDialogsShowThem) {
  std::string lines;
  append_text_lines(lines, "NAME: A \r\n\r\n  CASNO: 1\rNUM PEAKS: 1\n", kIdDialogCapacity);
  EXPECT_EQ(lines, "NAME: A\r\nCASNO: 1\r\nNUM PEAKS: 1\r\n");
  std::string cut;
  // "abc" takes 5 characters with its line end. "defgh" would bring the total to 12, which does
  // not fit, so it is skipped, and the shorter "ij" after it is still added.
  append_text_lines(cut, "abc\r\ndefgh\r\nij", 12);
  EXPECT_EQ(cut, "abc\r\nij\r\n");

  LibraryRecordFields fields;
  fields.name = " Benzene";
  fields.comment = "RI=650, 4.5000 min RUN\n";
  fields.cas = " 71-43-2 ";
  fields.rt = "  4.500";
  fields.source = " lib.MSL";
  // The comment brings its own line feed and gets no CR LF on top, and the empty formula has no
  // line at all.
  EXPECT_EQ(format_entry_text(fields, kIdDialogCapacity),
            "NAME:Benzene\r\nCOMMENTS:RI=650, 4.5000 min RUN\nCASNO:71-43-2\r\nRT:4.500\r\n"
            "SOURCE:lib.MSL\r\n");
  // The name line takes 14 of the 20 characters, and none of the remaining lines fits into what is
  // left.
  EXPECT_EQ(format_entry_text(fields, 20), "NAME:Benzene\r\n");
}

TEST(DuplicateIdTexts, TheChemicalIdOfARecordText) {
  // The rows show that the label matches in any case, that text behind ';' is dropped, and that a
  // CAS line standing first in the record is not taken.
  struct Case {
    const char* text;
    const char* id;
  } cases[] = {
      {"NAME: F\r\nCAS: 50-00-0;formaldehyde\r\n", "50-00-0"},
      {"NAME: F\r\ncasno:  50000 \r\nCAS: 1\r\n", "50-00-0"},
      {"NAME: F\nCAS:7\n", ""},  // a value of two characters or fewer is none
      {"CAS: 64-17-5\r\nNAME: F\r\n", ""},
      {"NAME: F\r\nNUM PEAKS: 0\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(record_chemical_id(c.text), c.id) << c.text;
}

class DuplicateIdTest : public LibraryEditTest {
 protected:
  void SetUp() override {
    LibraryEditTest::SetUp();
    open_library(
        target, target_list, "t.MSL",
        test_library_text({{"Water", "7732-18-5", 18}, {"Formaldehyde", "50-00-0;name", 30}}));
    entry.name = " Methanal";
    // Written without hyphens, while the library has "50-00-0;name", so the two match only once
    // both are formatted.
    entry.cas = "50000";
  }
  int check() {
    DuplicateIdDialogs dialogs;
    dialogs.change_id = [this](IdDialogRecord& ids) {
      // The record is noted before it is answered, so `shown` holds what the check passed in and
      // not what the dialog put there.
      shown.push_back(ids);
      return change_answer;
    };
    dialogs.new_id = [this](IdDialogRecord& ids) {
      shown.push_back(ids);
      ids.second = new_id;
      return new_id_answer;
    };
    return check_duplicate_id(entry, target, dialogs);
  }

  LibraryRecordFields entry;
  std::vector<IdDialogRecord> shown;
  int change_answer = kDuplicateReplicate;
  int new_id_answer = kDuplicateNewCompound;
  std::string new_id = "999-99-9";
};

TEST_F(DuplicateIdTest, AMatchShowsTheLibraryRecordBesideTheEntry) {
  EXPECT_EQ(check(), kDuplicateReplicate);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first,
            "NAME: Formaldehyde\r\nCASNO: 50-00-0;name\r\nNUM PEAKS: 2\r\n(30 999) (31 300)\r\n");
  EXPECT_EQ(shown[0].second, "NAME:Methanal\r\nCASNO:50000\r\n");
  change_answer = kDuplicateCancel;
  EXPECT_EQ(check(), kDuplicateCancel);
}

TEST_F(DuplicateIdTest, ChangingTheIdAsksForANewOne) {
  change_answer = kDuplicateNewCompound;
  EXPECT_EQ(check(), kDuplicateNewCompound);
  // First the choice between the two records, then the request for a new ID.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].first, "50000");
  EXPECT_EQ(shown[1].second, "");
  EXPECT_EQ(entry.cas, "999-99-9");

  // The first check replaced the ID, so it is set back to make the entry match again.
  entry.cas = "50000";
  new_id_answer = kDuplicateCancel;  // NEWCAS given the same ID ends with 0
  EXPECT_EQ(check(), kDuplicateCancel);
  // The replacement dialog still fills in "999-99-9", so this shows that a cancelled answer keeps
  // the entry's own ID.
  EXPECT_EQ(entry.cas, "50000");
}

TEST_F(DuplicateIdTest, NoMatchOrNoLibraryAddsANewCompound) {
  entry.cas = "64-17-5";
  EXPECT_EQ(check(), kDuplicateNewCompound);
  entry.cas = "50000";
  // The ID would match again, so only the unreadable library can lead to this answer.
  target.path = dir.file("missing.MSL");
  EXPECT_EQ(check(), kDuplicateNewCompound);
  // Neither case has a match to ask about, so no dialog may appear.
  EXPECT_TRUE(shown.empty());
}

}  // namespace
