// Library editing on the real EI library: the eleven spectra of one compound transferred from a
// copy of it (with its rebuilt CID) into a new target, whose rebuilt CID gains that compound with
// the names the source's CID lists.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/records/record_transfer.h"
#include "main/libraries/tests/library_edit_fixture.h"
#include "main/libraries/tests/massbank_compound.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/test_data.h"

namespace {

using library_edit_testing::LibraryEditTest;

using massbank_compound::compound_of;
using massbank_compound::kCompound;
using massbank_compound::kCompoundSpectra;

using LibraryEditingMassBankTest = LibraryEditTest;

// Runs a transfer between two library slots on real data: the source is opened from the unpacked
// test library and its CID rebuilt, the records of one compound are marked in the source list, and
// one transfer call puts them into an empty target. The checks then compare the compound's entry
// in both CID files, so the source CID has to be rebuilt before the transfer. Without the test
// data the case is skipped, not failed.
TEST_F(LibraryEditingMassBankTest, TransfersTheSpectraOfOneCompoundWithItsNames) {
  std::optional<std::string> gz =
      testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  if (!gz) GTEST_SKIP() << "no test data";
  std::optional<std::string> text = library_support::read_gzip_file(*gz);
  ASSERT_TRUE(text);
  open_library(source, source_list, "massbank.MSL", *text);
  ASSERT_EQ(rebuild_cid_file(source.path, ""), kRebuildDone);
  open_library(target, target_list, "built.MSL", "");
  // A library opened without records has the count -1, not 0; the transfer has to start from that
  // state.
  EXPECT_EQ(target.record_count, -1);

  std::ifstream file(source.path, std::ios::binary);
  int selected = 0;
  for (int p = 0; p < static_cast<int>(source_list.records.size()); ++p) {
    // The list position p and the record number differ in meaning: records[p] gives the number
    // that finds the text, while the selection below is set by position.
    std::optional<std::string> record =
        read_record_text(file, source.positions, source.record_count, source_list.records[p]);
    // The leading newline ties the match to the start of a line, so the number inside a comment or
    // name does not count.
    if (record && record->find("\nCAS#: " + std::string(kCompound)) != std::string::npos) {
      source_list.selected[p] = 1;
      ++selected;
    }
  }
  ASSERT_EQ(selected, kCompoundSpectra);
  ASSERT_EQ(transfer_to_target(nullptr, source_list, source, target_list, target, kSortByName, 0,
                               spectrum),
            0);
  EXPECT_EQ(target.record_count, kCompoundSpectra);
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 0);

  const std::string source_cid = dir.file("massbank.CID");
  const std::string target_cid = dir.file("built.CID");
  const CidRecord from = compound_of(source_cid);
  const CidRecord to = compound_of(target_cid);
  ASSERT_FALSE(from.names.empty());
  EXPECT_EQ(to.id, kCompound);
  // Compared as sets, because the order of the names and repeated ones do not matter here.
  EXPECT_EQ(std::set<std::string>(to.names.begin(), to.names.end()),
            std::set<std::string>(from.names.begin(), from.names.end()));
  const std::string cid = dir.read("built.CID");
  EXPECT_EQ(cid.find("|C"), cid.rfind("|C"));  // one record
}

}  // namespace
