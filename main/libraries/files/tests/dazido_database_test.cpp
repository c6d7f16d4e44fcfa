// The da-zido compound database over small CID files and the loading of the current da-zido
// library, also of a real EI library with its rebuilt CID file.
#include "main/libraries/files/dazido_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/files/site_record.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Runs the compound database on small libraries and CID files written to a temporary folder, and
// once on a large real library. The database, the library index, the load state and the engine
// context are program-wide, so the fixture resets them before a test and frees the database after
// it. A recording user interface stands in for the real one: its events show whether a load opened
// the progress display and which messages came up. The INI file in the same folder keeps the path
// and time of the last library loaded.
class DazidoDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    free_dazido_database();
    target_library_index() = LibraryFileIndex();
    dazido_library_state() = DazidoLibraryState();
    ini = dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n");
    set_context_path(engine_context().ini_file, ini.c_str());
    auto owned = std::make_unique<platform::RecordingUserInterface>();
    // `owned` is moved away in the next line, so the raw pointer has to be taken first; the tests
    // read and clear the recorded events through it.
    ui = owned.get();
    previous = platform::install_user_interface(std::move(owned));
  }
  // The fixture's members outlive this call, so the database is let go while the temporary folder
  // with its files still exists.
  void TearDown() override {
    free_dazido_database();
    platform::install_user_interface(std::move(previous));
  }

  testing_support::TempDir dir;
  std::string ini;
  platform::RecordingUserInterface* ui = nullptr;
  std::unique_ptr<platform::UserInterface> previous;
};

// A numeral is converted when a dot follows it: "II.A" becomes "2.A" but "II" stays. The cases
// reach up to IX, while X is left as it is, and leading blanks vanish with the conversion. Length
// matters too: a text of 28 characters is returned unchanged, one of 27 is converted.
TEST_F(DazidoDatabaseTest, SchedulesWithRomanNumeralsBecomeNumbers) {
  struct Case {
    std::string schedule;
    std::string expected;
  } cases[] = {
      {"II.A", "2.A"},
      {"iv.B", "4.B"},
      {"  IX.", "9."},
      {"VIII.C", "8.C"},
      {"X.A", "X.A"},
      {"II", "II"},
      {"III." + std::string(24, 'x'), "III." + std::string(24, 'x')},  // 28 characters
      {"III." + std::string(23, 'x'), "3." + std::string(23, 'x')},    // 27 characters
  };
  for (const Case& c : cases) EXPECT_EQ(normalise_schedule(c.schedule), c.expected) << c.schedule;
}

TEST_F(DazidoDatabaseTest, RecordLinesGiveTheirFields) {
  // A line of "|" fields opens a compound and the indented lines below it are its names, so the
  // load counts 2 compounds, not 4 names. The second compound has R0I but no RI, and its RI text
  // must come out empty instead of "900".
  const std::string cid = dir.write("t.CID",
                                    "|C64-17-5 |FC2H6O |SII.B |RI1200 |R0I1300\r\n"
                                    " Ethanol\r\n Alcohol\r\n Ethyl alcohol\r\n"
                                    "|C7732-18-5 |R0I900 |NWATER\r\n Water\r\n");
  // No library is loaded here that would set the kind, and the formula getter needs the MSL kind
  // to answer.
  target_library_index().library_kind = kLibraryMsl;
  ASSERT_EQ(load_dazido_compounds(0, cid, "Loading"), 2);
  struct Case {
    int index;
    const char* schedule;
    const char* formula;
    const char* ri;
    const char* name;
  } cases[] = {
      {0, "2.B", "C2H6O", "1200", ""},
      {1, "", "", "", "WATER"},
      {2, "", "", "", ""},  // not loaded
      {-1, "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dazido_record_schedule(c.index, 260), c.schedule) << c.index;
    EXPECT_EQ(dazido_record_formula(c.index, 260), c.formula) << c.index;
    EXPECT_EQ(dazido_record_ri(c.index, 260), c.ri) << c.index;
    EXPECT_EQ(dazido_record_name(c.index, 260), c.name) << c.index;
  }
  // The size includes room for a terminator: 3 leaves two characters of "C2H6O".
  EXPECT_EQ(dazido_record_formula(0, 3), "C2");
  EXPECT_EQ(target_library_index().compounds[0].id, "64-17-5");
  target_library_index().library_kind = kLibraryMsp;
  EXPECT_EQ(dazido_record_formula(0, 260), "");  // only for an MSL library
}

TEST_F(DazidoDatabaseTest, CidFilesThatCannotBeReadGiveNegativeCodes) {
  EXPECT_EQ(load_dazido_compounds(0, dir.path() + "/none.CID", "x"), kCidUnreadable);
  EXPECT_EQ(load_dazido_compounds(0, dir.write("empty.CID", ""), "x"), kCidEmpty);
  // Neither failure may leave a CID file open in the index.
  EXPECT_EQ(target_library_index().cid_file, nullptr);
}

TEST_F(DazidoDatabaseTest, MslRecordsShowTheirCidNamesWithTheDivider) {
  // The CID file is found by the library's own name with another extension, so both are called "t"
  // and lie in one folder.
  dir.write("t.CID", "|C64-17-5 |FC2H6O\r\n Ethanol\r\n Alcohol\r\n Ethyl alcohol\r\n");
  const std::string library =
      dir.write("t.MSL", "NAME: Ethanol\r\nCASNO: 64-17-5\r\nNUM PEAKS: 1\r\n(45 999)\r\n\r\n");
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  EXPECT_EQ(target_library_index().compounds_of[0], 0);
  EXPECT_EQ(library_entry_text(0, 4000), "Ethanol\r\nAlcohol\r\nEthyl alcohol\r\n");
  EXPECT_EQ(show_dazido_record_text(0),
            "Ethanol\r\n" + std::string(kSynonymDivider) + "\r\nAlcohol\r\nEthyl alcohol\r\n");
  // "Ethanol" and "Alcohol" take 9 characters each with their line ends, 18 together. They fit
  // exactly, so this limit, unlike the size given to the formula getter, counts no terminator.
  EXPECT_EQ(library_entry_text(0, 18), "Ethanol\r\nAlcohol\r\n");  // the third would pass 18
  EXPECT_EQ(show_dazido_record_text(-1), "");
}

// No CID file exists here; the names come from the record's own text. Reading them stops at the
// peaks, so the "Synon:" line behind the peak list must not show up.
TEST_F(DazidoDatabaseTest, MspRecordsShowTheirNameAndSynonymLines) {
  const std::string library =
      dir.write("t.MSP",
                "Name: Ethanol\nSynon: Alcohol\nFormula: C2H6O\nNum Peaks: 1\n45 999\n"
                "Synon: not this\n\n");
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  EXPECT_EQ(show_dazido_record_text(0), "Ethanol\r\nAlcohol\r\n");
}

TEST_F(DazidoDatabaseTest, AnUnchangedLibraryIsNotLoadedAgain) {
  // The second record has no peak line and still counts, as its name line is enough.
  const std::string library = dir.write("t.MSL", "NAME: a\r\nNUM PEAKS: 0\r\n\r\nNAME: b\r\n");
  ASSERT_EQ(load_dazido_library("Loading Data", library), 2);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), 1);
  EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "CURCOMPOUNDLIB", ""), library);
  const std::string time =
      platform::profile_read_string(ini, "DA-ZIDO PARMS", "CURCOMPOUNDLIBTIME", "");
  // The INI keeps the modification time in whole seconds, hence the division of the nanoseconds by
  // 1000000000.
  EXPECT_EQ(time, std::to_string(platform::file_status(library)->modified_ns / 1000000000));
  // Without this the progress event of the first load would still be counted, and the check for 0
  // below could not hold.
  ui->events.clear();
  EXPECT_EQ(load_dazido_library("Loading Data", library), 2);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), 0);
}

// The shortcut for an unchanged library skips the loading but must still put the context's kind
// back, because another library may have been in use between the two calls.
TEST_F(DazidoDatabaseTest, AnUnchangedLibraryLoadedAgainStillSetsTheContextsKind) {
  const std::string library = dir.write("t.MSP", "Name: Ethanol\nNum Peaks: 1\n45 999\n\n");
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  engine_context().library_type = kLibraryMsl;  // another library's kind meanwhile
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  EXPECT_EQ(engine_context().library_type, kLibraryMsp);
}

TEST_F(DazidoDatabaseTest, ARebuiltCidOfTheLoadedLibraryIsReadAtTheNextLoad) {
  const std::string library =
      dir.write("t.MSL", "NAME: benzene\r\nCAS: 71-43-2\r\nNUM PEAKS: 1\r\n(78 999)\r\n");
  ASSERT_EQ(rebuild_cid_file(library, ""), kRebuildDone);
  set_context_path(engine_context().lib_path, library.c_str());
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  // Guards the check after the rebuild: if no compounds were held here, finding none later would
  // prove nothing.
  ASSERT_FALSE(target_library_index().compounds.empty());
  // The CID file becomes older than the library, so it is built again.
  dir.write("t.MSL", "NAME: toluene\r\nCAS: 108-88-3\r\nNUM PEAKS: 1\r\n(91 999)\r\n");
  // The two files are written within moments of each other, so their order in time could hang on
  // the file system's resolution. One hour makes the CID file clearly the older one.
  std::filesystem::last_write_time(
      dir.file("t.CID"), std::filesystem::last_write_time(library) - std::chrono::hours(1));
  ASSERT_EQ(rebuild_cid_file(library, ""), kRebuildDone);
  EXPECT_TRUE(target_library_index().compounds.empty()) << "the old compounds are let go";
  ui->events.clear();
  // Both versions of the library hold one record, so the result 1 cannot tell them apart; the
  // progress event and the name "toluene" do.
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1);
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), 1) << "loaded again";
  EXPECT_NE(show_dazido_record_text(0).find("toluene"), std::string::npos);
}

TEST_F(DazidoDatabaseTest, OnlyCalibrationTargetAndSpectrumLibrariesAreLoaded) {
  struct Case {
    const char* name;
    int result;
  } cases[] = {{"t.ISL", -1}, {"t.CSL", 1}, {"t.msp", 1}, {"t.txt", -1}};
  for (const Case& c : cases) {
    const std::string library = dir.write(c.name, "NAME: a\r\nNUM PEAKS: 0\r\n");
    EXPECT_EQ(load_dazido_library("Loading Data", library), c.result) << c.name;
    // "t.txt" follows two loads that left a count of 1, so its 0 shows that refusing a library
    // also clears the index's count.
    EXPECT_EQ(target_library_index().record_count, c.result < 0 ? 0 : c.result) << c.name;
  }
}

TEST_F(DazidoDatabaseTest, TheLibraryListCountsTheRecordsAdded) {
  dazido_library_state().path = "/l/t.MSL";
  RecordListModel list;
  // Starts at 4 so that the 0 found afterwards must come from the call.
  int selection[2] = {4, 4};
  for (int record : {7, 3, 12}) EXPECT_EQ(add_dazido_record_to_list(list, record, selection), 1);
  // The list keeps the order in which records were added and does not sort them.
  EXPECT_EQ(list.items, (std::vector<int>{7, 3, 12}));
  EXPECT_EQ(selection[0], 0);
  EXPECT_EQ(show_identification_counts(kLibraryRecordList, static_cast<int>(list.items.size())),
            "   3 spectra in /l/t.MSL");
}

TEST_F(DazidoDatabaseTest, CountLinesOfTheResultLists) {
  dazido_library_state().path = "/l/t.MSL";
  engine_state().identified.count = 1;
  // For a calibration the line takes the targets not found off the item count: 5 items with 2 not
  // found give 3. The total is 0 because no calibration compounds are set up. An unknown list such
  // as 1000, or an empty library list, gives an empty line.
  struct Case {
    int list;
    int items;
    int type;
    int not_found;
    const char* text;
  } cases[] = {
      {kIdentificationList, 1, kAnalysisRetentionIndex, 0, "1 identification has been made:"},
      {kIdentificationList, 3, kAnalysisSimple, 0, "3 identifications have been made:"},
      {kIdentificationList, 5, kAnalysisRiCalibration, 2,
       "3 of 0 calibration compounds have been found:"},
      {kLibraryRecordList, 12, 0, 0, "  12 spectra in /l/t.MSL"},
      {kLibraryRecordList, 0, 0, 0, ""},
      {1000, 4, 0, 0, ""},
  };
  for (const Case& c : cases) {
    engine_context().analysis_type = c.type;
    engine_context().targets_not_found = c.not_found;
    EXPECT_EQ(show_identification_counts(c.list, c.items), c.text) << c.list;
  }
  engine_state().identified.count = 0;
  EXPECT_EQ(show_identification_counts(kIdentificationList, 0), "No identification");
}

TEST_F(DazidoDatabaseTest, RealLibraryLinksItsRecordsToTheirCompounds) {
  auto gz = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  auto text = gz ? library_support::read_gzip_file(*gz) : std::nullopt;
  if (!text) GTEST_SKIP() << "no test data";
  // The text comes from an MSP file but is stored under an MSL name, so that it is loaded together
  // with the CID file rebuilt from it.
  const std::string library = dir.write("massbank.MSL", *text);
  ASSERT_EQ(rebuild_cid_file(library, ""), kRebuildDone);
  ASSERT_EQ(load_dazido_library("Loading Data", library), 1722);
  const LibraryFileIndex& index = target_library_index();
  EXPECT_EQ(index.compounds.size(), 530u);
  int linked = 0;
  // A record without a compound holds a negative number and adds 0. With 1190 of 1722 records
  // linked, 532 have none.
  for (std::int32_t compound : index.compounds_of) linked += compound >= 0;
  EXPECT_EQ(linked, 1190);
  // Every linked record shows its compound's names, the record's own name among them.
  for (int record = 0; record < index.record_count; record += 97) {
    if (index.compounds_of[record] < 0) continue;
    EXPECT_FALSE(library_entry_text(record, 4000).empty()) << record;
  }
}

TEST_F(DazidoDatabaseTest, ReadDataKnowsOnlyTheResultsDialogStart) {
  // Zero bytes of the full record size make a complete site record; the 10 bytes below are too few
  // and must give -1.
  const std::string site = dir.write("dazido.dat", std::string(kSiteRecordSize, '\0'));
  const std::string short_site = dir.write("short.dat", std::string(10, '\0'));
  struct Case {
    int action;
    const std::string* path;
    int result;
    const char* message;
  } cases[] = {
      {9, &site, 1, nullptr},
      {9, &short_site, -1, nullptr},
      {3, &site, -1, " Wrong call to ReadData function: fAction = 3"},
  };
  for (const Case& c : cases) {
    // Messages of an earlier case would otherwise be counted against the single one expected here.
    ui->events.clear();
    EXPECT_EQ(ReadData(nullptr, 1059, 1089, c.action, *c.path), c.result) << c.action;
    // A null message means that just the result is checked, so the short file's case ends here.
    if (c.message == nullptr) continue;
    ASSERT_EQ(ui->message_texts().size(), 1u);
    EXPECT_EQ(ui->message_texts()[0], c.message);
    EXPECT_EQ(ui->events[0].caption, "Error in Project");
  }
}

}  // namespace
