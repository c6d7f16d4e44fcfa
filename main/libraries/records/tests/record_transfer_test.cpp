// Transferring records from a source library to a target library: generated IDs for records
// without one, the target's CID rebuilt from both, and a target left whole when the append fails.
#include "main/libraries/records/record_transfer.h"

#include <gtest/gtest.h>

#include "main/libraries/tests/library_edit_fixture.h"
#include "platform/testing/file_size_limit.h"

namespace {

using library_edit_testing::LibraryEditTest;
using library_edit_testing::numbered_records;
using library_edit_testing::test_library_text;
using library_edit_testing::TestRecord;

// Transfers the records selected in source_list with an m/z offset of 0; tests only arrange the
// two libraries and the selection.
class RecordTransferTest : public LibraryEditTest {
 protected:
  int transfer() {
    return transfer_to_target(nullptr, source_list, source, target_list, target, kSortByFileOrder,
                              0, spectrum);
  }
};

// A generated ID is the source file's title, "-N" and 1001 plus the record's index: record 0 gives
// Source-N1001 and record 9 gives Source-N1010. Record 4 has its own ID and keeps it.
TEST_F(RecordTransferTest, RecordsWithoutIdGetOnesFromTheSourceTitle) {
  auto records = numbered_records(10, false);
  records[4].cas = "64-17-5";
  open_library(source, source_list, "Source.MSL", test_library_text(records));
  open_library(target, target_list, "target.MSL", test_library_text(numbered_records(1)));
  // Selected out of order on purpose; the appended records must still follow the source's order.
  select_positions(source_list, {9, 0, 4, 5});
  EXPECT_EQ(transfer(), 0);
  const std::string bytes = dir.read("target.MSL");
  // One record of its own and four transferred.
  EXPECT_EQ(target.record_count, 5);
  EXPECT_EQ(target_list.records.size(), 5u);
  // Appended in source order behind the target's own record; a 4-digit number keeps its blank.
  const std::size_t r0 = bytes.find("CASNO:Source-N1001 \r\n");
  const std::size_t r4 = bytes.find("CASNO: 64-17-5\r\n");
  const std::size_t r5 = bytes.find("CASNO:Source-N1006 \r\n");
  const std::size_t r9 = bytes.find("CASNO:Source-N1010 \r\n");
  ASSERT_NE(r0, std::string::npos) << bytes;
  ASSERT_NE(r4, std::string::npos);
  ASSERT_NE(r5, std::string::npos);
  ASSERT_NE(r9, std::string::npos);
  EXPECT_LT(bytes.find("NAME: R0\r\nCASNO: 100-00-0"), r0);
  EXPECT_TRUE(r0 < r4 && r4 < r5 && r5 < r9);
  EXPECT_NE(dir.read("target.CID").find("Source-N1010"), std::string::npos);
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);
}

// The second name exists only in the source's CID file, not in its library, so finding it in the
// target's CID shows that both sources of names are merged. The target's own compound must stay in
// as well.
TEST_F(RecordTransferTest, TheTargetCidTakesTheNamesOfTheSourceCid) {
  open_library(source, source_list, "s.MSL", test_library_text(numbered_records(2)));
  dir.write("s.CID", "|C101-00-0 |FC2H6O\r\n Second name\r\n");
  open_library(target, target_list, "t.MSL", test_library_text({{"Other", "64-17-5", 50}}));
  select_positions(source_list, {1});
  EXPECT_EQ(transfer(), 0);
  const std::string cid = dir.read("t.CID");
  EXPECT_NE(cid.find("101-00-0"), std::string::npos) << cid;
  EXPECT_NE(cid.find("Second name"), std::string::npos) << cid;
  EXPECT_NE(cid.find("64-17-5"), std::string::npos);
}

// The two refusals answer differently: the same library gives 0 with a message, an unreadable
// source gives its own code.
TEST_F(RecordTransferTest, RefusesTheSameLibraryAndMissingSourcesWithAMessage) {
  open_library(target, target_list, "t.MSL", test_library_text(numbered_records(2)));
  open_library(source, source_list, "s.MSL", test_library_text(numbered_records(2)));
  select_positions(source_list, {0});
  // Cuts off the five characters of "t.MSL" and appends the name in other letter case, so the
  // paths differ as strings yet count as the same library.
  source.path = target.path.substr(0, target.path.size() - 5) + "T.msl";
  EXPECT_EQ(transfer(), 0);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "You cannot add spectra to the same library");

  source.path = dir.file("gone.MSL");
  const std::string before = dir.read("t.MSL");
  EXPECT_EQ(transfer(), kTransferSourceUnreadable);
  EXPECT_EQ(ui->message_texts().size(), 2u);
  EXPECT_EQ(dir.read("t.MSL"), before);
}

// The 200 records need more than the 1000 bytes allowed, so the append fails part way. What was
// already appended has to be cut off again, and record_count must stay at 3 to match the file. One
// message covers the whole transfer, not one per record.
TEST_F(RecordTransferTest, AFailedAppendCutsTheTargetBack) {
  open_library(source, source_list, "s.MSL", test_library_text(numbered_records(200)));
  const std::string before = test_library_text(numbered_records(3));
  open_library(target, target_list, "t.MSL", before);
  // Marks each record directly in the list.
  for (int p = 0; p < 200; ++p) source_list.selected[p] = 1;
  {
    testing_support::FileSizeLimit limit(before.size() + 1000);
    EXPECT_EQ(transfer(), kTransferTargetRefused);
  }
  EXPECT_EQ(dir.read("t.MSL"), before);
  EXPECT_EQ(target.record_count, 3);
  ASSERT_EQ(ui->message_texts().size(), 1u);
}

}  // namespace
