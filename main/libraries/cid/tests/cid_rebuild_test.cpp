// CID files rebuilt from small libraries and compounds taken out of them, also on a full disk.
#include "main/libraries/cid/cid_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A library of records given as their lines, joined by `line_end`.
std::string library_text(const std::vector<std::vector<std::string>>& records,
                         const std::string& line_end) {
  std::string text;
  for (const auto& record : records) {
    for (const std::string& line : record) text += line + line_end;
    // Each record closes with its peak count and one peak; no blank line separates it from the
    // next.
    text += "NUM PEAKS: 1" + line_end + "(41 999)" + line_end;
  }
  return text;
}

class CidRebuildTest : public ::testing::Test {
 protected:
  // Writes the library and, when given, an old CID file that is older than it.
  std::string library(const std::string& text, const std::string& old_cid = "") {
    const std::string path = dir.write("lib.MSL", text);
    if (!old_cid.empty()) {
      const std::string cid = dir.write("lib.CID", old_cid);
      // The CID file is written after the library and would count as up to date; setting it an
      // hour before the library's own time forces the rebuild.
      fs::last_write_time(cid, fs::last_write_time(path) - std::chrono::hours(1));
    }
    return path;
  }

  std::vector<std::string> folder_names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. Upper case sorts
    // first: "lib.MSL" comes before "lib.cid".
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempDir dir;
};

TEST_F(CidRebuildTest, RecordsFollowTheLibrarysCasLines) {
  // In the first case "Formula: x" is no "FO" line, so C6H6 is the first formula and stays, as
  // does RT 4.5, while the second record's RI values replace the first's. In the third, "RI: ,
  // 500" empties the old 450 and puts 500 over 460. With two CAS lines in one record, the name
  // goes to the second ID.
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> records;
    // Empty means that the case starts without a CID file.
    std::string old_cid;
    std::string cid;
  } cases[] = {
      {"two spectra of one CAS number",
       {{"NAME: Benzene", "Formula: x", "FO: C6H6", "CAS: 71-43-2", "RI: 650, 660", "RT: 4.5"},
        {"NAME: Benzol", "FO: C6H5", "CAS#: 71432", "RI: 655, 670", "RT: 9"}},
       "",
       "|C71-43-2 |FC6H6 |RI655 |R0I670 |RT4.5\r\n Benzene\r\n Benzol\r\n"},
      {"a record without CAS line names the record before it",
       {{"NAME: Toluene", "CAS: 108-88-3"},
        {"NAME: Toluene (TMS)"},
        {"NAME: Ethanol", "CAS: 64175"}},
       "",
       "|C108-88-3\r\n Toluene\r\n Toluene (TMS)\r\n|C64-17-5\r\n Ethanol\r\n"},
      {"the old CID's fields win, its lost compounds go, 64175 meets 64-17-5",
       {{"NAME: Ethanol", "FO: C2H6O", "CAS: 64175", "RI: , 500"}},
       "|C64-17-5 |FC2H5OH |RI450 |R0I460 |Tkept\r\n alcohol\r\n|C1-1-1\r\n gone\r\n",
       "|C64-17-5 |FC2H5OH |R0I500 |Tkept\r\n alcohol\r\n Ethanol\r\n"},
      {"a record with two CAS lines: the first ID's record has no bytes, reading goes on",
       {{"NAME: A", "CAS: 50-00-0", "CAS: 71-43-2"}},
       "|C50-00-0\r\n old\r\n",
       "|C50-00-0\r\n old\r\n|C71-43-2\r\n A\r\n"},
      {"a record with two CAS lines and no old CID file",
       {{"NAME: A", "CAS: 50-00-0", "CAS: 71-43-2"}},
       "",
       "|C50-00-0\r\n|C71-43-2\r\n A\r\n"},
  };
  for (const Case& c : cases) {
    const std::string path = library(library_text(c.records, "\r\n"), c.old_cid);
    EXPECT_EQ(rebuild_cid_file(path, ""), kRebuildDone) << c.what;
    EXPECT_EQ(dir.read("lib.CID"), c.cid) << c.what;
    // The exact folder content also shows that the rebuild leaves no working file behind.
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"lib.CID", "lib.MSL"})) << c.what;
    // A CID file left here could be merged into the next case: the fourth one's name "old" under
    // 50-00-0 would turn up in the fifth, which expects that record without names.
    fs::remove(dir.file("lib.CID"));
  }
}

TEST_F(CidRebuildTest, LineEndsOfTheLibraryDoNotChangeTheCid) {
  // Four of the five records end up under 50-00-0: A and E by their own line, B because it follows
  // A, and C because 50000 is the same ID. C adds RW to the RI that came from A.
  const std::vector<std::vector<std::string>> records = {{"NAME: A", "CAS: 50-00-0", "RI: 100"},
                                                         {"NAME: B"},
                                                         {"NAME: C", "CAS: 50000", "RW: 3"},
                                                         {"NAME: D", "CAS: 71-43-2"},
                                                         {"NAME: E", "CAS: 50-00-0"}};
  std::string cids[2];
  // The shorter line end shifts the byte position and length of the library's records, so wrong
  // offsets in either form would show up as different CID text.
  const char* ends[] = {"\n", "\r\n"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = library(library_text(records, ends[i]));
    ASSERT_EQ(rebuild_cid_file(path, ""), kRebuildDone);
    cids[i] = dir.read("lib.CID");
    // The second round has to start without the first one's result, or it would merge that instead
    // of building from the library alone.
    fs::remove(dir.file("lib.CID"));
  }
  EXPECT_EQ(cids[0], "|C50-00-0 |RI100 |RW3\r\n A\r\n B\r\n C\r\n E\r\n|C71-43-2\r\n D\r\n");
  EXPECT_EQ(cids[0], cids[1]);
}

TEST_F(CidRebuildTest, NewerCidIsLeftAlone) {
  const std::string path = library(library_text({{"NAME: A", "CAS: 50-00-0"}}, "\r\n"));
  const std::string cid = dir.write("lib.cid", "|C1\r\n old\r\n");
  // An hour's distance keeps the result independent of the file system's time resolution.
  fs::last_write_time(cid, fs::last_write_time(path) + std::chrono::hours(1));
  EXPECT_EQ(rebuild_cid_file(path, ""), kRebuildNotNeeded);
  EXPECT_EQ(dir.read("lib.cid"), "|C1\r\n old\r\n");
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"lib.MSL", "lib.cid"}));
  EXPECT_EQ(rebuild_cid_file(dir.file("none.MSL"), ""), kRebuildNotNeeded);
  // The content would do as a library; the extension alone rules it out.
  EXPECT_EQ(rebuild_cid_file(dir.write("lib.txt", "NAME: A\r\nCAS: 1-1-1\r\n"), ""),
            kRebuildNotNeeded);
  // The CID file of another letter case is the one rebuilt.
  fs::last_write_time(cid, fs::last_write_time(path) - std::chrono::hours(1));
  EXPECT_EQ(rebuild_cid_file(path, ""), kRebuildDone);
  // The record "|C1" is gone because the library has no such ID, and the file keeps its lower-case
  // name.
  EXPECT_EQ(dir.read("lib.cid"), "|C50-00-0\r\n A\r\n");
}

// The target's old CID keeps its texts; the source's CID adds names and fills what the library
// lacks, and its retention values replace both.
TEST_F(CidRebuildTest, SecondSourceCidFillsAndAddsNames) {
  // Ethanol has a formula in both CID files, so the order of merging shows; 99-99-9 is not in the
  // library and must not reach the result.
  const std::string source =
      dir.write("source.CID",
                "|C64-17-5 |FC2H5OH-src |RI999 |RT7\r\n ethyl alcohol\r\n"
                "|C71-43-2 |FC6H6 |RI650 |RT4.5 |RSN78\r\n benzol\r\n|C99-99-9\r\n other\r\n");
  const std::string path = library(library_text({{"NAME: Ethanol", "CAS: 64-17-5", "RI: 450"},
                                                 {"NAME: Benzene", "CAS: 71-43-2"}},
                                                "\r\n"),
                                   "|C64-17-5 |FC2H6O\r\n alcohol\r\n");
  EXPECT_EQ(rebuild_cid_file(path, source), kRebuildDone);
  // The names appear in merge order: old CID file, library, second source. RI goes 450, then 999,
  // and the last value stays; RT 7 fills a field that was still empty.
  EXPECT_EQ(dir.read("lib.CID"),
            "|C64-17-5 |FC2H6O |RI999 |RT7\r\n alcohol\r\n Ethanol\r\n ethyl alcohol\r\n"
            "|C71-43-2 |FC6H6 |RI650 |RT4.5 |RSN78\r\n Benzene\r\n benzol\r\n");
  // A second source that is no CID file is ignored.
  const std::string text_source = dir.write("source.txt", "|C71-43-2 |Fwrong\r\n x\r\n");
  // Without this the values merged from the first source would come back through the old CID file
  // and hide whether the text source was read.
  fs::remove(dir.file("lib.CID"));
  EXPECT_EQ(rebuild_cid_file(path, text_source), kRebuildDone);
  EXPECT_EQ(dir.read("lib.CID"), "|C64-17-5 |RI450\r\n Ethanol\r\n|C71-43-2\r\n Benzene\r\n");
}

TEST_F(CidRebuildTest, RemovalTakesOutEveryRecordOfTheIds) {
  // One compound is stored under two spellings, 50-00-0 and 50000, and the last record has bare LF
  // line ends, which must survive when the record is kept.
  const std::string text =
      "|C50-00-0 |FCH2O\r\n formaldehyde\r\n|C71-43-2\r\n benzene\r\n|C50000\r\n formalin\r\n"
      "|C64-17-5\n ethanol\n";
  struct Case {
    const char* first;
    const char* second;
    int result;
    const char* kept;
  } cases[] = {
      {"50000", nullptr, 1, "|C71-43-2\r\n benzene\r\n|C64-17-5\n ethanol\n"},
      {"71-43-2", "64175", 1, "|C50-00-0 |FCH2O\r\n formaldehyde\r\n|C50000\r\n formalin\r\n"},
      {"1-11-1", nullptr, 1, text.c_str()},
  };
  for (const Case& c : cases) {
    dir.write("lib.CID", text);
    // The single removal is given the library's path and the double one the CID path, so both ways
    // of naming the file are covered. The library itself is never written in this test.
    const int result = c.second == nullptr
                           ? remove_cid_compound(dir.file("lib.MSL"), c.first)
                           : remove_two_cid_compounds(dir.file("lib.CID"), c.first, c.second);
    // An ID that is not in the file still gives 1: the file is rewritten with the same content.
    EXPECT_EQ(result, c.result) << c.first;
    EXPECT_EQ(dir.read("lib.CID"), c.kept) << c.first;
  }
  EXPECT_EQ(remove_cid_compound(dir.file("lib.txt"), "50-00-0"), 0);
  EXPECT_EQ(remove_cid_compound(dir.file("none.MSL"), "50-00-0"), 0);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"lib.CID"}));
}

// A full disk stops the replacement: the old CID file stays byte for byte, no other file is left.
TEST_F(CidRebuildTest, FullDiskKeepsTheOldCid) {
  std::vector<std::vector<std::string>> records = {{"NAME: formalin", "CAS: 50-00-0"}};
  // These records have no CAS line and so add their names to 50-00-0. With "formaldehyde" and
  // "formalin" that makes 202 names, below kCidNameLimit, and far more text than the old file's 54
  // bytes.
  for (int i = 0; i < 200; ++i) records.push_back({"NAME: synonym " + std::to_string(i)});
  const std::string old_cid = "|C50-00-0 |FCH2O\r\n formaldehyde\r\n|C71-43-2\r\n benzene\r\n";
  const std::string path = library(library_text(records, "\r\n"), old_cid);
  {
    // The limit holds for this block only; the larger file written after it needs it lifted.
    testing_support::FileSizeLimit limit(old_cid.size());
    EXPECT_EQ(rebuild_cid_file(path, ""), kRebuildNotReplaced);
    EXPECT_EQ(remove_cid_compound(path, "99-99-9"), 1);  // the same bytes fit
  }
  // The x's lengthen the benzene record, giving 108 bytes in all. Removing 50-00-0 takes out 33
  // and leaves 75, still above the limit of 54, so the rewrite has to fail.
  dir.write("big.CID", old_cid + std::string(old_cid.size(), 'x'));
  EXPECT_EQ(dir.read("lib.CID"), old_cid);
  {
    // Read before the limit applies, to compare the file byte for byte after the failed removal.
    const std::string big = dir.read("big.CID");
    testing_support::FileSizeLimit limit(old_cid.size());
    EXPECT_EQ(remove_cid_compound(dir.file("big.CID"), "50-00-0"), 0);
    EXPECT_EQ(dir.read("big.CID"), big);
  }
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"big.CID", "lib.CID", "lib.MSL"}));
}

TEST(AppendFileRangeTest, CopiesTheRangeToTheEnd) {
  std::stringstream source("0123456789");
  std::stringstream destination;
  destination << "ab";
  // Bytes 3 to 6 are "3456"; they land behind "ab", hence position 2.
  EXPECT_EQ(append_file_range(source, destination, 3, 4), 2);
  EXPECT_EQ(destination.str(), "ab3456");
  // Only 2 of the 4 bytes exist from position 8 on; a short range fails as a whole and appends
  // nothing.
  EXPECT_EQ(append_file_range(source, destination, 8, 4), -1);
  EXPECT_EQ(destination.str(), "ab3456");
}

}  // namespace
