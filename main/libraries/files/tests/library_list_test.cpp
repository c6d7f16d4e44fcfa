// Tests of a library slot's record list: filling it in the four orders, indexing the file again
// only when it changed, and selecting and showing records through it.
#include "main/libraries/files/library_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "main/engine/run/engine_state.h"
#include "platform/testing/temp_dir.h"

namespace {

// Tests a slot's record list from the library file to the spectrum on show. A small table of
// records is written out as a library; loading indexes that file, fills the list in the slot's
// sort order and keeps the same order in the slot's map. Selecting then goes from a list position
// through this order to a record number, whose name and peaks are read. The same table serves as
// the expectation, because a record number is also an index into it.
struct Record {
  const char* name;
  const char* cas;
  const char* ri;
  int mz;
};

std::string library_text(const std::vector<Record>& records) {
  std::string text;
  for (const Record& r : records)
    text += std::string("NAME: ") + r.name + "\r\nCASNO: " + r.cas + "\r\nRI: " + r.ri +
            "\r\nNUM PEAKS: 1\r\n(" + std::to_string(r.mz) + " 30)\r\n\r\n";
  return text;
}

// The three sort orders and the file order all differ, so a wrong order cannot pass by chance.
// "alpha" comes first only when case is ignored. The differing m/z values show which record a
// spectrum came from.
const std::vector<Record> kRecords = {
    {"Charlie", "64-17-5", "1200", 44},
    {"alpha", "7732-18-5", "1900", 45},
    {"Bravo", "50-00-0", "1500", 46},
};

class LibraryListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    // The slot needs its index buffers before it is used for loading; TearDown releases them.
    ASSERT_EQ(library_index_buffers(1, slot), 0);
    slot.path = dir.write("target.MSL", library_text(kRecords));
    // Half a second into a whole second, as file systems keep modification times.
    namespace fs = std::filesystem;
    const fs::file_time_type time = fs::last_write_time(slot.path);
    // Cuts the time to its whole second and adds 500 ms, so 100.8 s becomes 100.5 s.
    fs::last_write_time(slot.path, time - time.time_since_epoch() % std::chrono::seconds(1) +
                                       std::chrono::milliseconds(500));
  }
  void TearDown() override { library_index_buffers(0, slot); }

  testing_support::TempDir dir;
  LibrarySlot slot;
  LibraryList list;
  MzSpectrum spectrum{};
};

TEST_F(LibraryListTest, TheListTakesTheRecordsInTheSortOrder) {
  // An unknown order such as 7 falls back to the order by name, and a maximum of 2 keeps the first
  // two records of the sorted order, not of the file.
  struct Case {
    int sort_order;
    int max_count;
    std::vector<std::int32_t> records;
  } cases[] = {
      {kSortByName, 2000, {1, 2, 0}}, {kSortByChemicalId, 2000, {2, 0, 1}},
      {kSortByRi, 2000, {0, 2, 1}},   {kSortByFileOrder, 2000, {0, 1, 2}},
      {7, 2000, {1, 2, 0}},           {kSortByName, 2, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort_order);
    // Set to an item so that the -1 checked below must come from the load.
    list.caret = 1;
    EXPECT_EQ(load_library_list(nullptr, list, c.max_count, slot, c.sort_order),
              static_cast<int>(c.records.size()));
    EXPECT_EQ(list.records, c.records);
    EXPECT_EQ(list.selected, std::vector<char>(c.records.size(), 0));
    EXPECT_EQ(list.caret, -1);
    // Compared just as far as the list was filled; the map may be longer than that.
    EXPECT_EQ(std::vector<std::int32_t>(slot.order_map.begin(),
                                        slot.order_map.begin() + c.records.size()),
              c.records);
    EXPECT_EQ(slot.entry_counter, 1000);
    EXPECT_EQ(slot.record_to_preselect, -1);
  }
}

TEST_F(LibraryListTest, TheFileIsIndexedAgainOnlyWhenItChanged) {
  namespace fs = std::filesystem;
  ASSERT_EQ(load_library_list(nullptr, list, 2000, slot, kSortByFileOrder), 3);
  const fs::file_time_type time = fs::last_write_time(slot.path);
  std::vector<Record> more = kRecords;
  more.push_back({"Delta", "RUN01-N1004", "1700", 47});
  dir.write("target.MSL", library_text(more));
  fs::last_write_time(slot.path, time);  // rewritten by a program that kept its time
  // The file now holds 4 records, yet the old 3 are listed: a change is noticed by the
  // modification time, not by the content.
  EXPECT_EQ(load_library_list(nullptr, list, 2000, slot, kSortByFileOrder), 3);
  fs::last_write_time(slot.path, time + std::chrono::seconds(2));
  EXPECT_EQ(load_library_list(nullptr, list, 2000, slot, kSortByFileOrder), 4);
  fs::remove(slot.path);
  // A file that is gone gives -1 and also empties the list, so no records of the old index stay on
  // show.
  EXPECT_EQ(load_library_list(nullptr, list, 2000, slot, kSortByFileOrder), -1);
  EXPECT_TRUE(list.records.empty());
}

TEST_F(LibraryListTest, RecordsAreSelectedAndShownThroughTheList) {
  ASSERT_EQ(load_library_list(nullptr, list, 2000, slot, kSortByName), 3);
  EXPECT_EQ(show_selected_record(nullptr, list, slot, 0, spectrum), -1);  // no caret

  // The steps build on each other: a position or record out of range must leave the caret, the
  // current record and the fields of the step before. The list is in name order 1, 2, 0, so
  // position 1 is record 2 (Bravo) and record 0 is found at position 2.
  struct Step {
    const char* name;
    int position;  // select_list_position, or -1 to select `record`
    int record;
    int caret;
    int current;
    const char* shown;
  } steps[] = {
      {"the second item", 1, 0, 1, 2, "Bravo"},
      {"a position on no item", 3, 0, 1, 2, "Bravo"},
      {"a negative position", -2, 0, 1, 2, "Bravo"},
      {"a record", -1, 0, 2, 0, "Charlie"},
      {"a record beyond the library", -1, 3, 2, 0, "Charlie"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // -1 is taken as the mark for selecting by record, which is why the negative position tested
    // is -2.
    if (s.position != -1)
      select_list_position(nullptr, list, slot, s.position, 0, spectrum);
    else
      select_record_in_list(nullptr, list, slot, s.record, 0, spectrum);
    EXPECT_EQ(list.caret, s.caret);
    EXPECT_EQ(list.selected[s.caret], 1);
    EXPECT_EQ(slot.current_record, s.current);
    EXPECT_NE(slot.fields.name.find(s.shown), std::string::npos) << slot.fields.name;
    // Looks at the m/z that belongs to the current record alone, so the peaks must have been read
    // along with the name.
    EXPECT_GT(spectrum.abundance[kRecords[s.current].mz], 0);
  }

  slot.sort_order = kSortByChemicalId;
  // Sorting again moves record 0 from position 2 to position 1, and the selection has to follow
  // the record, not stay at its old position.
  EXPECT_EQ(apply_sort_order(nullptr, list, slot, 0, spectrum), kSortByChemicalId);
  EXPECT_EQ(list.records, (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(list.caret, 1);  // record 0 under the caret again
  EXPECT_EQ(list.selected, (std::vector<char>{0, 1, 0}));
  EXPECT_EQ(slot.current_record, 0);
}

}  // namespace
