// CID records written and read back, looked up by ID and filled from library records.
#include "main/libraries/cid/cid_record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "main/libraries/records/record_offset_index.h"
#include "platform/testing/temp_dir.h"

namespace {

// These tests build CidRecord values or raw CID text, pass them through string streams, and
// compare the resulting text, fields and return values. Two helpers carry most of the work: one
// writes a record and returns its text, the other parses a whole text into a record, and each
// checks the return value on the way. Writing empties the record's name list, so the helper takes
// its record by value and the caller's names survive. Later tests call the merge, lookup, list,
// library and path functions directly, often several on one stream.
std::string written(CidRecord record) {
  std::stringstream file;
  EXPECT_GT(write_cid_record(file, record), 0);
  EXPECT_TRUE(record.names.empty());
  return file.str();
}

// The count returned must equal the whole text, even where the name list ends early, so a caller
// can step past a record by that count.
CidRecord read_back(const std::string& text) {
  std::stringstream file(text);
  CidRecord record;
  EXPECT_EQ(read_cid_record(file, 0, static_cast<std::int64_t>(text.size()), record),
            static_cast<int>(text.size()));
  return record;
}

// Each case is written, read and written again, so a field that the reader drops or puts in
// another slot shows up as a difference in the second text.
TEST(CidRecordTest, WritesTheRecordLineAndOneLinePerName) {
  CidRecord ids_only;
  // An ID of digits alone gets its dashes on writing: 64175 becomes 64-17-5, while 71-43-2 and the
  // single digit 1 go out as they are.
  ids_only.id = "64175";
  ids_only.names = {"Ethanol ", "Ethyl alcohol"};
  CidRecord retention;
  retention.id = "71-43-2";
  // Slot 0 has the tag without a number and slot n has the number n - 1, so slot 2 is written as
  // R1I and window slot 10 as R9W. Empty slots write nothing.
  retention.retention_indices[0] = "1200";
  retention.retention_indices[2] = "1310";
  CidRecord every_field;
  every_field.id = "1";
  every_field.formula = " C6H6 ";
  every_field.retention_indices[1] = "5";
  every_field.retention_windows[0] = "10";
  every_field.retention_windows[10] = "11";
  every_field.retention_time = "4.5";
  every_field.concentration = "2";
  every_field.response_factor = "0.9";
  every_field.schedule = "VOC";
  every_field.reference_ion = "78";
  every_field.further = " |Tnotes";
  struct Case {
    CidRecord record;
    const char* text;
  } cases[] = {
      {ids_only, "|C64-17-5\r\n Ethanol\r\n Ethyl alcohol\r\n"},
      {retention, "|C71-43-2 |RI1200 |R1I1310\r\n"},
      {every_field, "|C1 |FC6H6 |R0I5 |RW10 |R9W11 |RT4.5 |RC2 |RF0.9 |SVOC |RSN78 |Tnotes\r\n"},
  };
  for (Case& c : cases) {
    const std::string text = written(c.record);
    EXPECT_EQ(text, c.text);
    CidRecord back = read_back(text);
    std::string again = written(back);
    EXPECT_EQ(again, c.text) << "read back and written again";
  }
  // The gap has to survive: with no R0I tag in the line, slot 1 stays empty and 1310 is not moved
  // down into it.
  CidRecord back = read_back("|C71-43-2 |RI1200 |R1I1310\r\n");
  EXPECT_EQ(back.retention_indices[0], "1200");
  EXPECT_EQ(back.retention_indices[1], "");
  EXPECT_EQ(back.retention_indices[2], "1310");
  // The ID is required. Without one the writer returns -1 before putting anything in the stream,
  // even when there are names.
  CidRecord no_id;
  no_id.names = {"lost"};
  std::stringstream file;
  EXPECT_EQ(write_cid_record(file, no_id), -1);
  EXPECT_EQ(file.str(), "");
}

TEST(CidRecordTest, ReadingTakesEveryFieldAndStopsNamesAtAnEmptyOne) {
  // R9I fills slot 10, the last one, so R10I has nowhere to go. In the names, the line without any
  // characters is passed over, but the line of three spaces ends the list, and the text after it
  // is not taken as a name. A bare \n ends a line as well as \r\n does.
  CidRecord record = read_back(
      "|C1 |FC6H6 |RI7 |R0I8 |R9I9 |R10I99 |RW1 |RT4.5 |RC2 |RF3 |SVOC |RSN78 |Xunknown |Tnote\r\n"
      " first\r\n\r\n second\n   \r\n after the empty name\r\n");
  EXPECT_EQ(record.id, "1");
  EXPECT_EQ(record.formula, "C6H6");
  EXPECT_EQ(record.retention_indices[0], "7");
  EXPECT_EQ(record.retention_indices[1], "8");
  EXPECT_EQ(record.retention_indices[10], "9");
  EXPECT_EQ(record.retention_windows[0], "1");
  EXPECT_EQ(record.retention_time, "4.5");
  EXPECT_EQ(record.concentration, "2");
  EXPECT_EQ(record.response_factor, "3");
  EXPECT_EQ(record.schedule, "VOC");
  EXPECT_EQ(record.reference_ion, "78");
  EXPECT_EQ(record.further, " |Xunknown |Tnote");  // R10I is dropped
  EXPECT_EQ(record.names, (std::vector<std::string>{"first", "second"}));
}

TEST(CidRecordTest, RecordsOfOneIdMergeFirstTextsLastRetentionNamesOnce) {
  // The first and third records share an ID although only one has dashes. The third replaces RI
  // 100 with 200 but has no R0I, so 101 stays; its formula loses to the earlier CH2O, and its
  // repeated Tone and methanal are not added again.
  const std::string text =
      "|C50-00-0 |FCH2O |RI100 |R0I101 |Tone\r\n formaldehyde\r\n methanal\r\n"
      "|C71-43-2 |FC6H6\r\n benzene\r\n"
      "|C50000 |FH2CO |RI200 |Tone |Ttwo\r\n methanal\r\n formalin\r\n";
  std::stringstream file(text);
  CidRecord record;
  // The merge returns the bytes of the matching records only, so the size of the record between
  // them is taken off the total.
  const std::string other = "|C71-43-2 |FC6H6\r\n benzene\r\n";
  EXPECT_EQ(merge_cid_records(file, "50-00-0", record),
            static_cast<int>(text.size() - other.size()));
  EXPECT_EQ(record.formula, "CH2O");
  EXPECT_EQ(record.retention_indices[0], "200");
  EXPECT_EQ(record.retention_indices[1], "101");
  EXPECT_EQ(record.further, " |Tone |Ttwo");
  EXPECT_EQ(record.names, (std::vector<std::string>{"formaldehyde", "methanal", "formalin"}));

  CidRecord by_id;
  // A lookup by ID replaces what the record held, unlike the merge: the stale name must be gone
  // afterwards.
  by_id.names = {"stale"};
  EXPECT_EQ(read_cid_record_by_id(file, "71432", by_id), 0);
  EXPECT_EQ(by_id.formula, "C6H6");
  EXPECT_EQ(by_id.names, (std::vector<std::string>{"benzene"}));
  EXPECT_EQ(read_cid_record_by_id(file, "1-11-1", by_id), -1);
}

// The scan compares IDs exactly, the index without regard to case; both give the same span.
TEST(CidRecordTest, FindsRecordsByScanAndByIndex) {
  // The spans include line ends: the first record is 9 + 6 = 15 bytes, the second starts at 15
  // with 11 + 6 = 17, and the third starts at 32 with 8 + 7 = 15, its line ends being one byte
  // each. A search from 1 therefore passes the first record and finds the one at 32.
  const std::string text = "|Cabc-1\r\n one\r\n|C71-43-2\r\n two\r\n|Cabc-1\n three\n";
  std::stringstream file(text);
  RecordOffsetIndex index;
  index_cid_records(file, index);
  struct Case {
    const char* id;
    std::int64_t start;
    bool indexed;
    std::int64_t position;
    std::int64_t length;
  } cases[] = {
      {"abc-1", 0, false, 0, 15},   {"abc-1", 1, false, 32, 15},   {"ABC-1", 0, false, -1, -1},
      {"ABC-1", 0, true, 0, 15},    {"abc-1", 1, true, 32, 15},    {"71432", 0, false, -1, -1},
      {"71-43-2", 0, true, 15, 17}, {"71-43-2", 16, true, -1, -1},
  };
  for (const Case& c : cases) {
    // Both start at 0 while a miss expects -1, so the search has to set them when it finds nothing
    // too.
    std::int64_t position = 0;
    std::int64_t length = 0;
    find_cid_record(file, c.id, c.start, c.indexed ? &index : nullptr, position, length);
    EXPECT_EQ(position, c.position) << c.id << " from " << c.start;
    EXPECT_EQ(length, c.length) << c.id << " from " << c.start;
  }
}

// A piece that would make the record line 1,040 characters long is left out; a later, shorter
// piece still fits.
TEST(CidRecordTest, RecordLinesStayBelowTheirLimit) {
  struct Case {
    std::size_t formula;  // "|C1" + " |F" + formula characters
    const char* schedule;
    const char* further;
    std::string line;
  } cases[] = {
      {1033, "", "", "|C1 |F" + std::string(1033, 'F')},                 // 1039
      {1034, "", "", "|C1"},                                             // 1040: left out
      {1030, "x", "|Q", "|C1 |F" + std::string(1030, 'F') + " |Q"},      // " |Sx" makes 1040
      {1029, "x", "|Q", "|C1 |F" + std::string(1029, 'F') + " |Sx"},     // " |Q" makes 1042
      {1026, "x", "|Q", "|C1 |F" + std::string(1026, 'F') + " |Sx |Q"},  // 1039
  };
  for (const Case& c : cases) {
    CidRecord record;
    record.id = "1";
    record.formula = std::string(c.formula, 'F');
    record.schedule = c.schedule;
    record.further = c.further;
    // The line end is not counted in the limit: the longest line here has 1,039 characters and
    // takes 1,041 bytes with its \r\n.
    EXPECT_EQ(written(record), c.line + "\r\n") << c.formula;
  }
}

TEST(CidRecordTest, RetentionListsSplitAndJoin) {
  struct Case {
    const char* text;
    const char* indices;  // joined after the split into slots holding "old" in slot 3
  } cases[] = {
      {"1200, ,1310", "1200, , 1310, old"},
      {"1200,", "1200, , , old"},
      {" 1 ,2,3,4,5,6,7,8,9,10,11,12", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"},
      {"123456789012345678901234", "12345678901234567890, , , old"},
      {"", ", , , old"},
  };
  for (const Case& c : cases) {
    CidRecord record;
    // The marker shows which slots a split touches: a list of three pieces sets slots 0 to 2 and
    // leaves slot 3. Pieces are trimmed and cut to 20 characters, and those after the eleventh are
    // dropped.
    record.retention_indices[3] = "old";
    split_retention_list(c.text, record.retention_indices);
    EXPECT_EQ(join_retention_indices(record, 1041), c.indices) << c.text;
  }
  CidRecord record;
  split_retention_list("1200,1300,1400", record.retention_indices);
  // "1200, 1300" has 10 characters and fits; the third value with its separator would make 16, so
  // it is left out whole, not cut.
  EXPECT_EQ(join_retention_indices(record, 11), "1200, 1300");
  // The empty first piece keeps its place, so 5 lands in slot 1 and the joined text starts with
  // the separator.
  split_retention_list(",5", record.retention_windows);
  EXPECT_EQ(join_retention_windows(record), ", 5");
}

TEST(CidRecordTest, LibraryRecordFieldsMergeByTheirLineStarts) {
  const std::string text =
      "NAME: Benzene\r\nName: Benzol\r\nFORMULA: C6H6\r\nFormula: wrong case\r\nCAS: 71432\r\n"
      "RSN: 78\r\nRT: 4.5\r\nRC: 2\r\nRF: 0.9\r\nRI: 650, ,700\r\nRW: 5\r\nNAME:\r\n"
      "NAME: Benzene\r\nNum Peaks: 2\r\n78 999\r\n";
  std::stringstream library(text);
  CidRecord record;
  // A retention time already present wins over the library's RT, but the RI list overwrites its
  // slots, so "old" gives way to the empty middle piece.
  record.retention_time = "9";
  record.retention_indices[1] = "old";
  EXPECT_EQ(
      merge_library_record_into_cid(library, 0, static_cast<std::int64_t>(text.size()), record),
      static_cast<int>(text.size()));
  EXPECT_EQ(record.names, (std::vector<std::string>{"Benzene", "Benzol", ""}));
  EXPECT_EQ(record.formula, "C6H6");
  EXPECT_EQ(record.id, "71432");
  EXPECT_EQ(record.reference_ion, "78");
  EXPECT_EQ(record.retention_time, "9");
  EXPECT_EQ(record.concentration, "2");
  EXPECT_EQ(record.response_factor, "0.9");
  EXPECT_EQ(join_retention_indices(record, 1041), "650, , 700");
  EXPECT_EQ(record.retention_windows[0], "5");
  // This range starts inside the first line and runs past the end of the text; the merge reports
  // it with -1.
  EXPECT_EQ(merge_library_record_into_cid(library, 10, 1000, record), -1);
}

TEST(CidRecordTest, CidPathsKeepTheLibrarysCase) {
  testing_support::TempDir dir;
  // This file must exist before the paths are asked for: an existing lower-case .cid is preferred,
  // and without one the extension is .CID even for a library ending in .msl.
  dir.write("found.cid", "");
  struct Case {
    std::string library;
    bool good;
    std::string cid;
  } cases[] = {
      {"/data/Targets.MSL", true, "/data/Targets.CID"},
      {"/data/targets.msl", true, "/data/targets.CID"},
      {dir.file("found.MSL"), true, dir.file("found.cid")},
      {".MSL", false, ""},
      {"/data/targets.isl", false, ""},
  };
  for (const Case& c : cases) {
    // The old text shows that a refused library name empties the output instead of leaving it
    // alone.
    std::string out = "left over";
    EXPECT_EQ(cid_path_for_library(c.library, out), c.good) << c.library;
    EXPECT_EQ(out, c.cid) << c.library;
  }
  EXPECT_EQ(open_cid_for_library(dir.file("none.txt"), "r"), nullptr);
  auto appending = open_cid_for_library(dir.file("new.msl"), "a");
  ASSERT_NE(appending, nullptr);
  CidRecord record;
  record.id = "1";
  EXPECT_EQ(write_cid_record(*appending, record), 5);
  // Closing the stream first brings its buffered bytes into the file, which is then read by name.
  appending.reset();
  EXPECT_EQ(dir.read("new.CID"), "|C1\r\n");
}

}  // namespace
