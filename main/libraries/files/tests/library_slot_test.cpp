// Library slots: indexing files of various sizes into their tables and the list operations.
#include "main/libraries/files/library_slot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/library_type.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Writes small libraries into a temporary folder and drives one slot through indexing, reading,
// change checks, selection and path lookup. Where tables are wanted, a test first sizes them with
// library_index_buffers and then calls index_library_file; the later calls work on the positions,
// order map and record count which that pair left in the slot. Two tests also touch program-wide
// state, the installed user interface and the engine context, so they set it up themselves before
// indexing or loading.
std::string library_of(int records) {
  std::string text;
  // The numbers count down, so name order is the reverse of file order: library_of(3) holds
  // compound 3, compound 2, compound 1. The selection test depends on this, and stays below ten
  // records so that sorting as text and sorting by number agree.
  for (int i = 0; i < records; ++i)
    text += "NAME: compound " + std::to_string(records - i) + "\r\nNUM PEAKS: 1\r\n(44 10)\r\n\r\n";
  return text;
}

TEST(LibrarySlotTest, TablesGrowWhenTheRecordsReachTheCapacity) {
  struct Case {
    int records;
    // The tables stay at 2000 entries up to and including 2000 records; from 2001 on the capacity
    // is the record count itself.
    int capacity;
  } cases[] = {{1, 2000}, {1999, 2000}, {2000, 2000}, {2001, 2001}, {2500, 2500}};
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    const std::string text = library_of(c.records);
    const std::string path = dir.write("t.MSL", text);
    LibrarySlot slot;
    ASSERT_EQ(library_index_buffers(1, slot), 0);
    ASSERT_EQ(index_library_file(path, slot), 0) << c.records;
    EXPECT_EQ(slot.record_count, c.records);
    EXPECT_EQ(slot.capacity, c.capacity) << c.records;
    // One entry more than the capacity, so that positions[record_count] exists even in a full
    // table: with 2000 records and capacity 2000 it is the last element, index 2000.
    ASSERT_EQ(slot.positions.size(), static_cast<std::size_t>(c.capacity) + 1);
    EXPECT_EQ(slot.order_map.size(), slot.positions.size());
    EXPECT_EQ(slot.selection.size(), slot.positions.size());
    // The entry behind the last record stays zero.
    EXPECT_EQ(slot.positions[c.records], 0);
    // The positions are byte offsets into the file, carriage returns included, so each one must
    // land on a record's name line in the text that was written.
    for (int i = 0; i < c.records; ++i)
      ASSERT_EQ(text.compare(slot.positions[i], 5, "NAME:"), 0) << c.records << " " << i;
    EXPECT_NE(slot.open_file, nullptr);
    // Mode 0 gives everything back: the capacity and the index's record count fall to zero and the
    // slot's stream is dropped.
    EXPECT_EQ(library_index_buffers(0, slot), 0);
    EXPECT_EQ(slot.capacity, 0);
    EXPECT_EQ(slot.file_index.record_count, 0);
    EXPECT_EQ(slot.open_file, nullptr);
  }
}

TEST(LibrarySlotTest, SlotsThatCannotHoldTheRecordsShowNone) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    bool tables;
  } cases[] = {
      {"no tables", library_of(3), false},
      {"no record", "junk\r\n", true},
      {"missing file", "", true},
  };
  for (const Case& c : cases) {
    // The first letter of the case name picks the path: only "missing file" begins with m, and its
    // path is never written. A new case whose name begins with m would also get no file.
    const std::string path = *c.name == 'm' ? dir.path() + "/none.MSL" : dir.write("t.MSL", c.text);
    LibrarySlot slot;
    if (c.tables) {
      ASSERT_EQ(library_index_buffers(1, slot), 0);
    }
    EXPECT_EQ(index_library_file(path, slot), -1) << c.name;
    // Failure is a count of -1 rather than 0, so a slot that could not be indexed differs from one
    // that holds zero records.
    EXPECT_EQ(slot.record_count, -1) << c.name;
  }
}

TEST(LibrarySlotTest, RecordsAreReadByTheirStoredPositions) {
  testing_support::TempDir dir;
  LibrarySlot slot;
  ASSERT_EQ(library_index_buffers(1, slot), 0);
  const std::string path = dir.write("t.MSL", library_of(3));
  ASSERT_EQ(index_library_file(path, slot), 0);
  auto spectrum = std::make_unique<MzSpectrum>();
  struct Case {
    // Index 3 is one past the last of three records and -1 lies before the first. Both still
    // return 0 and merely leave the name empty, so the return value alone does not tell that a
    // record was found.
    int index;
    const char* name;
  } cases[] = {{0, " compound 3\n"}, {2, " compound 1\n"}, {3, ""}, {-1, ""}};
  for (const Case& c : cases) {
    // Without clearing, the name read in the pass before could remain and hide what an
    // out-of-range index does.
    slot.fields.clear();
    EXPECT_EQ(read_library_record(path, c.index, 0, *spectrum, slot, nullptr), 0);
    EXPECT_EQ(slot.fields.name, c.name) << c.index;
  }
  std::ifstream file(path, std::ios::binary);
  // A stream handed in by the caller is used for the read and left open, so the caller still owns
  // it afterwards.
  EXPECT_EQ(read_library_record(path, 1, 0, *spectrum, slot, &file), 0);
  EXPECT_EQ(slot.fields.name, " compound 2\n");
  EXPECT_FLOAT_EQ(spectrum->abundance[44], 10);
  EXPECT_TRUE(file.is_open());
  // Kept for the end because a failed open also sets the slot's record count to -1, after which no
  // record of it counts as valid.
  EXPECT_EQ(read_library_record(dir.path() + "/gone.MSL", 0, 0, *spectrum, slot, nullptr), -1);
  EXPECT_EQ(slot.record_count, -1);
}

TEST(LibrarySlotTest, ChangedLibrariesAreToldOnce) {
  testing_support::TempDir dir;
  auto owned = std::make_unique<platform::RecordingUserInterface>();
  // The raw pointer is taken before ownership moves to the platform. It may be used only while the
  // recording interface is installed, that is, up to the last statement of the test.
  platform::RecordingUserInterface* ui = owned.get();
  auto previous = platform::install_user_interface(std::move(owned));
  LibrarySlot slot;
  ASSERT_EQ(library_index_buffers(1, slot), 0);
  slot.path = dir.write("t.MSL", library_of(2));
  ASSERT_EQ(index_library_file(slot.path, slot), 0);
  // With an unchanged file both modes return 0 and show no message.
  EXPECT_EQ(check_file_modified(nullptr, slot.path, 0, slot), 0);
  EXPECT_EQ(check_file_modified(nullptr, slot.path, 1, slot), 0);
  EXPECT_TRUE(ui->message_texts().empty());
  // Ten seconds is well above the whole-second resolution of the slot's remembered time, so the
  // change cannot be lost in rounding.
  std::filesystem::last_write_time(
      slot.path, std::filesystem::last_write_time(slot.path) + std::chrono::seconds(10));
  auto spectrum = std::make_unique<MzSpectrum>();
  // Loading notices the newer file, tells the user and still delivers the record: index 1 of two
  // is compound 1.
  EXPECT_EQ(load_library_record(nullptr, 1, slot, nullptr, nullptr, 0, *spectrum), 0);
  EXPECT_EQ(slot.fields.name, " compound 1\n");
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0],
            "File was modified by another application.\n     It has to be reloaded now.");
  EXPECT_EQ(ui->events[0].caption, "Warning");
  EXPECT_EQ(check_file_modified(nullptr, slot.path, 1, slot), 0);  // remembered now
  EXPECT_EQ(check_file_modified(nullptr, dir.path() + "/gone.MSL", 1, slot), kFileStatusFailed);

  const std::string text = "NAME:from text\nFORM:C2H6O\nNUM PEAKS: 1\n(46 5)\n";
  // Given a text, the record comes from it and not from the slot's file. Here the name has neither
  // leading blank nor line end, unlike the names read from the file above.
  EXPECT_EQ(load_library_record(nullptr, 0, slot, nullptr, &text, 0, *spectrum), 0);
  EXPECT_EQ(slot.fields.name, "from text");
  EXPECT_EQ(slot.fields.formula, "C2H6O");
  EXPECT_FLOAT_EQ(spectrum->abundance[46], 5);
  slot.path.clear();
  // With no text and an empty path there is no source left to read from.
  EXPECT_EQ(load_library_record(nullptr, 0, slot, nullptr, nullptr, 0, *spectrum), -1);
  platform::install_user_interface(std::move(previous));
}

TEST(LibrarySlotTest, EntryCounterIsTheHighestSerial) {
  testing_support::TempDir dir;
  LibrarySlot slot;
  ASSERT_EQ(library_index_buffers(1, slot), 0);
  const std::string path = dir.write(
      "t.MSL", "NAME: a\r\nCASNO: RUN01-N1005\r\n\r\nNAME: b\r\nCASNO: RUN02-N2000\r\n\r\n");
  reset_engine_state();
  // Only serials of the current result count: with RUN01 as the result, RUN01-N1005 gives 1005,
  // and RUN02-N2000 is passed over although it is higher.
  set_context_path(engine_context().results_path, "/data/RUN01.FIN");
  ASSERT_EQ(index_library_file(path, slot), 0);
  EXPECT_EQ(slot.entry_counter, 1005);
  // The same file now yields the start serial, so the counter depends on the engine context at the
  // time of indexing as well as on the file.
  reset_engine_state();
  ASSERT_EQ(index_library_file(path, slot), 0);
  EXPECT_EQ(slot.entry_counter, kLibraryIndexStartSerial);
}

TEST(LibrarySlotTest, SelectionsBecomeRecordsInFileOrder) {
  testing_support::TempDir dir;
  LibrarySlot slot;
  ASSERT_EQ(library_index_buffers(1, slot), 0);
  // compound 8 .. compound 1 in file order: sorted by name the list shows records 7, 6, .. 0.
  ASSERT_EQ(index_library_file(dir.write("t.MSL", library_of(8)), slot), 0);
  const std::vector<std::int32_t>& by_name = slot.file_index.by_name;
  // The list operations below look records up through order_map, which the test fills by hand
  // here; load_library_list does it in the program.
  std::copy(by_name.begin(), by_name.end(), slot.order_map.begin());
  // With eight records in reverse name order, position p shows record 7 - p, so 5 gives 2 and 2
  // gives 5. Position 8 is one past the end and gives -1.
  EXPECT_EQ(record_at_list_position(5, slot), 2);
  EXPECT_EQ(record_at_list_position(2, slot), 5);
  EXPECT_EQ(record_at_list_position(8, slot), -1);
  EXPECT_EQ(list_position_of_record(5, slot), 2);
  EXPECT_EQ(list_position_of_record(9, slot), -1);

  slot.selection[0] = 5;
  slot.selection[1] = 2;
  slot.selection[2] = 5;  // listed twice
  slot.selected_count = 3;
  // The selection 5, 2, 5 is sorted and the repeat dropped, which also lowers selected_count from
  // 3 to 2.
  selection_in_file_order(slot);
  ASSERT_EQ(slot.selected_count, 2);
  EXPECT_EQ(slot.selection[0], 2);
  EXPECT_EQ(slot.selection[1], 5);

  // Inverting replaces the selection by the rest of the eight records, again in file order.
  invert_record_selection(slot);
  EXPECT_EQ(std::vector<std::int32_t>(slot.selection.begin(),
                                      slot.selection.begin() + slot.selected_count),
            (std::vector<std::int32_t>{0, 1, 3, 4, 6, 7}));
}

TEST(LibrarySlotTest, PathsOfTheSlotAndOfTheResult) {
  AnalysisContext context;
  set_context_path(context.results_path, "/data/RUN01.FIN");
  set_context_path(context.program_folder, "/opt/kelvo/");
  LibrarySlot slot;
  slot.path = "/l/own.MSL";
  std::string out = "unchanged";
  // A kind without a path returns false and leaves the output string as it was.
  EXPECT_FALSE(library_path_for(out, 1, slot, context));
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(library_path_for(out, kSlotPathKind, slot, context));
  EXPECT_EQ(out, "/l/own.MSL");
  // The result kind swaps the extension of the results path for .MSL and stores the path in the
  // slot too, so the slot's own path has to be checked before this call.
  EXPECT_TRUE(library_path_for(out, kResultMslKind, slot, context));
  EXPECT_EQ(out, "/data/RUN01.MSL");
  EXPECT_EQ(slot.path, "/data/RUN01.MSL");
  out = "unchanged";
  EXPECT_FALSE(library_path_for(out, 2, slot, context));
  EXPECT_EQ(out, "unchanged");
}

TEST(LibrarySlotTest, LibraryKindsByTheLastExtension) {
  struct Case {
    const char* path;
    int kind;
  } cases[] = {{"a.msl", kLibraryMsl}, {"a.MSL", kLibraryMsl}, {"a.MSL.bak", kLibraryOther},
               {"a.Csl", kLibraryCsl}, {"a.ISL", kLibraryIsl}, {"a.msp", kLibraryMsp}};
  // Letter case is ignored and only the last extension decides, so "a.MSL.bak" is not an MSL
  // library.
  for (const Case& c : cases) EXPECT_EQ(library_type_from_extension(c.path), c.kind) << c.path;
}

TEST(LibrarySlotTest, LibraryPathsAreRememberedInTheIni) {
  testing_support::TempDir dir;
  const std::string ini =
      dir.write("kelvo.ini", "[LIBRARY STUDIO]\r\nSOURCE LIBRARY=/l/src.MSL\r\n");
  LibrarySlot target;
  target.path = "/l/default.MSL";
  // Mode 0 with no TARGET LIBRARY key in the INI: the slot keeps its path, and that path is
  // written to the INI.
  library_path_setting(0, kTargetSlot, target, ini.c_str());
  EXPECT_EQ(target.path, "/l/default.MSL");
  EXPECT_EQ(platform::profile_read_string(ini, "LIBRARY STUDIO", "TARGET LIBRARY", ""),
            "/l/default.MSL");
  LibrarySlot source;
  source.path = "/l/other.MSL";
  // Mode 0 with the key present works the other way round: the stored path replaces the slot's.
  library_path_setting(0, kSourceSlot, source, ini.c_str());
  EXPECT_EQ(source.path, "/l/src.MSL");
  source.path = "/l/new.MSL";
  // Mode 2 writes the slot's path over the stored one.
  library_path_setting(2, kSourceSlot, source, ini.c_str());
  EXPECT_EQ(platform::profile_read_string(ini, "LIBRARY STUDIO", "SOURCE LIBRARY", ""),
            "/l/new.MSL");
  // The call passes the target slot on purpose different from the stored value: had anything been
  // written, /l/default.MSL would show up below.
  library_path_setting(1, kSourceSlot, target, ini.c_str());  // no such mode
  EXPECT_EQ(platform::profile_read_string(ini, "LIBRARY STUDIO", "SOURCE LIBRARY", ""),
            "/l/new.MSL");
}

}  // namespace
