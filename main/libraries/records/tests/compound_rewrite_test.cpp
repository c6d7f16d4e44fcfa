// Tests of saving an edited compound into its MSL library and CID file.
#include "main/libraries/records/compound_rewrite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "main/libraries/cid/cid_record.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

// Two spectra of 50-00-0, one of 71-43-2 and one without a CAS line.
constexpr const char* kLibrary =
    "NAME: formaldehyde\r\nFORM: CH2O\r\nCAS: 50-00-0\r\nRI: 100\r\nCOMMENT: first\r\n"
    "NUM PEAKS: 1\r\n(30 999)\r\n"
    "NAME: formalin\r\nCASNO: 50000\r\nRT: 1.2\r\nNUM PEAKS: 1\r\n(29 999)\r\n"
    "NAME: benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n"
    "NAME: unknown\r\nNUM PEAKS: 1\r\n(41 999)\r\n";

// The compound as the editor would hand it over. The first of its two names is the one expected on
// the NAME line, and only the first RI is filled.
CidRecord edited(const std::string& id) {
  CidRecord record;
  record.id = id;
  record.formula = "CH2O";
  record.retention_indices[0] = "110";
  record.reference_ion = "30";
  record.names = {"methanal", "formaldehyde"};
  return record;
}

// The CID text comes from the real record writer, so the tests do not have to spell out its
// format.
std::string cid_text(std::initializer_list<CidRecord> records) {
  std::ostringstream out;
  for (CidRecord record : records) write_cid_record(out, record);
  return out.str();
}

// Each test starts from a fresh library and a CID file with the same base name in the same
// directory. The request is given the library's path and the ID the compound had before the edit,
// while the record passed to the calls carries the new one.
class CompoundRewriteTest : public ::testing::Test {
 protected:
  CompoundRewriteTest() {
    request.library_path = dir.write("lib.MSL", kLibrary);
    CidRecord old_compound = edited("50-00-0");
    old_compound.names = {"formaldehyde"};
    CidRecord other = edited("71-43-2");
    other.names = {"benzene"};
    dir.write("lib.CID", cid_text({old_compound, other}));
    request.chemical_id = "50-00-0";
  }
  testing_support::TempDir dir;
  CompoundEditorRequest request;
};

TEST_F(CompoundRewriteTest, ANewIdRewritesBothSpectraAndMovesTheCidRecord) {
  CidRecord record = edited("64-17-5");
  ASSERT_EQ(rewrite_library_for_compound(record, request), 0);
  // These six lines take the place of the old name, formula, CAS, RI and RT lines, so the second
  // spectrum's "RT: 1.2" is gone. RW has no value and is still written.
  const std::string header =
      "NAME:methanal\r\nFORM:CH2O\r\nCASNO:64-17-5\r\nRI:110\r\nRW:\r\nRSN:30\r\n";
  // The second spectrum is rewritten although its line reads "CASNO: 50000", so the ID matches
  // without its hyphens. Comment and peaks are kept, and the last two records stay as they were,
  // byte for byte.
  EXPECT_EQ(dir.read("lib.MSL"), header + "COMMENT: first\r\nNUM PEAKS: 1\r\n(30 999)\r\n" +
                                     header +
                                     "NUM PEAKS: 1\r\n(29 999)\r\n"
                                     "NAME: benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n"
                                     "NAME: unknown\r\nNUM PEAKS: 1\r\n(41 999)\r\n");
  ASSERT_EQ(replace_cid_compound(record, request), 0);
  std::ifstream cid(dir.file("lib.CID"), std::ios::binary);
  CidRecord read;
  EXPECT_EQ(read_cid_record_by_id(cid, "50-00-0", read), -1);
  // The search that found nothing may have run to the end of the file, so the stream state is
  // cleared before the next one.
  cid.clear();
  ASSERT_EQ(read_cid_record_by_id(cid, "64-17-5", read), 0);
  EXPECT_EQ(read.names.front(), "methanal");
  cid.clear();
  // The compound that was not edited must survive the rewrite of the CID file.
  EXPECT_EQ(read_cid_record_by_id(cid, "71-43-2", read), 0);
}

TEST_F(CompoundRewriteTest, AnIdThatExistsMergesBothCompounds) {
  CidRecord record = edited("71-43-2");
  ASSERT_EQ(rewrite_library_for_compound(record, request), 0);
  const std::string library = dir.read("lib.MSL");
  // Both IDs' three spectra carry the edited header; the record without CAS is untouched.
  std::size_t headers = 0;
  // Each search starts one character behind the last match, which would otherwise be found again
  // without end.
  for (std::size_t at = library.find("CASNO:71-43-2"); at != std::string::npos;
       at = library.find("CASNO:71-43-2", at + 1))
    ++headers;
  // Two spectra had 50-00-0 and one already had 71-43-2.
  EXPECT_EQ(headers, 3u);
  EXPECT_NE(library.find("NAME: unknown\r\nNUM PEAKS: 1\r\n(41 999)\r\n"), std::string::npos);
  ASSERT_EQ(replace_cid_compound(record, request), 0);
  const std::string cid = dir.read("lib.CID");
  EXPECT_EQ(cid.find("|C50-00-0"), std::string::npos);
  // The first and the last occurrence being the same position means there is exactly one.
  EXPECT_EQ(cid.find("|C71-43-2"), cid.rfind("|C71-43-2")) << "one record of the merged ID";
}

TEST_F(CompoundRewriteTest, AnEmptyNamesBoxWritesANameLineAlone) {
  CidRecord record = edited("50-00-0");
  record.names.clear();
  record.retention_indices[0].clear();
  // The 28 characters are 7 for the empty NAME line, 11 for the FORM line and the first 10 of the
  // CASNO line, enough to show that no other line comes between them.
  EXPECT_EQ(rewrite_library_text(kLibrary, record, "50-00-0").substr(0, 28),
            "NAME:\r\nFORM:CH2O\r\nCASNO:50-0");
  // An empty RI keeps its label, just as RW does.
  EXPECT_NE(rewrite_library_text(kLibrary, record, "50-00-0").find("RI:\r\nRW:\r\n"),
            std::string::npos);
}

TEST_F(CompoundRewriteTest, AFullDiskLeavesLibraryAndCidByteIdentical) {
  const std::string library = dir.read("lib.MSL");
  const std::string cid = dir.read("lib.CID");
  CidRecord record = edited("64-17-5");
  // The long name makes the new CID text certain to exceed the limit of 64 bytes set below.
  record.names.push_back(std::string(400, 'n'));
  {
    // The limit holds only inside this block. Both calls must report the failure, and the
    // comparisons after it show that neither file was cut short or emptied.
    testing_support::FileSizeLimit limit(64);
    EXPECT_EQ(rewrite_library_for_compound(record, request), -1);
    EXPECT_EQ(replace_cid_compound(record, request), -1);
  }
  EXPECT_EQ(dir.read("lib.MSL"), library);
  EXPECT_EQ(dir.read("lib.CID"), cid);
}

TEST_F(CompoundRewriteTest, OnlyMslLibrariesAreRewritten) {
  // The content is the same as in the other tests, so only the file's extension can cause the
  // refusal.
  request.library_path = dir.write("lib.MSP", kLibrary);
  EXPECT_EQ(rewrite_library_for_compound(edited("64-17-5"), request), -1);
  EXPECT_EQ(dir.read("lib.MSP"), kLibrary);
}

}  // namespace
