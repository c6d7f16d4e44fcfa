// The target library indexer over small libraries: positions, orders, list texts and serials.
#include "main/libraries/files/library_file_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks the indexer on small libraries: where records start, how they sort by name, chemical ID
// and retention index, and which texts and serial numbers are made from them. An order is a list
// of record numbers, so the helper here turns it into names that can be read in an expectation,
// and also checks that the order has as many entries as the index has records. The text formatters
// and the serial search are tested directly as well, without a file.
std::vector<std::string> names_in(const LibraryFileIndex& index,
                                  const std::vector<std::int32_t>& order,
                                  const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (std::int32_t record : order) out.push_back(names[record]);
  EXPECT_EQ(static_cast<int>(order.size()), index.record_count);
  return out;
}

TEST(LibraryFileIndexTest, RecordsAreSortedByEachText) {
  testing_support::TempDir dir;
  const std::string path =
      dir.write("t.MSL",
                "NAME: water\r\nCASNO: 7732-18-5\r\nRI: 300\r\nNUM PEAKS: 0\r\n"
                "\r\nName: Ethanol\r\nCAS#: 64175\r\nNUM PEAKS: 0\r\n\r\n"
                "NAME: Formaldehyde\r\ncasno: 50-00-0\r\nRI: 200\r\n\r\n"
                "name: ethanol\r\nNUM PEAKS: 0\r\n");
  LibraryFileIndex index;
  ASSERT_EQ(build_library_index(path, index, "RUN01"), 4);
  // Listed in file order, since a record number is used as the position in this list.
  const std::vector<std::string> names = {"water", "Ethanol", "Formaldehyde", "ethanol"};
  // Equal names without regard to case stay in file order.
  EXPECT_EQ(names_in(index, index.by_name, names),
            (std::vector<std::string>{"Ethanol", "ethanol", "Formaldehyde", "water"}));
  // Right-aligned CAS numbers sort in numeric order; "Record" texts after them.
  EXPECT_EQ(names_in(index, index.by_chemical_id, names),
            (std::vector<std::string>{"Formaldehyde", "Ethanol", "water", "ethanol"}));
  // A record without an RI gets a text starting with "No RI", which sorts before "RI = ", so both
  // ethanols come ahead of 200 and 300.
  EXPECT_EQ(names_in(index, index.by_ri, names),
            (std::vector<std::string>{"Ethanol", "ethanol", "Formaldehyde", "water"}));
  EXPECT_EQ(index.positions, (std::vector<std::int64_t>{0, 56, 100, 147}));
  // None of the IDs carries the prefix "RUN01", so the serial stays at its start value.
  EXPECT_EQ(index.highest_serial, kLibraryIndexStartSerial);
  EXPECT_NE(index.file, nullptr);
}

TEST(LibraryFileIndexTest, PositionsAreLineStartsWithEitherLineEnd) {
  testing_support::TempDir dir;
  for (std::string end : {"\n", "\r\n"}) {
    // The "junk" line shows that text before the first name line belongs to no record and shifts
    // the positions.
    std::string text =
        "junk" + end + "Name: a" + end + "NUM PEAKS: 0" + end + end + "NAME: b" + end;
    const std::string path = dir.write("lf.MSL", text);
    LibraryFileIndex index;
    ASSERT_EQ(build_library_index(path, index, ""), 2);
    for (std::int64_t position : index.positions)
      EXPECT_TRUE(platform::iequals(text.substr(position, 5), "Name:")) << position;
    // The line end's length has to be counted: the second record starts at 27 with "\n" and at 31
    // with "\r\n".
    EXPECT_EQ(index.positions[1], static_cast<std::int64_t>(text.find("NAME: b")));
  }
}

TEST(LibraryFileIndexTest, ListTextsOfRecords) {
  // CAS numbers are right-aligned to 11 characters, and bare digits get their dashes: "64175;x"
  // gives "64-17-5", cut at the semicolon. Other IDs are left-aligned to the same width. Without a
  // value the text names the record counted from 1, so index 11 reads 12; a blank RI counts as
  // none.
  struct Case {
    const char* text;
    int index;
    const char* chemical_id;
    const char* ri;
  } cases[] = {
      {"NAME:a\nCASNO: 64-17-5\nRI: 1200\n", 0, "    64-17-5", "RI = 1200       "},
      {"NAME:a\nCAS#:64175;x\n", 1, "    64-17-5", "No RI for #2"},
      {"NAME:a\nCASNO: RUN01-N5\nri:  \n", 2, "RUN01-N5   ", "No RI for #3"},
      {"NAME:a\nCASNO 64-17-5\n", 11, "Record    12", "No RI for #12"},  // no colon
      {"NAME:a\nCASNO:\n", 0, "Record     1", "No RI for #1"},
  };
  for (const Case& c : cases) {
    std::string out;
    const int length = format_library_record(c.text, out, c.index);
    EXPECT_EQ(length, static_cast<int>(out.size()));
    EXPECT_EQ(out, c.chemical_id) << c.text;
    // `out` still holds the chemical ID, so the formatter has to replace the text, not append to
    // it.
    format_record_ri(c.text, out, c.index);
    EXPECT_EQ(out, c.ri) << c.text;
  }
}

TEST(LibraryFileIndexTest, HighestSerialOfTheResultsGeneratedIds) {
  // The search starts at 1000 and compares prefixes without regard to case; serials of another
  // prefix, such as RUN02, do not count.
  struct Case {
    std::vector<const char*> ids;
    int highest;
  } cases[] = {
      {{"RUN01-N1005", "RUN01-N998"}, 1005},
      {{"run01-n1200"}, 1200},
      {{"RUN02-N5000", "50-00-0"}, 1000},
      {{}, 1000},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    std::string text;
    for (const char* id : c.ids) text += std::string("NAME: x\r\nCASNO: ") + id + "\r\n\r\n";
    // A last record without an ID gives the case with no IDs a library to index too.
    text += "NAME: y\r\n";
    const std::string path = dir.write("s.MSL", text);
    LibraryFileIndex index;
    build_library_index(path, index, "RUN01");
    EXPECT_EQ(index.highest_serial, c.highest);
  }
}

TEST(LibraryFileIndexTest, SerialsFollowOnlyTheirPrefix) {
  // A lower serial (998) or a prefix with no number behind it leaves the current value. An empty
  // prefix matches nothing, or else 7732 would win over 1000.
  struct Case {
    const char* text;
    const char* prefix;
    int current;
    int highest;
  } cases[] = {
      {"RUN01-N1005", "RUN01", 1000, 1005},  {"run01-n998", "RUN01", 1000, 1000},
      {"RUN01", "RUN01", 1200, 1200},        {"    7732-18-5", "", 1000, 1000},
      {"RUN011-N4000", "RUN01", 1000, 1000},  // the number right behind the prefix is 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(highest_serial_after_prefix(c.text, c.prefix, c.current), c.highest) << c.text;
}

TEST(LibraryFileIndexTest, LibrariesThatCannotBeOpenedKeepTheirCount) {
  LibraryFileIndex index;
  // A marker value: a failed open returns 0 but must leave this count alone.
  index.record_count = 7;
  EXPECT_EQ(build_library_index("", index, ""), 0);
  EXPECT_EQ(build_library_index("/nonexistent/x.MSL", index, ""), 0);
  EXPECT_EQ(index.record_count, 7);
  EXPECT_EQ(index.file, nullptr);
}

}  // namespace
